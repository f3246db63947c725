// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learning dictionary: a system part that ships with the program and a
// user part that grows with the words the user types, each entry with a use
// count. Both parts live in Shift-JIS files under <app>/jisyo.
#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace vekora {

class Dictionary {
public:
    static constexpr int kCapacity = 10000;
    // A save keeps at most this many entries, so that some words can always be learned.
    static constexpr int kTrimTo = 9500;
    static constexpr std::int32_t kCountCeiling = 2000111000;

    // jisyoDir is <app>/jisyo.
    explicit Dictionary(QString jisyoDir);

    // Entries live at 1..DictEntryCount; index 0 holds none.
    std::vector<QString> DictWords;
    std::vector<std::int32_t> DictCounts;
    int DictEntryCount = 0;
    int SystemEntryCount = 0;
    bool HalveCountsOnSave = false;

    void LoadDictionary();
    // Nothing on success, else what went wrong (the files keep their old content);
    // the caller reports it.
    std::optional<QString> SaveDictionary();
    // Adds nothing longer than LongestWord(): a longer run of kana is not one
    // word, and a candidate that long cannot be shown whole.
    void LearnWord(const QString& word);
    // The longest word that may be learned, in characters: the longest entry of
    // the system part as loaded, and never less than kLongestWordFloor, so that a
    // small or missing system part does not stop the learning of ordinary words.
    int LongestWord() const { return std::max(longestSystemWord_, kLongestWordFloor); }
    static constexpr int kLongestWordFloor = 12;
    // Characters, not UTF-16 units.
    static int characters(const QString& word);
    void CountUse(int entry);
    // Takes a word out of the user part (a carer's choice); false when the user
    // part does not hold it. Learned again only when the user confirms it again.
    bool RemoveUserWord(const QString& word);
    // The words of the user part in the order they were learned, oldest first:
    // the order kept in userOrderPath(), then the words learned since the load.
    // Words older than that file come first, in the order of the user part.
    QStringList userWordsOldestFirst() const;
    // Each part by use count, highest first; equal counts keep their order.
    void SortSystemEntries() { sortPart(1, SystemEntryCount); }
    void SortUserEntries() { sortPart(SystemEntryCount + 1, DictEntryCount); }

    QString systemPath() const;
    QString userPath() const;
    QString systemBackupPath() const;
    QString userBackupPath() const;
    // The user file as it was before a load had to trim it; taken once, never replaced.
    QString userUntrimmedPath() const;
    // The user part's words in the order they were learned (UTF-8, one a line,
    // oldest first), written with the user file.
    QString userOrderPath() const;

    // Where a user file that did not decode cleanly is set aside, untouched:
    // "user-damaged-yyyyMMdd-HHmmss.txt" beside it, named by when it was.
    QString userSetAsidePath(const QDateTime& when) const;
    // The user files set aside so far, newest first, with when each was set aside.
    struct SetAside {
        QString path;
        QDateTime when;
    };
    static std::vector<SetAside> userFilesSetAside(const QString& jisyoDir);

    // Whether the last load read each file to its end and decoded it cleanly: only
    // such a file is backed up and rewritten by the save.
    bool systemFileComplete() const { return systemComplete_; }
    bool userFileComplete() const { return userComplete_; }

    // One line's count and text; exposed for the tests and the generator.
    struct Line {
        std::int32_t count = 0;
        QString text;
    };
    static Line parseLine(const QString& line);
    // A file's bytes as entries (lines without text are skipped). Shift-JIS, or
    // UTF-8 as a carer's editor writes it. False when the bytes did not decode
    // cleanly, so that the file must not be rewritten; `problem` then says why.
    static bool decodeFile(const QByteArray& bytes, std::vector<Line>& lines, QString* problem);
    // Whether decodeFile reads these bytes as UTF-8: strict UTF-8 beyond ASCII
    // that is not clean Shift-JIS, or that is clean Shift-JIS too but reads as
    // Japanese text (a Shift-JIS file of the program almost never is valid
    // UTF-8: its kana lead bytes cannot start a sequence).
    static bool readsAsUtf8(const QByteArray& bytes);
    // The file format: "count:text" lines in Shift-JIS, each ended by CR LF.
    static QByteArray formatLines(const std::vector<QString>& words, const std::vector<std::int32_t>& counts,
                                  int first, int last);

private:
    enum class ReadResult { Complete, Missing, Full, Damaged };
    // The file's lines, decoded; Missing or Damaged leave `lines` empty or partial.
    ReadResult readLines(const QString& path, std::vector<Line>& lines) const;
    void append(std::vector<Line>& lines, bool systemPart);
    // A user file with more entries than fit keeps its most used ones.
    void trimUserLines(std::vector<Line>& lines);
    // Moves a damaged user file aside and keeps the lines that a clean file can
    // hold; false when it could not be moved.
    bool setUserFileAside(std::vector<Line>& lines);
    // The save's trim: the least used user entries go, and among equal counts
    // the words learned before this process started go before newer ones.
    void trimUserPart();
    void sortPart(int first, int last);
    void saveUserOrder() const;

    QString dir_;
    bool systemComplete_ = false;
    bool userComplete_ = false;
    // Read but not decoded cleanly: its backup may hold the last good version.
    bool systemDamaged_ = false;
    bool userDamaged_ = false;
    // The learn order as the last load found it, and the words learned since.
    QStringList loadedOrder_;
    QStringList learnedSinceLoad_;
    int longestSystemWord_ = 0;
    // Learned since this process started, across loads (the board reloads around the settings screen).
    QSet<QString> learnedThisRun_;
};

}  // namespace vekora
