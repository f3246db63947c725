// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Conversion between Unicode text in memory and Shift-JIS (code page 932) on disk.
// Every text file of the program, and the byte cells of layout strings, use it.
#include <QByteArray>
#include <QString>

namespace vekora {

struct SjisEncoded {
    QByteArray bytes;
    bool lossy = false;   // some character had no CP932 form and was replaced
};

// Characters without a CP932 form become this full-width question mark: it is
// itself two bytes, so a replaced kana keeps a layout cell two bytes wide.
inline constexpr char16_t kSjisReplacement = u'？';

SjisEncoded toShiftJis(const QString& text);
// Invalid byte sequences decode to U+FFFD and decoding goes on; nothing is cut.
QString fromShiftJis(const QByteArray& bytes, bool* hadInvalid = nullptr);
// As fromShiftJis, but each byte that does not decode becomes "?", one byte like
// itself: the text's Shift-JIS form is as long as `bytes`, so layout cells stay put.
QString fromShiftJisKeepingWidth(const QByteArray& bytes);

}  // namespace vekora
