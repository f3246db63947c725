// SPDX-License-Identifier: GPL-3.0-or-later
#include "tts/SpeechText.h"

#include <QStringView>
#include <algorithm>

namespace vekora {
namespace {

// Full-width and ASCII marks both end a sentence, and so do line breaks, so each line becomes its
// own piece.
bool isSentenceEnd(QChar c) { return QStringView(u"。．！？!?\n\r").contains(c); }
bool isClosingBracket(QChar c) { return QStringView(u"」』）)】〕").contains(c); }
// Blanks include the ideographic space the board puts between words.
bool isPhraseEnd(QChar c) { return c.isSpace() || QStringView(u"、，,").contains(c); }

// The UTF-16 units and UTF-8 bytes of the character at i.
std::pair<int, int> charAt(const QString& s, qsizetype i) {
    const char16_t u = s[i].unicode();
    // A valid surrogate pair is one character of 4 UTF-8 bytes. A lone surrogate counts as 1 unit
    // and 3 bytes. "あ" gives {1, 3} and "a" gives {1, 1}.
    if (QChar::isHighSurrogate(u) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) return {2, 4};
    return {1, u < 0x80 ? 1 : u < 0x800 ? 2 : 3};
}

QStringList sentences(const QString& t) {
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < t.size();) {
        if (!isSentenceEnd(t[i])) {
            ++i;
            continue;
        }
        while (i < t.size() && (isSentenceEnd(t[i]) || isClosingBracket(t[i]) || t[i].isSpace())) ++i;
        out << t.mid(start, i - start);
        start = i;
    }
    if (start < t.size()) out << t.mid(start);
    return out;
}

void cutToFit(const QString& s, int maxBytes, QStringList& out) {
    for (qsizetype start = 0; start < s.size();) {
        int bytes = 0;
        qsizetype i = start;
        qsizetype afterPhrase = start;
        while (i < s.size()) {
            const auto [units, size] = charAt(s, i);
            // Characters are taken while they fit in maxBytes, and afterPhrase remembers the end
            // of the last phrase mark taken.
            if (bytes + size > maxBytes) break;
            bytes += size;
            i += units;
            if (isPhraseEnd(s[i - 1])) afterPhrase = i;
        }
        if (i == s.size()) {
            out << s.mid(start);
            return;
        }
        // The cut falls after the last phrase mark if there is one, else at the byte limit. With
        // maxBytes 9, "あい、うえお" gives "あい、" (9 bytes) and then "うえお".
        qsizetype cut = afterPhrase > start ? afterPhrase : i;
        if (cut == start) cut += charAt(s, start).first;  // a character longer than the limit goes alone
        out << s.mid(start, cut - start);
        start = cut;
    }
}

}  // namespace

QStringList splitForSpeech(const QString& text, int maxUtf8Bytes) {
    // The floor of 4 makes sure any single character, up to 4 bytes, fits in a piece, so every cut
    // moves forward.
    const int maxBytes = std::max(maxUtf8Bytes, 4);
    QStringList cut;
    for (const QString& sentence : sentences(text)) cutToFit(sentence, maxBytes, cut);
    QStringList pieces;
    // A blank piece is added to the piece before it. Blanks with no piece before them are dropped,
    // which is where the text's leading blanks go.
    for (QString& p : cut) {
        if (!p.trimmed().isEmpty()) pieces << p;
        else if (!pieces.isEmpty()) pieces.last() += p;  // only blanks past the limit, which say nothing
    }
    return pieces;
}

}  // namespace vekora
