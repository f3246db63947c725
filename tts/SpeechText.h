// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Cutting text into pieces a speech engine speaks whole.
#include <QString>
#include <QStringList>

namespace vekora {

// The longest piece, in UTF-8 bytes, that one call of a speech engine is given.
// Open JTalk reads at most 1023 bytes of its line and silently drops the rest;
// shorter pieces also start sounding sooner, since each is made before it plays.
constexpr int kMaxSpeechPieceBytes = 450;

// Cuts text after each sentence end (。！？ and line breaks, with the closing
// brackets and blanks after them), then a piece still longer than maxUtf8Bytes at
// its last phrase boundary that fits (、, and blanks), and where nothing fits at
// the last character that does. The pieces joined give the text back without
// its leading blanks; none is blank (blanks stay with the piece before them).
QStringList splitForSpeech(const QString& text, int maxUtf8Bytes = kMaxSpeechPieceBytes);

}  // namespace vekora
