// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/Dictionary.h"

#include "core/ShiftJis.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using namespace vekora;
using vekora::test::TempDir;

namespace {

QByteArray sjis(const QString& s) { return toShiftJis(s).bytes; }

// n lines "count:prefix<i>" with counts running down from n.
QByteArray numberedLines(const QString& prefix, int n, int firstCount) {
    QString text;
    for (int i = 0; i < n; ++i) text += QStringLiteral("%1:%2%3\r\n").arg(firstCount - i).arg(prefix).arg(i);
    return sjis(text);
}

struct Fixture {
    TempDir tmp;
    QString dir() const { return tmp.path() + QStringLiteral("/jisyo"); }
    void put(const QString& name, const QByteArray& bytes) const { tmp.write(QStringLiteral("jisyo/") + name, bytes); }
    QByteArray get(const QString& name) const { return tmp.read(QStringLiteral("jisyo/") + name); }
    bool has(const QString& name) const { return QFileInfo::exists(dir() + u'/' + name); }
};

std::vector<std::pair<QString, int>> entries(const Dictionary& d, int first, int last) {
    std::vector<std::pair<QString, int>> out;
    for (int e = first; e <= last; ++e) out.emplace_back(d.DictWords[e], d.DictCounts[e]);
    return out;
}

}  // namespace

TEST(DictionaryFormat, LinesParseAsCountColonText) {
    constexpr int kMax = std::numeric_limits<std::int32_t>::max();
    constexpr int kMin = std::numeric_limits<std::int32_t>::min();
    const struct {
        const char* line;
        int count;
        const char16_t* text;
    } cases[] = {
        {"12:ありがとう", 12, u"ありがとう"},
        {"こんにちは", 0, u"こんにちは"},             // no colon: the whole line, count 0
        {"3:じかん:ふん", 3, u"じかん:ふん"},         // only the first colon separates
        {"abc:ねこ", 0, u"ねこ"},                     // no number gives 0
        {"  7x:いぬ", 7, u"いぬ"},                    // blanks skipped, number ends at x
        {"-4:さる", -4, u"さる"},
        {"2.5:a", 2, u"a"},                           // halves round to even
        {"3.5:b", 4, u"b"},
        {"1e3:c", 1000, u"c"},
        {"99999999999:おおきい", kMax, u"おおきい"},  // beyond 32 bits: clamped
        {"-99999999999:ちいさい", kMin, u"ちいさい"},
        {"1e400:むげん", kMax, u"むげん"},
        {":から", 0, u"から"},
    };
    for (const auto& c : cases) {
        const Dictionary::Line l = Dictionary::parseLine(QString::fromUtf8(c.line));
        EXPECT_EQ(l.count, c.count) << c.line;
        EXPECT_EQ(l.text, QString::fromUtf16(c.text)) << c.line;
    }
}

TEST(DictionaryFile, DamagedLinesNeitherStopTheLoadNorLoseTheRest) {
    Fixture f;
    QByteArray sys = sjis(QStringLiteral("5:あさ\r\nよる\r\n\r\n2:ひる:ね\r\n99999999999:おおい\r\nzz:ばん\r\n"));
    sys += sjis(QStringLiteral("1:あ\r\n"));
    sys += sjis(QStringLiteral("4:さいご\n"));     // a bare LF ends a line too
    f.put("kihon.txt", sys);
    f.put("user.txt", sjis(QStringLiteral("1:わたし")));  // no line end at the end of the file

    Dictionary d(f.dir());
    d.LoadDictionary();
    ASSERT_EQ(d.SystemEntryCount, 7);
    ASSERT_EQ(d.DictEntryCount, 8);
    EXPECT_EQ(d.DictWords[2], QStringLiteral("よる"));
    EXPECT_EQ(d.DictWords[3], QStringLiteral("ひる:ね"));
    EXPECT_EQ(d.DictCounts[4], std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(d.DictWords[6], QStringLiteral("あ"));
    EXPECT_EQ(d.DictWords[7], QStringLiteral("さいご"));
    EXPECT_EQ(d.DictWords[8], QStringLiteral("わたし"));
    EXPECT_TRUE(d.systemFileComplete());
    EXPECT_TRUE(d.userFileComplete());

    ASSERT_FALSE(d.SaveDictionary().has_value());
    // Every line gains a count and a colon; lines end with CR LF; the order is by count.
    EXPECT_EQ(f.get("kihon.txt"),
              sjis(QStringLiteral("2147483647:おおい\r\n5:あさ\r\n4:さいご\r\n2:ひる:ね\r\n1:あ\r\n0:よる\r\n0:ばん\r\n")));
    EXPECT_EQ(f.get("user.txt"), sjis(QStringLiteral("1:わたし\r\n")));
    EXPECT_EQ(f.get("kihon-b.txt"), sys);  // the backup holds the file from before the save
}

TEST(DictionaryFile, MissingFileIsRestoredFromItsBackup) {
    Fixture f;
    f.put("kihon.txt", sjis(QStringLiteral("3:あめ\r\n")));
    f.put("user-b.txt", sjis(QStringLiteral("2:ゆき\r\n1:かぜ\r\n")));
    Dictionary d(f.dir());
    d.LoadDictionary();
    EXPECT_TRUE(f.has("user.txt"));
    EXPECT_EQ(entries(d, 1, d.DictEntryCount),
              (std::vector<std::pair<QString, int>>{{QStringLiteral("あめ"), 3}, {QStringLiteral("ゆき"), 2}, {QStringLiteral("かぜ"), 1}}));
    EXPECT_EQ(d.SystemEntryCount, 1);
}

TEST(DictionaryFile, SaveTrimsTheLeastUsedUserWords) {
    const struct {
        int system, user, keptUser;
    } cases[] = {{9000, 600, 500}, {9000, 500, 500}, {9000, 499, 499}, {9700, 100, 0}};
    for (const auto& c : cases) {
        Fixture f;
        f.put("kihon.txt", numberedLines(QStringLiteral("し"), c.system, 100000));
        f.put("user.txt", numberedLines(QStringLiteral("ゆ"), c.user, 50000));
        Dictionary d(f.dir());
        d.LoadDictionary();
        ASSERT_EQ(d.DictEntryCount, c.system + c.user);
        ASSERT_FALSE(d.SaveDictionary().has_value());
        EXPECT_EQ(d.DictEntryCount, c.system + c.keptUser) << c.system << "+" << c.user;

        Dictionary again(f.dir());
        again.LoadDictionary();
        EXPECT_EQ(again.SystemEntryCount, c.system);
        EXPECT_EQ(again.DictEntryCount, c.system + c.keptUser);
        if (c.keptUser > 0) {
            // The most used words stay: the file held them in descending order.
            EXPECT_EQ(again.DictWords[c.system + 1], QStringLiteral("ゆ0"));
            EXPECT_EQ(again.DictWords[again.DictEntryCount], QStringLiteral("ゆ%1").arg(c.keptUser - 1));
        }
    }
}

TEST(DictionaryLearning, CountStopsAtTheCeilingAndTheNextSaveHalvesAll) {
    Fixture f;
    f.put("kihon.txt", sjis(QStringLiteral("2000110999:よく\r\n7:ときどき\r\n-7:まいなす\r\n")));
    f.put("user.txt", sjis(QStringLiteral("2147483647:はみだし\r\n")));
    Dictionary d(f.dir());
    d.LoadDictionary();
    d.CountUse(1);
    EXPECT_EQ(d.DictCounts[1], Dictionary::kCountCeiling);
    EXPECT_TRUE(d.HalveCountsOnSave);
    d.CountUse(1);
    EXPECT_EQ(d.DictCounts[1], Dictionary::kCountCeiling);
    d.CountUse(4);  // already at the 32-bit limit: no overflow, back to the ceiling
    EXPECT_EQ(d.DictCounts[4], Dictionary::kCountCeiling);
    d.CountUse(0);   // outside the entries: ignored
    d.CountUse(99);
    ASSERT_FALSE(d.SaveDictionary().has_value());
    EXPECT_EQ(f.get("kihon.txt"), sjis(QStringLiteral("1000055500:よく\r\n3:ときどき\r\n-3:まいなす\r\n")));
    EXPECT_EQ(f.get("user.txt"), sjis(QStringLiteral("1000055500:はみだし\r\n")));
    EXPECT_EQ(d.DictCounts[2], 3);  // the halving changes memory too
    EXPECT_TRUE(d.HalveCountsOnSave);
    d.LoadDictionary();
    EXPECT_FALSE(d.HalveCountsOnSave);
}

TEST(DictionaryLearning, EqualCountsKeepTheirOrderAndPartsNeverMix) {
    Fixture f;
    f.put("kihon.txt", sjis(QStringLiteral("1:い\r\n2:ろ\r\n1:は\r\n2:に\r\n1:ほ\r\n")));
    f.put("user.txt", sjis(QStringLiteral("0:へ\r\n9:と\r\n0:ち\r\n")));
    Dictionary d(f.dir());
    d.LoadDictionary();
    d.LearnWord(QStringLiteral("り"));
    d.CountUse(d.DictEntryCount);
    ASSERT_FALSE(d.SaveDictionary().has_value());
    EXPECT_EQ(f.get("kihon.txt"), sjis(QStringLiteral("2:ろ\r\n2:に\r\n1:い\r\n1:は\r\n1:ほ\r\n")));
    EXPECT_EQ(f.get("user.txt"), sjis(QStringLiteral("9:と\r\n1:り\r\n0:へ\r\n0:ち\r\n")));
}

TEST(DictionaryLearning, LearnWordAddsOnlyNewWords) {
    Fixture f;
    f.put("kihon.txt", sjis(QStringLiteral("5:ありがとう\r\n")));
    f.put("user.txt", sjis(QStringLiteral("2:おちゃ\r\n")));
    Dictionary d(f.dir());
    d.LoadDictionary();
    d.LearnWord(QStringLiteral("ありがとう"));  // a system entry
    d.LearnWord(QStringLiteral("おちゃ"));      // a user entry
    EXPECT_EQ(d.DictEntryCount, 2);
    d.LearnWord(QStringLiteral("おみず"));
    ASSERT_EQ(d.DictEntryCount, 3);
    EXPECT_EQ(d.DictWords[3], QStringLiteral("おみず"));
    EXPECT_EQ(d.DictCounts[3], 0);

    // Full: the new word takes the last place.
    Dictionary full(f.dir());
    for (int e = 1; e <= Dictionary::kCapacity; ++e) full.DictWords[e] = QString::number(e);
    full.DictEntryCount = Dictionary::kCapacity;
    full.LearnWord(QStringLiteral("あたらしい"));
    EXPECT_EQ(full.DictEntryCount, Dictionary::kCapacity);
    EXPECT_EQ(full.DictWords[Dictionary::kCapacity], QStringLiteral("あたらしい"));
}

// A run of kana longer than the longest dictionary entry is not one word, and
// a candidate that long would not fit on the screen: it is never learned.
TEST(DictionaryLearning, NothingLongerThanTheLongestSystemEntryIsLearned) {
    const QString kana = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねの");
    const struct {
        QString system;  // the system file's one entry
        int length;      // of the word learned
        bool learned;
        int limit;
    } cases[] = {
        {kana.left(14), 14, true, 14},
        {kana.left(14), 15, false, 14},
        {kana.left(3), 12, true, Dictionary::kLongestWordFloor},  // a small system part keeps the floor
        {kana.left(3), 13, false, Dictionary::kLongestWordFloor},
        {kana.left(14), 20, false, 14},
        {kana.left(14), 2, true, 14},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.put("kihon.txt", sjis(QStringLiteral("1:%1\r\n").arg(c.system)));
        Dictionary d(f.dir());
        d.LoadDictionary();
        EXPECT_EQ(d.LongestWord(), c.limit) << c.system.size();
        QString word;
        while (word.size() < c.length) word += kana.mid(static_cast<int>(word.size()) % 10 + 10, 1);
        d.LearnWord(word);
        EXPECT_EQ(d.DictEntryCount, c.learned ? 2 : 1) << c.length;
    }
    Fixture f;
    f.put("kihon.txt", sjis(QStringLiteral("1:あい\r\n")));
    Dictionary d(f.dir());
    d.LoadDictionary();
    d.LearnWord(QString(200, u'あ'));
    EXPECT_EQ(d.DictEntryCount, 1);
}

TEST(DictionaryFile, LoadThatEndedEarlyNeverShortensTheUserFile) {
    // The system file and its backup are missing: nothing is loaded, and the
    // user's file must survive the save untouched.
    {
        Fixture f;
        const QByteArray user = sjis(QStringLiteral("4:わたしの\r\n3:ことば\r\n"));
        f.put("user.txt", user);
        Dictionary d(f.dir());
        d.LoadDictionary();
        EXPECT_EQ(d.DictEntryCount, 0);
        d.LearnWord(QStringLiteral("きょう"));
        ASSERT_FALSE(d.SaveDictionary().has_value());
        EXPECT_EQ(f.get("user.txt"), user);
        EXPECT_EQ(f.get("user-b.txt"), user);
    }
    // A new installation without a user file still keeps what is learned.
    {
        Fixture f;
        f.put("kihon.txt", sjis(QStringLiteral("1:あ\r\n")));
        Dictionary d(f.dir());
        d.LoadDictionary();
        d.LearnWord(QStringLiteral("はじめて"));
        ASSERT_FALSE(d.SaveDictionary().has_value());
        EXPECT_EQ(f.get("user.txt"), sjis(QStringLiteral("0:はじめて\r\n")));
    }
}

TEST(DictionaryFile, FailedSystemWriteLeavesTheUserFileAlone) {
    Fixture f;
    f.put("kihon.txt", sjis(QStringLiteral("1:あ\r\n")));
    const QByteArray user = sjis(QStringLiteral("1:ゆ\r\n"));
    f.put("user.txt", user);
    Dictionary d(f.dir());
    d.LoadDictionary();
    d.LearnWord(QStringLiteral("あたらしい"));
    // The system file's place is taken by a folder: its write cannot succeed.
    QFile::remove(f.dir() + QStringLiteral("/kihon.txt"));
    QDir().mkpath(f.dir() + QStringLiteral("/kihon.txt/x"));
    EXPECT_TRUE(d.SaveDictionary().has_value());
    EXPECT_EQ(f.get("user.txt"), user);
}

// A file that did not decode cleanly is neither rewritten nor copied over its
// backup, which may hold the last good version; its words are still offered.
// A full user part of words never chosen (count 0): a word learned in this run
// outlasts the older words of its count at the trim, and so does one learned
// before the board reloaded (around the settings screen); a word used more
// still outlasts both.
TEST(DictionaryFile, TrimKeepsWordsLearnedThisRunBeforeOlderOnesOfTheirCount) {
    Fixture f;
    f.put("kihon.txt", numberedLines(QStringLiteral("し"), 7000, 50000));
    QString user = QStringLiteral("3:よくつかう\r\n");
    for (int i = 0; i < 2500; ++i) user += QStringLiteral("0:ふるい%1\r\n").arg(i);
    f.put("user.txt", sjis(user));
    Dictionary d(f.dir());
    d.LoadDictionary();
    ASSERT_EQ(d.DictEntryCount, 9501);
    auto has = [&d](const QString& w) {
        for (int e = d.SystemEntryCount + 1; e <= d.DictEntryCount; ++e)
            if (d.DictWords[e] == w) return true;
        return false;
    };
    d.LearnWord(QStringLiteral("あたらしい"));
    ASSERT_FALSE(d.SaveDictionary().has_value());
    EXPECT_EQ(d.DictEntryCount, 9500);
    EXPECT_TRUE(has(QStringLiteral("あたらしい")));
    EXPECT_TRUE(has(QStringLiteral("よくつかう")));
    EXPECT_FALSE(has(QStringLiteral("ふるい2499")));
    // Those that stay keep the sorted order: the used word first, the old ones in file order.
    EXPECT_EQ(d.DictWords[7001], QStringLiteral("よくつかう"));
    EXPECT_EQ(d.DictWords[7002], QStringLiteral("ふるい0"));

    d.LoadDictionary();  // the board reopened in the same run
    d.LearnWord(QStringLiteral("つぎの"));
    ASSERT_FALSE(d.SaveDictionary().has_value());
    EXPECT_TRUE(has(QStringLiteral("あたらしい")));
    EXPECT_TRUE(has(QStringLiteral("つぎの")));
    EXPECT_FALSE(has(QStringLiteral("ふるい2497")));

    Dictionary again(f.dir());
    again.LoadDictionary();
    EXPECT_EQ(again.DictEntryCount, 9500);
    EXPECT_TRUE(again.DictWords[again.DictEntryCount] == QStringLiteral("つぎの"));
}

TEST(DictionaryFile, DamagedSystemFileIsNeitherRewrittenNorBackedUp) {
    Fixture f;
    f.put("user.txt", sjis(QStringLiteral("2:ゆき\r\n")));
    const QByteArray bad = QByteArray("1:\xff\x82\xa0\r\n", 7) + sjis(QStringLiteral("5:のこり\r\n"));
    const QByteArray goodBackup = sjis(QStringLiteral("9:まえの\r\n"));
    f.put("kihon.txt", bad);
    f.put("kihon-b.txt", goodBackup);

    Dictionary d(f.dir());
    d.LoadDictionary();
    EXPECT_EQ(d.DictEntryCount, 3);
    EXPECT_FALSE(d.systemFileComplete());
    EXPECT_TRUE(d.userFileComplete());
    d.LearnWord(QStringLiteral("あたらしい"));
    for (int save = 0; save < 2; ++save) ASSERT_FALSE(d.SaveDictionary().has_value());
    EXPECT_EQ(f.get("kihon.txt"), bad);
    EXPECT_EQ(f.get("kihon-b.txt"), goodBackup);
}

// A user file that does not decode cleanly (a byte that is not Shift-JIS, or a
// carer's UTF-8 word without a Shift-JIS form) never stops learning: it is set
// aside untouched under a dated name, its clean words go on in a new user file,
// and every word learned from then on is saved.
TEST(DictionaryFile, DamagedUserFileIsSetAsideAndLearningGoesOn) {
    const QByteArray cases[] = {
        QByteArray("1:\xff\x82\xa0\r\n", 7) + sjis(QStringLiteral("5:のこり\r\n")),
        QStringLiteral("1:すき\u2661\n5:のこり\n").toUtf8(),
    };
    for (const QByteArray& bad : cases) {
        SCOPED_TRACE(bad.toHex().toStdString());
        Fixture f;
        f.put("kihon.txt", sjis(QStringLiteral("3:あめ\r\n")));
        f.put("user.txt", bad);
        const QByteArray goodBackup = sjis(QStringLiteral("9:まえの\r\n"));
        f.put("user-b.txt", goodBackup);
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

        Dictionary d(f.dir());
        d.LoadDictionary();
        EXPECT_TRUE(d.userFileComplete());
        EXPECT_EQ(entries(d, 2, d.DictEntryCount), (std::vector<std::pair<QString, int>>{{QStringLiteral("のこり"), 5}}));
        const auto aside = Dictionary::userFilesSetAside(f.dir());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(QFileInfo(aside[0].path).fileName().startsWith(QStringLiteral("user-damaged-")));
        EXPECT_GE(aside[0].when, before);
        EXPECT_LE(aside[0].when, QDateTime::currentDateTime());
        EXPECT_EQ(f.get(QFileInfo(aside[0].path).fileName()), bad);

        d.LearnWord(QStringLiteral("あたらしい"));
        ASSERT_FALSE(d.SaveDictionary().has_value());
        EXPECT_EQ(f.get("user.txt"), sjis(QStringLiteral("5:のこり\r\n0:あたらしい\r\n")));
        EXPECT_EQ(f.get("user-b.txt"), goodBackup);  // the damaged file never went over it

        // The next start reads the clean file and sets nothing more aside.
        Dictionary again(f.dir());
        again.LoadDictionary();
        again.LearnWord(QStringLiteral("もうひとつ"));
        ASSERT_FALSE(again.SaveDictionary().has_value());
        EXPECT_EQ(f.get("user.txt"), sjis(QStringLiteral("5:のこり\r\n0:あたらしい\r\n0:もうひとつ\r\n")));
        EXPECT_EQ(Dictionary::userFilesSetAside(f.dir()).size(), 1u);
    }
}

// A carer adds words with an ordinary editor, which writes UTF-8: the words are
// read as written and saved back in Shift-JIS.
TEST(DictionaryFile, Utf8FileIsReadAsUtf8AndSavedAsShiftJis) {
    Fixture f;
    f.put("kihon.txt", sjis(QStringLiteral("3:あめ\r\n")));
    const QByteArray utf8 = QStringLiteral("\uFEFF4:こんにちは\n2:ありがとう\n1:ｶﾀｶﾅ\n").toUtf8();
    f.put("user.txt", utf8);
    Dictionary d(f.dir());
    d.LoadDictionary();
    EXPECT_EQ(entries(d, 2, d.DictEntryCount),
              (std::vector<std::pair<QString, int>>{
                  {QStringLiteral("こんにちは"), 4}, {QStringLiteral("ありがとう"), 2}, {QStringLiteral("ｶﾀｶﾅ"), 1}}));
    ASSERT_TRUE(d.userFileComplete());
    ASSERT_FALSE(d.SaveDictionary().has_value());
    EXPECT_EQ(f.get("user.txt"), sjis(QStringLiteral("4:こんにちは\r\n2:ありがとう\r\n1:ｶﾀｶﾅ\r\n")));
    EXPECT_EQ(f.get("user-b.txt"), utf8);
    ASSERT_FALSE(d.SaveDictionary().has_value());
    EXPECT_EQ(f.get("user-b.txt"), sjis(QStringLiteral("4:こんにちは\r\n2:ありがとう\r\n1:ｶﾀｶﾅ\r\n")));

    // A UTF-8 word without a Shift-JIS form would be lost: the file is kept aside as it is.
    const QByteArray emoji = QStringLiteral("1:はな\U0001F338\n").toUtf8();
    f.put("user.txt", emoji);
    Dictionary e(f.dir());
    e.LoadDictionary();
    EXPECT_EQ(e.DictEntryCount, 1);
    ASSERT_EQ(Dictionary::userFilesSetAside(f.dir()).size(), 1u);
    EXPECT_EQ(f.get(QFileInfo(Dictionary::userFilesSetAside(f.dir())[0].path).fileName()), emoji);
}

// A user file with more words than fit is trimmed as a save trims, once, with
// the whole file kept aside; what is learned from then on is saved again.
TEST(DictionaryFile, OverlongUserFileIsTrimmedToItsMostUsedWords) {
    Fixture f;
    f.put("kihon.txt", numberedLines(QStringLiteral("し"), 9000, 50000));
    // 20000 words, the counts rising towards the end of the file.
    QString text;
    for (int i = 0; i < 20000; ++i) text += QStringLiteral("%1:ゆ%2\r\n").arg(i).arg(i);
    const QByteArray user = sjis(text);
    f.put("user.txt", user);

    Dictionary d(f.dir());
    d.LoadDictionary();
    ASSERT_TRUE(d.userFileComplete());
    ASSERT_EQ(d.DictEntryCount, Dictionary::kTrimTo);
    EXPECT_EQ(d.DictWords[9001], QStringLiteral("ゆ19999"));
    EXPECT_EQ(d.DictWords[Dictionary::kTrimTo], QStringLiteral("ゆ19500"));
    EXPECT_EQ(f.get("user-untrimmed.txt"), user);
    // The least used word is chosen twice: it moves up, and the save keeps that.
    d.CountUse(Dictionary::kTrimTo);
    d.CountUse(Dictionary::kTrimTo);
    ASSERT_FALSE(d.SaveDictionary().has_value());

    Dictionary again(f.dir());
    again.LoadDictionary();
    EXPECT_EQ(again.DictEntryCount, Dictionary::kTrimTo);
    EXPECT_EQ(again.DictWords[Dictionary::kTrimTo - 1], QStringLiteral("ゆ19500"));
    EXPECT_EQ(again.DictCounts[Dictionary::kTrimTo - 1], 19502);
    // The whole file is kept once: a later trim does not replace it.
    f.put("user.txt", sjis(text + QStringLiteral("0:べつ\r\n")));
    Dictionary third(f.dir());
    third.LoadDictionary();
    EXPECT_EQ(f.get("user-untrimmed.txt"), user);
}

// A carer locks the system file by taking its write permission: it stays as it
// is, and the user's words are still saved.
TEST(DictionaryFile, WriteProtectedSystemFileStaysAndTheUserFileIsSaved) {
    Fixture f;
    const QByteArray sys = sjis(QStringLiteral("1:あ\r\n"));
    f.put("kihon.txt", sys);
    f.put("user.txt", sjis(QStringLiteral("1:ゆ\r\n")));
    ASSERT_EQ(::chmod(QFile::encodeName(f.dir() + QStringLiteral("/kihon.txt")).constData(), 0444), 0);
    Dictionary d(f.dir());
    d.LoadDictionary();
    d.CountUse(1);
    d.LearnWord(QStringLiteral("あたらしい"));
    EXPECT_FALSE(d.SaveDictionary().has_value());
    EXPECT_EQ(f.get("kihon.txt"), sys);
    EXPECT_EQ(f.get("user.txt"), sjis(QStringLiteral("1:ゆ\r\n0:あたらしい\r\n")));
}

// Bytes that are valid as both encodings: Japanese UTF-8 wins, while Shift-JIS
// whose UTF-8 reading is no Japanese text (half-width kana here) stays Shift-JIS.
TEST(DictionaryFormat, FilesValidInBothEncodingsAreReadAsMeant) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool utf8;
    };
    const Case cases[] = {
        {"UTF-8 kana", QStringLiteral("1:こんにちは\n").toUtf8(), true},
        {"UTF-8 with a flower", QStringLiteral("1:はな\U0001F338\n").toUtf8(), true},
        {"Shift-JIS ﾊｨ (CA A8: UTF-8 U+02A8)", QByteArray("1:\xca\xa8\r\n"), false},
        {"Shift-JIS ﾂｱ (C2 B1: UTF-8 ±)", QByteArray("1:\xc2\xb1\r\n"), false},
        {"Shift-JIS kana", sjis(QStringLiteral("1:こんにちは\r\n")), false},
        {"ASCII", QByteArray("1:abc\r\n"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(Dictionary::readsAsUtf8(c.bytes), c.utf8) << c.what;
}
