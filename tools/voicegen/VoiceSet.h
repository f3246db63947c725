// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The default voice set: which segments get a recording, and how a raw
// synthesized recording becomes a voice file (silence trimmed, loudness evened).
#include "tts/WavPcm.h"

#include <QString>
#include <QStringList>

namespace vekora::voicegen {

// Every hiragana (plain, voiced, semi-voiced, small) and the two-kana pairs:
// what the board and the candidate window offer one by one.
QStringList boardSegments();
// The segments the internal voice reads a word in: each kana with the small kana
// that joins it (きゃ, でゅ) and a long-vowel mark after them (こー, でゅー); the
// geminate っ stands alone.
QStringList segmentsOf(const QString& word);
// The board's segments and, after them, every other segment of the words, each
// once. Words with a segment that is no kana (a long-vowel mark with nothing
// before it, a kanji) cannot be spoken whole; they go to *unspeakable.
QStringList segmentsFor(const QStringList& words, QStringList* unspeakable = nullptr);
// Segments that are a silence by nature (the geminate っ): a short gap, not a sound.
bool isSilentSegment(const QString& segment);
// What the engine is given: katakana, so that は is read "ha" and not as the particle "wa".
QString engineText(const QString& segment);

// Cuts leading and trailing silence (keeping short margins with soft edges) and
// scales to a common loudness without clipping. Empty input stays empty.
Pcm trimAndLevel(const Pcm& raw);
// A stretch of silence of the given length.
Pcm silence(int sampleRate, int ms);

// The segment interval in ms that lets the longest file finish before the next starts.
int intervalFor(double longestSeconds);

}  // namespace vekora::voicegen
