// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/UserWords.h"

#include "core/ShiftJis.h"
#include "prediction/Prediction.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/prediction/ChooserFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vekora;

namespace {

QByteArray sjis(const QString& s) { return toShiftJis(s).bytes; }

// The words the candidate window offers after the kana `kana`, from the files as they stand.
QStringList offeredAfter(const QString& jisyoDir, const QString& kana) {
    struct Board : test::ChooserFixture {
        explicit Board(const QString& dir) : dict(dir) { dict.LoadDictionary(); }
        Dictionary dict;
        TextState text;
        test::RecordingKeys keys;
        Prediction prediction{dict, f2, settings, text, keys};
    } b(jisyoDir);
    b.settings.CandidateLimit = 20;
    b.f2.CandidateList[0] = kana;
    b.f2.p変換項目数 = 1;
    b.pickAfterSteps(0);
    b.prediction.入力処理1b();
    QStringList shown;
    for (int i = 1; i < b.f2.p変換項目数; ++i) shown << b.f2.CandidateList[static_cast<size_t>(i)];
    return shown;
}

QStringList words(const std::vector<UserWords::Entry>& entries) {
    QStringList l;
    for (const auto& e : entries) l << e.word;
    return l;
}

struct Folder {
    test::TempDir tmp;
    Folder() {
        tmp.write("kihon.txt", sjis("50:かさ\r\n20:かみ\r\n"));
        // Sorted by use, as a save leaves it; the order file says when each was learned.
        tmp.write("user.txt", sjis("9:かばん\r\n4:かたち\r\n0:かえる\r\n"));
        tmp.write("user-order.txt", "かえる\nかばん\nかたち\n");
    }
};

}  // namespace

TEST(UserWords, ListsTheUserPartNewestFirstWithCountsAndByFirstKana) {
    Folder f;
    UserWords w(f.tmp.path());
    w.load();
    const auto all = w.list();
    ASSERT_EQ(words(all), QStringList({"かたち", "かばん", "かえる"}));
    EXPECT_EQ(all[0].count, 4);
    EXPECT_EQ(all[1].count, 9);
    EXPECT_EQ(words(w.list(QStringLiteral("かば"))), QStringList({"かばん"}));
    EXPECT_TRUE(w.list(QStringLiteral("さ")).empty());
    // A word the carer adds is the newest.
    ASSERT_EQ(w.add(QStringLiteral("かぜ")), std::nullopt);
    EXPECT_EQ(words(w.list()).first(), QStringLiteral("かぜ"));
}

TEST(UserWords, DeleteAndAddReachTheFilesAndTheCandidates) {
    Folder f;
    ASSERT_TRUE(offeredAfter(f.tmp.path(), QStringLiteral("か")).contains(QStringLiteral("かばん")));
    UserWords w(f.tmp.path());
    w.load();
    ASSERT_TRUE(w.remove(QStringLiteral("かばん")));
    ASSERT_EQ(w.add(QStringLiteral("かーてん")), std::nullopt);
    EXPECT_FALSE(w.remove(QStringLiteral("かさ"))) << "a system word is not the user's";
    ASSERT_EQ(w.save(), std::nullopt);

    EXPECT_EQ(f.tmp.read("user.txt"), sjis("4:かたち\r\n0:かえる\r\n0:かーてん\r\n"));
    EXPECT_EQ(f.tmp.read("user-b.txt"), sjis("9:かばん\r\n4:かたち\r\n0:かえる\r\n")) << "the save keeps its backup";
    EXPECT_EQ(f.tmp.read("kihon.txt"), sjis("50:かさ\r\n20:かみ\r\n"));
    EXPECT_EQ(f.tmp.read("user-order.txt"), QByteArray("かえる\nかたち\nかーてん\n"));

    const QStringList offered = offeredAfter(f.tmp.path(), QStringLiteral("か"));
    EXPECT_FALSE(offered.contains(QStringLiteral("かばん")));
    EXPECT_TRUE(offered.contains(QStringLiteral("かーてん")));
}

TEST(UserWords, ADeletedWordComesBackOnlyWhenTheUserConfirmsItAgain) {
    Folder f;
    {
        UserWords w(f.tmp.path());
        w.load();
        w.remove(QStringLiteral("かばん"));
        ASSERT_EQ(w.save(), std::nullopt);
    }
    // The board loads and saves again (its unload, a checkpoint): the word stays gone.
    {
        Dictionary d(f.tmp.path());
        d.LoadDictionary();
        ASSERT_EQ(d.SaveDictionary(), std::nullopt);
        d.LoadDictionary();
        ASSERT_EQ(d.SaveDictionary(), std::nullopt);
    }
    EXPECT_FALSE(offeredAfter(f.tmp.path(), QStringLiteral("か")).contains(QStringLiteral("かばん")));
    // The user confirms it again: learned anew, as the newest word, with count 0.
    {
        Dictionary d(f.tmp.path());
        d.LoadDictionary();
        d.LearnWord(QStringLiteral("かばん"));
        ASSERT_EQ(d.SaveDictionary(), std::nullopt);
    }
    UserWords w(f.tmp.path());
    w.load();
    ASSERT_FALSE(w.list().empty());
    EXPECT_EQ(w.list().front().word, QStringLiteral("かばん"));
    EXPECT_EQ(w.list().front().count, 0);
}

TEST(UserWords, CancelledEditsLeaveTheFilesAlone) {
    Folder f;
    const QByteArray before = f.tmp.read("user.txt");
    {
        UserWords w(f.tmp.path());
        w.load();
        w.remove(QStringLiteral("かばん"));
        w.add(QStringLiteral("かぜ"));
    }  // dropped without save()
    EXPECT_EQ(f.tmp.read("user.txt"), before);
    EXPECT_FALSE(QFile::exists(f.tmp.file("user-b.txt")));
}

TEST(UserWords, WordsACarerMayAdd) {
    const struct {
        const char* word;
        bool ok;
    } cases[] = {
        {"ありがとう", true},
        {"らーめん", true},
        {"あ", false},  // the board learns two kana or more
        {"ああ", true},
        {"", false},
        {"あ:い", false},
        {"あ：い", false},
        {"アリガトウ", false},   // katakana
        {"ありがとう ", false},  // a blank
        {"abc", false},
        {"ゔぁ", false},          // hiragana without a Shift-JIS form
        {"ゖ", false},
        {"漢字", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!UserWords::problemWith(QString::fromUtf8(c.word)).has_value(), c.ok) << c.word;

    Folder f;
    UserWords w(f.tmp.path());
    w.load();
    EXPECT_TRUE(w.add(QStringLiteral("かさ")).has_value()) << "already a system word";
    EXPECT_TRUE(w.add(QStringLiteral("かばん")).has_value()) << "already a user word";
    EXPECT_FALSE(w.changed());

    // No longer than the dictionary learns: its longest entry, at least the floor.
    ASSERT_EQ(w.longestWord(), Dictionary::kLongestWordFloor);
    const QString longest(Dictionary::kLongestWordFloor, u'か');
    for (const QString& tooLong : {longest + u'か', QString(200, u'あ')}) {
        const auto problem = w.add(tooLong);
        ASSERT_TRUE(problem.has_value());
        EXPECT_TRUE(problem->contains(QString::number(Dictionary::kLongestWordFloor))) << problem->toStdString();
    }
    EXPECT_FALSE(w.changed());
    EXPECT_FALSE(w.add(longest).has_value());
    EXPECT_EQ(w.list().front().word, longest);
    EXPECT_TRUE(w.list().front().added);
    EXPECT_FALSE(w.list().back().added);
}

// A user file that did not read cleanly is kept whole under a dated name; the
// carer's changes go on in a clean file of the words that were readable.
TEST(UserWords, AUserFileThatDidNotReadCleanlyIsKeptAsideAndTheCleanWordsGoOn) {
    Folder f;
    const QByteArray damaged = sjis("9:かばん\r\n3:くつした\r\n") + QByteArray("\x81\xff\r\n");
    f.tmp.write("user.txt", damaged);
    UserWords w(f.tmp.path());
    w.load();
    w.remove(QStringLiteral("かばん"));
    EXPECT_FALSE(w.save().has_value());
    const auto aside = Dictionary::userFilesSetAside(f.tmp.path());
    ASSERT_EQ(aside.size(), 1u);
    QFile kept(aside[0].path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    const QByteArray now = f.tmp.read("user.txt");
    EXPECT_TRUE(now.contains(sjis("くつした"))) << now.toStdString();
    EXPECT_FALSE(now.contains(sjis("かばん"))) << now.toStdString();
}
