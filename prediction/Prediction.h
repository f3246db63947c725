// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The candidate step of a kana panel: offer the kana with the dictionary words
// that continue the pending text, let the user choose, apply the choice.
#include "core/Ports.h"
#include "core/Settings.h"
#include "core/TextState.h"
#include "prediction/CandidateWindow.h"
#include "prediction/Dictionary.h"

#include <array>

namespace vekora {

class Prediction {
public:
    Prediction(Dictionary& dict, CandidateWindow& f2, const Settings& settings, TextState& text, KeyOutput& keys);

    std::array<QString, 101> PrefixList;
    int PrefixCount = 0;
    // For list position k, the dictionary entry behind it at index k + 1; 0 marks an offered kana.
    std::array<int, 101> CandidateEntry{};

    // On entry f2.CandidateList(0 .. N-1) holds the N offered kana and f2.p変換項目数 = N.
    void 入力処理1b();
    // The same, with the offered kana given as a list (at most 100).
    void 入力処理1b(const QStringList& offered);

    // Each adds the matching words, runs the chooser and counts a chosen word's
    // use. False (index untouched, nothing counted) when no choice was made.
    bool SearchByFrequency(int& index);
    bool SearchSystemFirst(int& index);
    bool SearchUserFirst(int& index);

    // Applies a chosen text as step 3 of the candidate step does, by VoiceOutput:
    // one character goes on the pending kana, anything longer is a word.
    void applyChoice(const QString& c);
    void applyKana(const QString& c);
    // Confirms the pending kana as the word c, whatever its length (a predicted word may be one kana).
    void applyWord(const QString& c);
    // The word the last candidate step confirmed; empty when it took a kana or nothing.
    const QString& confirmedWord() const { return confirmedWord_; }

    // Adds the dictionary words for PrefixList as the search of the current
    // DictionaryPriority does, without running the chooser.
    void AddDictionaryWords();

private:
    int limit() const;
    bool matches(int entry, int prefix) const;
    void add(int entry);
    bool finish(int& index);
    void addSystemFirst();
    void addUserFirst();
    void addByFrequency();

    Dictionary& dict_;
    CandidateWindow& f2_;
    const Settings& settings_;
    TextState& text_;
    KeyOutput& keys_;
    QString confirmedWord_;
};

}  // namespace vekora
