// SPDX-License-Identifier: GPL-3.0-or-later
// Saving what was learned after each sentence, at most once per gap, from a copy.
#include "prediction/DictionaryCheckpoint.h"

#include "core/ShiftJis.h"
#include "core/VirtualRuntime.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>

using namespace vekora;
using vekora::test::TempDir;

namespace {

constexpr int kGap = DictionaryCheckpoint::kMinGapMs;

struct Board {
    TempDir tmp;
    VirtualRuntime rt;
    Dictionary dict{tmp.path() + QStringLiteral("/jisyo")};
    DictionaryCheckpoint checkpoint{rt, dict};

    Board() {
        tmp.write(QStringLiteral("jisyo/kihon.txt"), toShiftJis(QStringLiteral("5:あさ\r\n3:ひる\r\n")).bytes);
        tmp.write(QStringLiteral("jisyo/user.txt"), toShiftJis(QStringLiteral("2:いぬ\r\n1:ねこ\r\n")).bytes);
        dict.LoadDictionary();
        checkpoint.filesMatchMemory();
    }
    // What the files hold once the save that runs has ended.
    QString user() {
        checkpoint.waitForSave();
        return fromShiftJis(tmp.read(QStringLiteral("jisyo/user.txt")));
    }
    bool userFileExists() {
        checkpoint.waitForSave();
        return QFile::exists(tmp.file(QStringLiteral("jisyo/user.txt")));
    }
    // A sentence at time t that learned `word`.
    void sentenceAt(std::int64_t t, const QString& word) {
        rt.at(t, [this, word] {
            dict.LearnWord(word);
            checkpoint.sentenceEnded();
        });
    }
    void runUntil(std::int64_t t) {
        rt.at(t, [] {});
        while (rt.nowMs() < t) rt.yield();
    }
};

}  // namespace

TEST(DictionaryCheckpoint, FirstSentenceIsSavedAtOnceAsTheUnloadWouldWithoutReorderingMemory) {
    Board b;
    b.dict.CountUse(4);  // ねこ
    b.dict.CountUse(4);  // now 3: it goes before いぬ in the file
    b.dict.LearnWord(QStringLiteral("からす"));
    b.checkpoint.sentenceEnded();
    EXPECT_EQ(b.user(), QStringLiteral("3:ねこ\r\n2:いぬ\r\n0:からす\r\n"));
    EXPECT_EQ(fromShiftJis(b.tmp.read(QStringLiteral("jisyo/user-b.txt"))), QStringLiteral("2:いぬ\r\n1:ねこ\r\n"));
    // The candidate window keeps offering the order of the load until the unload.
    EXPECT_EQ(b.dict.DictWords[3], QStringLiteral("いぬ"));
    EXPECT_EQ(b.dict.DictWords[4], QStringLiteral("ねこ"));
    EXPECT_EQ(b.dict.DictWords[5], QStringLiteral("からす"));
}

TEST(DictionaryCheckpoint, SentencesWithinTheGapAreSavedTogetherWhenItEnds) {
    Board b;
    b.sentenceAt(1000, QStringLiteral("からす"));  // saved at 1000
    b.sentenceAt(2000, QStringLiteral("すずめ"));  // due at 6000
    b.sentenceAt(3000, QStringLiteral("はと"));    // rides along
    QString before, after;
    b.rt.at(1000 + kGap - 1, [&] { before = b.user(); });
    b.rt.at(1000 + kGap, [&] { after = b.user(); });  // scripted events run after the timers of their instant
    b.runUntil(20000);
    EXPECT_EQ(before, QStringLiteral("2:いぬ\r\n1:ねこ\r\n0:からす\r\n"));
    EXPECT_EQ(after, QStringLiteral("2:いぬ\r\n1:ねこ\r\n0:からす\r\n0:すずめ\r\n0:はと\r\n"));

    // Long after the last save, a sentence is saved at once again.
    b.sentenceAt(30000, QStringLiteral("かもめ"));
    b.runUntil(30000);
    EXPECT_TRUE(b.user().endsWith(QStringLiteral("0:かもめ\r\n")));
}

TEST(DictionaryCheckpoint, NothingLearnedWritesNothing) {
    Board b;
    QFile::remove(b.tmp.file(QStringLiteral("jisyo/user.txt")));
    b.checkpoint.sentenceEnded();
    EXPECT_FALSE(b.userFileExists());

    // A word already in the dictionary is no change either.
    b.dict.LearnWord(QStringLiteral("あさ"));
    b.checkpoint.sentenceEnded();
    EXPECT_FALSE(b.userFileExists());
}

TEST(DictionaryCheckpoint, TheUnloadsOwnSaveCancelsAPendingOne) {
    Board b;
    b.sentenceAt(0, QStringLiteral("からす"));
    b.sentenceAt(1000, QStringLiteral("すずめ"));  // pending until 5000
    b.rt.at(2000, [&] {
        b.checkpoint.waitForSave();             // as the board does before its own save
        ASSERT_FALSE(b.dict.SaveDictionary());  // the unload
        b.checkpoint.filesMatchMemory();
        QFile::remove(b.tmp.file(QStringLiteral("jisyo/user.txt")));
    });
    b.runUntil(20000);
    EXPECT_FALSE(b.userFileExists());
}

TEST(DictionaryCheckpoint, AFailedSaveIsTriedAgainAtTheNextSentence) {
    Board b;
    // A folder where the file should be: the atomic rename fails.
    QFile::remove(b.tmp.file(QStringLiteral("jisyo/user.txt")));
    QDir().mkpath(b.tmp.file(QStringLiteral("jisyo/user.txt")));
    b.sentenceAt(0, QStringLiteral("からす"));
    b.rt.at(100, [&] {
        b.checkpoint.waitForSave();  // it failed
        QDir(b.tmp.file(QStringLiteral("jisyo/user.txt"))).removeRecursively();
    });
    b.rt.at(kGap + 100, [&] { b.checkpoint.sentenceEnded(); });
    b.runUntil(kGap + 100);
    EXPECT_TRUE(b.user().contains(QStringLiteral("0:からす")));
}
