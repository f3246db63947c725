// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How many choices word prediction saves: sentences are typed on the standard
// board as a switch user would, once kana by kana and once taking a word from
// the candidate list as soon as it is offered, through the program's own
// search. Scan steps follow the one-switch XY scan: the column scan starts at
// the column last used, the row scan at the top row, the list at its first text.
#include "core/Options.h"
#include "prediction/Dictionary.h"
#include "prediction/LearnedSpeech.h"
#include "prediction/NextWords.h"

#include <QString>
#include <QStringList>

namespace vekora {

struct TypingCost {
    long long selections = 0;
    long long scanSteps = 0;
    // Switch presses: two for a panel of the XY scan (column, row), one for a list's text.
    long long presses = 0;
    // What the user waits through: every step, and every press.
    long long scanIntervals() const { return scanSteps + presses; }
};

struct SavingReport {
    int sentences = 0;
    int words = 0;
    int kana = 0;
    // Words holding a character that no panel of the board types; left out of both counts.
    int untypableWords = 0;
    TypingCost withoutPrediction;
    TypingCost withPrediction;
    // Next-word lists shown and lists where a word, ♪ or a sentence was taken.
    int listsShown = 0;
    int listsUsed = 0;

    double savedSelectionsPercent() const;
    double savedStepsPercent() const;
    double savedIntervalsPercent() const;
    QString text() const;
    // "pass K: … selections (S % saved), … scan steps (T % saved), … scan
    // intervals (U % saved), V kana/min at 1 s per step", and the share of the
    // next-word lists used.
    QString passLine(int pass) const;
};

// Types the sentences (hiragana words separated by blanks), each ended with ♪.
// The dictionary learns in memory as in use: a chosen word's count goes up, a
// word typed whole is learned when it is confirmed. With NextWordPrediction on,
// the next-word list of the program opens after each word taken from a list,
// and `learned` learns each sentence at its ♪. Nothing is written.
// With `trace`, one line a word tells how it was entered and what it cost.
SavingReport measureSaving(const QStringList& sentences, Dictionary& dict, const Options& options,
                           LearnedSpeech& learned, const GeneralModel& general, QString* trace = nullptr);

}  // namespace vekora
