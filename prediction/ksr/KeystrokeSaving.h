#pragma once
// How many choices word prediction saves: sentences are typed on the standard
// board as a switch user would, once kana by kana and once taking a word from
// the candidate list as soon as it is offered, through the program's own
// search. Scan steps follow the one-switch XY scan: the column scan starts at
// the column last used, the row scan at the top row, the list at its first text.
#include "prediction/Dictionary.h"

#include <QString>
#include <QStringList>

namespace vekora {

struct TypingCost {
    long long selections = 0;
    long long scanSteps = 0;
};

struct SavingReport {
    int sentences = 0;
    int words = 0;
    int kana = 0;
    // Words holding a character that no panel of the board types; left out of both counts.
    int untypableWords = 0;
    TypingCost withoutPrediction;
    TypingCost withPrediction;

    double savedSelectionsPercent() const;
    double savedStepsPercent() const;
    QString text() const;
};

// Types the sentences (hiragana words separated by blanks). The dictionary
// learns in memory as in use: a chosen word's count goes up, a word typed whole
// is learned when it is confirmed. Nothing is written.
SavingReport measureSaving(const QStringList& sentences, Dictionary& dict);

}  // namespace vekora
