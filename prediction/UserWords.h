// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's words as a carer sees them on the settings screen: the words the
// dictionary learned, newest first, with their use counts. The carer deletes
// and adds words here; nothing reaches the files until save(), which writes
// them as the dictionary's own save does (atomically, with backups).
#include "prediction/Dictionary.h"
#include "prediction/LearnedSpeech.h"

#include <QString>
#include <optional>
#include <vector>

namespace vekora {

class UserWords {
public:
    explicit UserWords(QString jisyoDir);

    // Reads the dictionary files as they stand.
    void load();

    struct Entry {
        QString word;
        int count = 0;
        bool added = false;  // added by the carer since the load: never used yet
    };
    // Newest first; only the words that begin with `start` (all when it is empty).
    std::vector<Entry> list(const QString& start = {}) const;

    // Takes the word out of the dictionary, and its pairs and the sentences holding it out of what was said.
    bool remove(const QString& word);
    // Forgets every sentence and word pair said ("話した文を忘れる").
    void forgetSentences();
    int sentencesSaid() const { return learned_.sentenceCount(); }
    // Adds a word the carer typed, with count 0. Nothing on success, else why
    // not (a text for the carer).
    std::optional<QString> add(const QString& word);
    // Why a word cannot be added, or nothing: it must be hiragana (ー allowed) of
    // two characters or more, have a Shift-JIS form and hold no ":". add() also
    // refuses a word longer than the dictionary learns (Dictionary::LongestWord).
    static std::optional<QString> problemWith(const QString& word);

    int longestWord() const { return dict_.LongestWord(); }
    bool changed() const { return changed_; }
    // Writes the dictionary and what was said; nothing on success, else what went wrong.
    std::optional<QString> save();

private:
    Dictionary dict_;
    LearnedSpeech learned_;
    LearnedSpeechFile learnedFile_;
    bool changed_ = false;
    QStringList added_;
    bool dictChanged_ = false;
};

}  // namespace vekora
