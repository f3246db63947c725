// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the user has said, learned from confirmed text only: which word followed
// which (and which word ended a sentence), and whole sentences. It offers the
// likely next words and the sentences that begin with the words so far. The
// file lives in <app>/jisyo and is saved like the dictionaries.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace vekora {

class LearnedSpeech {
public:
    // Bounds of the file; over them the rarest, then the oldest, go first.
    static constexpr int kMaxPairs = 20000;
    static constexpr int kMaxSentences = 2000;
    // A longer "word" is no word the board builds: it is not learned.
    static constexpr int kMaxWordChars = 40;
    static constexpr int kMaxSentenceWords = 40;
    // Stands for the end of a sentence after a word.
    static const QString kEnd;

    // The words of a confirmed text: pieces between blanks (ASCII or ideographic).
    static QStringList wordsOf(const QString& text);

    // A sentence was said: its word pairs, its end and the sentence itself are learned.
    void learnSentence(const QStringList& words);
    // The words said after `word`, most often and then most recently said first;
    // kEnd where sentences ended after it.
    QStringList nextWords(const QString& word, int max) const;
    // The sentences that begin with `words` and go on beyond them, most often and
    // then most recently said first.
    std::vector<QStringList> sentencesStartingWith(const QStringList& words, int max) const;
    // A carer deleted the word: its pairs and every sentence holding it go.
    void forgetWord(const QString& word);
    void forgetAll();

    int pairCount() const { return pairCount_; }
    int sentenceCount() const { return static_cast<int>(sentences_.size()); }

    // The file's text (UTF-8): a header line, then one line per pair and per sentence.
    QByteArray format() const;
    struct ParseResult {
        int readLines = 0;
        int unreadableLines = 0;
        bool headerMissing = false;
        bool damaged() const { return unreadableLines > 0 || headerMissing; }
    };
    // Adds what the bytes hold; lines that cannot be read are skipped and counted.
    ParseResult parse(const QByteArray& bytes);

private:
    struct Use {
        std::int32_t count = 0;
        std::int64_t stamp = 0;  // the sentence serial when last said
    };
    static bool better(const Use& a, const Use& b) {
        return a.count != b.count ? a.count > b.count : a.stamp > b.stamp;
    }
    void addPair(const QString& a, const QString& b, Use use);
    void addSentence(const QString& joined, Use use);
    void bound();

    QHash<QString, QHash<QString, Use>> pairs_;
    QHash<QString, Use> sentences_;  // words joined by one ASCII space
    int pairCount_ = 0;
    std::int64_t serial_ = 0;
};

// The learning file with its backup; one line on standard error when it is damaged.
class LearnedSpeechFile {
public:
    explicit LearnedSpeechFile(QString jisyoDir);
    QString path() const;
    QString backupPath() const;
    // Where a damaged file is set aside before it is first written over.
    QString damagedCopyPath() const;

    // Loads the file (the backup when the file is missing or holds nothing readable).
    void load(LearnedSpeech& into);
    // Saves when something changed since the last load or save. Nothing on
    // success, else why not (the caller reports it).
    std::optional<QString> save(const LearnedSpeech& what);
    void changed() { dirty_ = true; }
    bool dirty() const { return dirty_; }

private:
    QString dir_;
    bool dirty_ = false;
    bool damaged_ = false;  // the loaded file was damaged and is not yet set aside
};

}  // namespace vekora
