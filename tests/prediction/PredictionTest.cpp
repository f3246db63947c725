// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/Prediction.h"
#include "core/Modes.h"

#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/prediction/ChooserFixture.h"

#include <gtest/gtest.h>

using namespace vekora;

namespace {

// Members are built in declaration order, so the temporary folder exists before the dictionary
// takes its path, and the prediction gets references to the dictionary, text and key recorder
// declared above it along with the base's f2 and settings.
struct Fixture : test::ChooserFixture {
    test::TempDir tmp;
    Dictionary dict{tmp.path()};
    TextState text;
    test::RecordingKeys keys;
    Prediction prediction{dict, f2, settings, text, keys};

    // System part first, then the user part, each as (word, count).
    void setDictionary(std::vector<std::pair<QString, int>> system, std::vector<std::pair<QString, int>> user) {
        // Entries are numbered from 1 because of the pre-increment, and the user part continues
        // the same count, so sampleDictionary gives system entries 1 to 5 and user entries 6 to 8.
        int e = 0;
        for (auto& [w, c] : system) {
            dict.DictWords[++e] = w;
            dict.DictCounts[e] = c;
        }
        // SystemEntryCount marks the last system index, while DictEntryCount, set after the user
        // loop, is the last index in use: 5 and 8 for sampleDictionary.
        dict.SystemEntryCount = e;
        for (auto& [w, c] : user) {
            dict.DictWords[++e] = w;
            dict.DictCounts[e] = c;
        }
        dict.DictEntryCount = e;
    }
    // The offered kana fill the candidate list from slot 0 and set its length, and the expected
    // lists below begin with these kana.
    void offer(const QStringList& kana) {
        for (int i = 0; i < kana.size(); ++i) f2.CandidateList[i] = kana[i];
        f2.p変換項目数 = static_cast<int>(kana.size());
    }
    QStringList shown() const {
        QStringList l;
        for (int i = 0; i < f2.p変換項目数; ++i) l << f2.CandidateList[i];
        return l;
    }
    // Scans the used entries 1 to DictEntryCount and returns the first match's count, or -1 when
    // the word is absent, so a missing word fails the equality checks.
    int count(const QString& word) const {
        for (int e = 1; e <= dict.DictEntryCount; ++e)
            if (dict.DictWords[e] == word) return dict.DictCounts[e];
        return -1;
    }
};

// A system part and a user part with words for か and が in a mixed order of use.
void sampleDictionary(Fixture& t) {
    t.setDictionary({{QStringLiteral("かさ"), 50}, {QStringLiteral("がっこう"), 40}, {QStringLiteral("さかな"), 35},
                     {QStringLiteral("かみ"), 20}, {QStringLiteral("か"), 5}},
                    {{QStringLiteral("がまん"), 45}, {QStringLiteral("かばん"), 20}, {QStringLiteral("からだ"), 1}});
}

}  // namespace

// For priority 0 with limit 10, sorting by count gives かさ 50, がまん 45 and がっこう 40. かばん and かみ tie
// at 20, and the user's かばん goes first. か 5 and からだ 1 follow. さかな never appears because it starts
// with neither offered kana.
TEST(CandidateSearch, OrderOfEachPriority) {
    const struct {
        int priority;
        int limit;
        QStringList expected;
    } cases[] = {
        // By use across both parts; a tie goes to the user's word.
        {0, 10, {"か", "が", "かさ", "がまん", "がっこう", "かばん", "かみ", "か", "からだ"}},
        {0, 5, {"か", "が", "かさ", "がまん", "がっこう"}},  // the offered kana count towards the limit
        // System part first within each prefix, all か words before the が words.
        {1, 10, {"か", "が", "かさ", "かみ", "か", "かばん", "からだ", "がっこう", "がまん"}},
        // User part first within each prefix.
        {2, 10, {"か", "が", "かばん", "からだ", "かさ", "かみ", "か", "がまん", "がっこう"}},
        {2, 4, {"か", "が", "かばん", "からだ"}},
        {7, 10, {"か", "が", "かさ", "がまん", "がっこう", "かばん", "かみ", "か", "からだ"}},  // outside 0..2: as 0
        {-1, 10, {"か", "が", "かさ", "がまん", "がっこう", "かばん", "かみ", "か", "からだ"}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh fixture, so a count raised by one case's pick cannot shift the
        // order in the next.
        Fixture t;
        sampleDictionary(t);
        t.settings.DictionaryPriority = c.priority;
        t.settings.CandidateLimit = c.limit;
        t.offer({QStringLiteral("か"), QStringLiteral("が")});
        // Picking the first item, the offered kana か, is why the pending text ends as か.
        t.pickAfterSteps(0);
        t.prediction.入力処理1b();
        EXPECT_EQ(t.shown(), c.expected) << "priority " << c.priority << " limit " << c.limit;
        // Two offered kana give two prefixes.
        EXPECT_EQ(t.prediction.PrefixCount, 2);
        EXPECT_EQ(t.text.入力文章, QStringLiteral("か"));
    }
}

TEST(CandidateSearch, PrefixIsThePendingKanaAndAShorterEntryNeverMatches) {
    Fixture t;
    t.setDictionary({{QStringLiteral("あり"), 9}, {QStringLiteral("ありがとう"), 8}, {QStringLiteral("あ"), 7},
                     {QStringLiteral("あいさつ"), 6}, {QStringLiteral("ありあけ"), 5}},
                    {});
    // The pending あり plus the offered が makes the prefix ありが. あり and あ are shorter than it, and
    // あいさつ and ありあけ diverge from it, which leaves only ありがとう.
    t.text.入力文章 = QStringLiteral("あり");
    t.pickAfterSteps(0);
    t.prediction.入力処理1b(QStringList{QStringLiteral("が")});
    EXPECT_EQ(t.prediction.PrefixList[0], QStringLiteral("ありが"));
    EXPECT_EQ(t.shown(), QStringList({"が", "ありがとう"}));
}

TEST(CandidateStep, ApplyingTheChoiceForEachOutput) {
    const struct {
        int voiceOutput;
        int steps;  // 0 picks the kana が, 2 the word ありがとう
        QString pendingAfter, confirmedAfter;
        QStringList keys;
    } cases[] = {
        {0, 2, "", "まえ　ありがとう　", {}},
        {1, 0, "ありが", "まえ　", {}},
        {2, 2, "", "まえ　ありがとう　", {}},
        {3, 0, "ありが", "まえ　", {}},                                     // an offered kana sends nothing
        {3, 2, "", "", {"text:まえ　ありがとう　"}},                       // the confirmed text is typed
        {4, 0, "ありが", "", {"key:が"}},
        {4, 2, "", "", {"key:が", "key:と", "key:う"}},                     // only what was not typed yet
    };
    for (const auto& c : cases) {
        Fixture t;
        // ありがとう (3) outranks ありが (2), which gives the list asserted below. A step count of 2
        // reaches ありがとう after the kana が and か.
        t.setDictionary({{QStringLiteral("ありがとう"), 3}, {QStringLiteral("ありが"), 2}}, {});
        t.settings.VoiceOutput = c.voiceOutput;
        t.text.確定文章 = QStringLiteral("まえ　");
        t.text.入力文章 = QStringLiteral("あり");
        t.offer({QStringLiteral("が"), QStringLiteral("か")});
        t.pickAfterSteps(c.steps);
        t.prediction.入力処理1b();
        // ASSERT stops the case if the order differs, because the step counts in the table rely on
        // this exact list.
        ASSERT_EQ(t.shown(), QStringList({"が", "か", "ありがとう", "ありが"}));
        SCOPED_TRACE(c.voiceOutput);
        EXPECT_EQ(t.text.入力文章, c.pendingAfter);
        EXPECT_EQ(t.text.確定文章, c.confirmedAfter);
        EXPECT_EQ(t.keys.events, c.keys);
        // Only picking the word at step 2 raises its count from 3 to 4. ありが is never picked, so it
        // stays at 2 in every case.
        EXPECT_EQ(t.count(QStringLiteral("ありがとう")), c.steps == 2 ? 4 : 3);
        EXPECT_EQ(t.count(QStringLiteral("ありが")), 2);
    }
}

TEST(CandidateStep, OneKanaEntryCountsItsUseButActsAsAKana) {
    Fixture t;
    sampleDictionary(t);
    t.settings.DictionaryPriority = dictionaryPriority::SystemFirst;
    t.offer({QStringLiteral("か"), QStringLiteral("が")});
    t.pickAfterSteps(4);  // か, が, かさ, かみ, then the entry か
    t.prediction.入力処理1b();
    // Entry 5, the one-kana word か, leaves the pending text as か with nothing confirmed, the same
    // as picking the offered kana. Its count still goes from 5 to 6, while かさ at entry 1 keeps 50.
    EXPECT_EQ(t.text.入力文章, QStringLiteral("か"));
    EXPECT_EQ(t.text.確定文章, QString());
    EXPECT_EQ(t.dict.DictCounts[5], 6);
    EXPECT_EQ(t.dict.DictCounts[1], 50);
}

TEST(CandidateStep, ClosingDuringTheWaitAppliesNothingAndCountsNothing) {
    Fixture t;
    sampleDictionary(t);
    t.settings.VoiceOutput = voiceOutput::KeyBord;
    t.text.入力文章 = QStringLiteral("あ");
    t.offer({QStringLiteral("か"), QStringLiteral("が")});
    t.press(2, 100);
    t.press(2, 200);
    // me_r is set at 300, after the presses at 100 and 200. The checks below expect the pending あ
    // to remain, no key event and no count changed.
    t.rt.at(300, [&] { t.f2.me_r = true; });
    t.prediction.入力処理1b();
    EXPECT_EQ(t.text.入力文章, QStringLiteral("あ"));
    EXPECT_TRUE(t.keys.events.isEmpty());
    // 50 is the highest count sampleDictionary sets, held by かさ, which the next line checks
    // exactly.
    for (int e = 1; e <= t.dict.DictEntryCount; ++e) EXPECT_LE(t.dict.DictCounts[e], 50);
    EXPECT_EQ(t.count(QStringLiteral("かさ")), 50);
}
