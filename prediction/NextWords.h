// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The next-word list: after a word is confirmed the candidate window opens
// again with "閉じる", the likely next words (the user's own pairs first, then
// the general model shipped with the program; ♪ where sentences end) and the
// sentences said before that begin with the words so far.
#include "core/Settings.h"
#include "core/TextState.h"
#include "prediction/CandidateWindow.h"
#include "prediction/Dictionary.h"
#include "prediction/LearnedSpeech.h"
#include "prediction/Prediction.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace vekora {

// Word pairs of the language at large, built with the program: for each word,
// its usual next words, best first. File (UTF-8): one line per word, the word
// and its next words separated by tabs; ♪ stands for the end of a sentence.
class GeneralModel {
public:
    static constexpr int kMaxNext = 8;
    // Lines that cannot be read are skipped; false when the file cannot be read at all.
    bool load(const QString& path);
    void parse(const QByteArray& bytes);
    QStringList next(const QString& word, int max) const;
    int wordCount() const { return static_cast<int>(next_.size()); }

private:
    QHash<QString, QString> next_;  // the next words joined by tabs: one string a word keeps it small
};

struct NextWordItem {
    enum class Kind { Close, Word, End, Sentence };
    Kind kind = Kind::Close;
    QString text;       // what the row shows
    QStringList words;  // the words a pick appends (one for a word, the rest of a sentence)
};

// The list for the words of the sentence so far (at least one); empty when
// nothing is predicted.
std::vector<NextWordItem> buildNextWordList(const LearnedSpeech& learned, const GeneralModel& general,
                                            const QStringList& wordsSoFar);

// The general model's file in <app>/jisyo.
inline constexpr char kGeneralModelFile[] = "next-general.txt";
inline constexpr int kNextWordCount = 6;
inline constexpr int kRecalledSentenceCount = 2;
extern const QString kCloseText;  // "閉じる"

class NextWordStep {
public:
    NextWordStep(const Settings& settings, TextState& text, CandidateWindow& f2, Prediction& prediction,
                 Dictionary& dict, LearnedSpeech& learned, const GeneralModel& general);

    enum class Outcome {
        NoList,   // the option is off, or nothing is predicted
        Closed,   // "閉じる"
        Speak,    // ♪: the caller speaks as the ♪ panel does
        NoChoice  // the window closed without a choice
    };
    // After a word was confirmed: offers lists until the user closes one, picks
    // ♪, or nothing more is predicted.
    Outcome run();

    // The words of the sentence so far: the confirmed text, or, in the keyboard
    // modes (which send it away), the words confirmed since the sentence began.
    QStringList wordsSoFar() const;
    // A word was confirmed (the keyboard modes keep their own record).
    void wordConfirmed(const QString& word);
    // The sentence was said (♪, or sent in the keyboard modes): it is learned.
    // Returns true when something was learned.
    bool sentenceSaid();
    // The sentence ended (said or not): the keyboard modes' record starts again.
    void sentenceEnded() { sentWords_.clear(); }

    bool enabled() const { return settings_.options.NextWordPrediction != 0; }
    int listsShown() const { return listsShown_; }
    int listsUsed() const { return listsUsed_; }

private:
    void apply(const QString& word);

    const Settings& settings_;
    TextState& text_;
    CandidateWindow& f2_;
    Prediction& prediction_;
    Dictionary& dict_;
    LearnedSpeech& learned_;
    const GeneralModel& general_;
    QStringList sentWords_;
    int listsShown_ = 0;
    int listsUsed_ = 0;
};

}  // namespace vekora
