// SPDX-License-Identifier: GPL-3.0-or-later
// Panel processing with recording collaborators: the dispatch table, the kana
// offers, confirming, speaking, recall and the undo ring.
#include "board/panel/PanelProcessing.h"
#include "core/Modes.h"
#include "core/VirtualRuntime.h"
#include "tests/fakes/RecordingCues.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/QtPrinters.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>

using namespace vekora;
using namespace vekora::test;

namespace {

const QString Z = QStringLiteral("　");  // ideographic space

class TextLineRecorder : public TextLineView {
public:
    QString text;
    int shown = 0;
    void setTextLine(const QString& t) override {
        text = t;
        ++shown;
    }
};

// Cues that also note the speak cue in the shared call log, to check its order.
class OrderedCues : public RecordingCues {
public:
    explicit OrderedCues(QStringList& calls) : calls_(calls) {}
    void SpeakCue() override {
        RecordingCues::SpeakCue();
        calls_ << QStringLiteral("SpeakCue");
    }

private:
    QStringList& calls_;
};

class PanelTest : public ::testing::Test, public PanelEvents {
protected:
    PanelTest() {
        rt.setDateTime(QDateTime(QDate(2026, 3, 14), QTime(9, 5)));
        panel.setTextLine(&line);
    }

    // PanelEvents: each call is noted in the shared call log.
    bool closing() override { return screenClosing; }
    // Stands in for the candidate step: notes the offer and applies the first kana.
    void 入力処理1b(const QStringList& offered) override {
        offers.push_back(offered);
        calls << QStringLiteral("入力処理1b");
        text.入力文章 += offered.value(0);
    }
    std::optional<int> 変換選択(const QStringList& texts) override {
        chooserLists.push_back(texts);
        calls << QStringLiteral("変換選択");
        if (answers.empty()) return std::nullopt;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void LearnWord(const QString& w) override { learned << w; }
    void 発声処理1() override {
        calls << QStringLiteral("発声処理1:") + text.読上文章;
        text.読上文章.clear();
    }
    void closeRemoteAndCandidate() override { calls << QStringLiteral("closeFRMf2"); }
    void メニューb() override { calls << QStringLiteral("メニューb"); }
    void 画面設定() override { calls << QStringLiteral("画面設定"); }
    void showMainWindow() override { calls << QStringLiteral("show"); }
    void callBell() override { calls << QStringLiteral("callBell"); }
    // Recordings play for the keywords listed in `recorded`.
    bool recordedPhrase(int n) override {
        asked.push_back(n);
        return std::find(recorded.begin(), recorded.end(), n) != recorded.end();
    }
    // Where in the call log each sentence end was told.
    void sentenceEnded() override { sentenceEnds.push_back(calls.size()); }
    void sentenceSaid() override { ++sentencesSaid; }

    void pick(std::initializer_list<const char*> captions) {
        for (const char* c : captions) panel.入力処理1(QString::fromUtf8(c));
    }
    void set(const QString& confirmed, const QString& pending) {
        text.確定文章 = confirmed;
        text.入力文章 = pending;
    }
    QByteArray todaysLog() const { return dir.read(QStringLiteral("sys/WordLog_2026_03_14.txt")); }

    TempDir dir;
    Settings settings;
    TextState text;
    VirtualRuntime rt;
    QStringList calls;
    OrderedCues cues{calls};
    RecordingKeys keys;
    WordLog wordLog{settings, text, rt, dir.file(QStringLiteral("sys"))};
    Scenes scenes{rt, text};
    TextLineRecorder line;
    bool screenClosing = false;
    std::vector<QStringList> offers;
    std::vector<QStringList> chooserLists;
    std::deque<std::optional<int>> answers;
    QStringList learned;
    std::vector<qsizetype> sentenceEnds;
    int sentencesSaid = 0;
    std::vector<int> recorded, asked;
    PanelProcessing panel{settings, text, cues, keys, wordLog, scenes, *this};
};

TEST_F(PanelTest, KanaPanelsOfferTheirFormsToTheCandidateStep) {
    struct Case {
        const char* caption;
        QStringList offered;
    };
    const Case cases[] = {
        {"つ", {QStringLiteral("つ"), QStringLiteral("っ"), QStringLiteral("づ")}},
        {"は", {QStringLiteral("は"), QStringLiteral("ぱ"), QStringLiteral("ば")}},
        {"ひ", {QStringLiteral("ひ"), QStringLiteral("び"), QStringLiteral("ぴ")}},
        {"ほ", {QStringLiteral("ほ"), QStringLiteral("ぼ"), QStringLiteral("ぽ")}},
        {"な", {QStringLiteral("な")}},
        {"ん", {QStringLiteral("ん")}},
        {"を", {QStringLiteral("を")}},
        {"お", {QStringLiteral("お"), QStringLiteral("ぉ")}},
        {"こ", {QStringLiteral("こ"), QStringLiteral("ご")}},
        {"し", {QStringLiteral("し"), QStringLiteral("じ")}},
        {"ち", {QStringLiteral("ち"), QStringLiteral("ぢ")}},
        {"と", {QStringLiteral("と"), QStringLiteral("ど")}},
        {"ゆ", {QStringLiteral("ゆ"), QStringLiteral("ゅ")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        offers.clear();
        pick({c.caption});
        ASSERT_EQ(offers.size(), 1u);
        EXPECT_EQ(offers[0], c.offered);
    }
    // Forms that are no panel of their own are not kana panels: they are typed as they are.
    offers.clear();
    set(QString(), QString());
    pick({"が", "っ"});
    EXPECT_TRUE(offers.empty());
    EXPECT_EQ(text.入力文章, QStringLiteral("がっ"));
}

// Rows that only change the texts: before → after, for the cases that matter.
TEST_F(PanelTest, EditingRows) {
    struct Case {
        const char* caption;
        QString confirmed, pending;          // before
        QString wantConfirmed, wantPending;  // after
        QStringList wantLearned;
    };
    const Case cases[] = {
        {"削", "あさ" + Z, "おは", "あさ" + Z, "お", {}},
        {"削", "あさ" + Z, "お", "あさ" + Z, "", {}},
        {"削", "あさ" + Z, "", "あさ" + Z, "", {}},
        {"削", "", QStringLiteral("あ😀"), "", QStringLiteral("あ"), {}},  // a character, not half of one
        {"確", "あさ" + Z, "", "あさ" + Z + Z, "", {}},
        {"確", "", "", "", "", {}},
        {"確", "", "おは", "おは" + Z, "", {QStringLiteral("おは")}},
        {"確", "あ" + Z, "お", "あ" + Z + "お" + Z, "", {}},
        {"確", "", Z + "おは" + Z, Z + "おは" + Z + Z, "", {QStringLiteral("おは")}},
        {"確", "", Z + Z, Z + Z + Z, "", {}},
        {"区", "", "いぬ", "いぬ" + Z, "", {QStringLiteral("いぬ")}},
        {"空", "あ" + Z, "い", "あ" + Z, "い" + Z, {}},
        {"←", "", "あ", "", "あ←", {}},
        {"↓", "", "", "", "↓", {}},
        {"", "", "あ", "", "あ", {}},
        {"　", "", "あ", "", "あ" + Z, {}},
        {"ＡＢ", "", "", "", "ＡＢ", {}},
        {"終", "x" + Z, "y", "x" + Z, "y", {}},
        {"？", "x" + Z, "y", "x" + Z, "y", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on [%2][%3]").arg(QString::fromUtf8(c.caption), c.confirmed, c.pending).toStdString());
        learned.clear();
        set(c.confirmed, c.pending);
        pick({c.caption});
        EXPECT_EQ(text.確定文章, c.wantConfirmed);
        EXPECT_EQ(text.入力文章, c.wantPending);
        EXPECT_EQ(learned, c.wantLearned);
    }
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
    EXPECT_TRUE(todaysLog().isEmpty());
}

TEST_F(PanelTest, SpeakConfirmsQueuesLogsClearsThenSpeaks) {
    set("おはよう" + Z, "みず");
    pick({"♪"});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("SpeakCue"), "発声処理1:" + Z + "おはよう" + Z + "みず" + Z}));
    EXPECT_EQ(learned, QStringList{QStringLiteral("みず")});
    EXPECT_EQ(sentencesSaid, 1);
    EXPECT_EQ(text.確定文章, QString());
    EXPECT_EQ(text.入力文章, QString());
    EXPECT_EQ(text.SentenceHistory[1], "おはよう" + Z + "みず" + Z);
    EXPECT_EQ(todaysLog(), QByteArray("\x82\xa8\x82\xcd\x82\xe6\x82\xa4\x81\x40\x82\xdd\x82\xb8\x81\x40\r\n"));
}

TEST_F(PanelTest, SpeakWithEmptyTextsRepeatsTheNewestSentenceAndLogsNothing) {
    set("みず" + Z, "");
    pick({"♪"});
    calls.clear();
    const QByteArray logged = todaysLog();

    pick({"♪"});
    // The first "♪" confirmed once more, so the sentence ends in two spaces.
    EXPECT_EQ(calls, (QStringList{QStringLiteral("SpeakCue"), "発声処理1:" + Z + "みず" + Z + Z}));
    EXPECT_EQ(todaysLog(), logged);
    EXPECT_EQ(text.HistoryIndex, 1);

    // With the log off nothing was ever kept: only the space is queued.
    TextState fresh;
    text = fresh;
    settings.WordLog = false;
    calls.clear();
    pick({"♪"});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("SpeakCue"), "発声処理1:" + Z}));
}

TEST_F(PanelTest, SentenceEndingRows) {
    // "次" confirms and logs without speaking; "消" logs the texts as they stand and drops them.
    set("あめ" + Z, "ふる");
    pick({"次"});
    set("", "ゆき");
    pick({"消"});
    EXPECT_EQ(text.SentenceHistory[1], "あめ" + Z + "ふる" + Z);
    EXPECT_EQ(text.SentenceHistory[2], QStringLiteral("ゆき"));
    EXPECT_EQ(text.確定文章 + text.入力文章, QString());
    EXPECT_EQ(learned, QStringList{QStringLiteral("ふる")});
    EXPECT_TRUE(calls.isEmpty());

    // "声" speaks the texts without confirming, logging or clearing them.
    set("あめ" + Z, "ふ");
    pick({"声"});
    EXPECT_EQ(calls, QStringList{"発声処理1:" + Z + Z + "あめ" + Z + "ふ"});
    EXPECT_EQ(text.確定文章, "あめ" + Z);
    EXPECT_EQ(text.入力文章, QStringLiteral("ふ"));
    EXPECT_EQ(text.HistoryIndex, 2);
}

TEST_F(PanelTest, EachSentenceEndIsToldOnceAfterThePanelHasDoneEverything) {
    const struct {
        const char* caption;
        bool ends;
    } cases[] = {{"♪", true}, {"次", true}, {"消", true}, {"前", true},
                 {"確", false}, {"区", false}, {"か", false}, {"声", false}, {"s1", false}, {"k1", false}};
    for (const auto& c : cases) {
        set("あめ" + Z, "ふる");
        calls.clear();
        sentenceEnds.clear();
        pick({c.caption});
        ASSERT_EQ(sentenceEnds.size(), c.ends ? 1u : 0u) << c.caption;
        // After the speech was handed on and the chooser answered: a save never delays them.
        if (c.ends) {
            EXPECT_EQ(sentenceEnds[0], calls.size()) << c.caption;
        }
    }
}

TEST_F(PanelTest, RecallListsTheLastTenNewestFirstAndConfirmsThePick) {
    for (const char* s : {"いち", "に", "さん"}) {
        set(QString::fromUtf8(s) + Z, "");
        pick({"次"});
    }
    set("", "よ");  // on screen when "前" is picked: logged first, so it leads the list
    answers = {2};
    pick({"前"});

    ASSERT_EQ(chooserLists.size(), 1u);
    QStringList want{QStringLiteral("よ"), "さん" + Z + Z, "に" + Z + Z, "いち" + Z + Z};
    while (want.size() < 10) want << QString();
    EXPECT_EQ(chooserLists[0], want);
    EXPECT_EQ(text.確定文章, "に" + Z + Z + Z);
    EXPECT_EQ(text.入力文章, QString());

    // An empty row confirms a lone space; a closed chooser leaves both texts empty.
    answers = {9};
    pick({"前"});
    EXPECT_EQ(text.確定文章, Z);
    answers = {std::nullopt};
    pick({"前"});
    EXPECT_EQ(text.確定文章 + text.入力文章, QString());
}

TEST_F(PanelTest, RecallAfterTheRingWrapsRunsFromSlot0Back) {
    for (int s = 0; s < 100; ++s) text.SentenceHistory[static_cast<size_t>(s)] = QStringLiteral("s%1").arg(s);
    text.HistoryIndex = 99;
    set("", "あたらしい");
    answers = {1};
    pick({"前"});

    EXPECT_EQ(text.HistoryIndex, 0);
    ASSERT_EQ(chooserLists.size(), 1u);
    EXPECT_EQ(chooserLists[0], (QStringList{QStringLiteral("あたらしい"), "s99", "s98", "s97", "s96", "s95", "s94", "s93",
                                            "s92", "s91"}));
    EXPECT_EQ(text.確定文章, "s99" + Z);
}

TEST_F(PanelTest, ElevenChangesThenUndoGoesBackNineStates) {
    // Eleven changes: "あ" typed eleven times, so state k is k characters long.
    for (int k = 0; k < 11; ++k) pick({"あ"});
    ASSERT_EQ(text.入力文章.size(), 11);

    for (int step = 1; step <= 9; ++step) {
        pick({"戻"});
        EXPECT_EQ(text.入力文章.size(), 11 - step) << "step " << step;
    }
    // The tenth step reaches the newest slot: the texts stay, and the snapshot keeps them as the newest.
    pick({"戻"});
    EXPECT_EQ(text.入力文章.size(), 2);
    EXPECT_EQ(text.UndoNewest, text.UndoIndex);
    EXPECT_EQ(text.UndoPending[static_cast<size_t>(text.UndoIndex)], QStringLiteral("ああ"));

    // A change after undoing goes into the slot after the current one and becomes the newest.
    pick({"空"});
    EXPECT_EQ(text.UndoIndex, 3);
    EXPECT_EQ(text.UndoNewest, 3);
    pick({"戻"});
    EXPECT_EQ(text.入力文章, QStringLiteral("ああ"));
}

TEST_F(PanelTest, UndoPastTheFirstSnapshotEmptiesAndTheRemoteStepTakesNoSnapshot) {
    set("あさ" + Z, "");
    pick({"空"});  // one snapshot: slot 1
    panel.undoStep();  // the remote's "戻": slot 10, never written
    EXPECT_EQ(text.確定文章 + text.入力文章, QString());
    EXPECT_EQ(text.UndoIndex, 10);
    EXPECT_EQ(text.UndoNewest, 1);
    EXPECT_EQ(text.UndoConfirmed[10], QString());
}

TEST_F(PanelTest, PhraseAndKeywordPanelsQueueThenSpeak) {
    settings.QuickKeywords[1] = QStringLiteral("トイレ");
    pick({"s4", "k2", "s6", "k0"});
    EXPECT_EQ(calls, (QStringList{"発声処理1:" + Z + "ごぜん　くじ" + Z + "ご　ふん" + Z + Z,
                                  "発声処理1:" + Z + "トイレ" + Z + Z}));
    EXPECT_EQ(text.入力文章, QStringLiteral("s6k0"));  // not panels of either kind

    text.読上文章.clear();
    for (int n : {0, 6}) panel.Sub_クイックキーワード(n);
    EXPECT_EQ(text.読上文章, Z + Z + Z + Z + Z + Z);
}

TEST_F(PanelTest, AKeywordWithARecordingPlaysItInsteadOfReadingTheText) {
    settings.QuickKeywords[0] = QStringLiteral("ありがとう");
    settings.QuickKeywords[1] = QStringLiteral("トイレ");
    recorded = {1};
    pick({"k1", "k2"});
    EXPECT_EQ(asked, (std::vector<int>{1, 2}));
    // k1's text is neither queued nor spoken; k2, without a recording, is read as before.
    EXPECT_EQ(calls, (QStringList{"発声処理1:" + Z + "トイレ" + Z + Z}));
    EXPECT_EQ(text.読上文章, QString());
}

TEST_F(PanelTest, WindowAndKeyRows) {
    pick({"Ｍ", "Ｗ", "漢字", "変換", "Ent", "M", "W", "呼"});
    EXPECT_EQ(calls, (QStringList{"closeFRMf2", "メニューb", "画面設定", "show", "callBell"}));
    EXPECT_EQ(keys.events, (QStringList{"key:漢字", "key:変換", "key:Ent"}));
    // Half-width letters are not the menu panels: they are typed. The call bell types nothing.
    EXPECT_EQ(text.入力文章, QStringLiteral("MW"));
}

// In "KeyBord" output the pending kana are already in the input method: 変換 and
// Ent hand them over for good, so the board's pending text ends there (the next
// candidate search starts afresh). "SendKey" never typed them, and 漢字 only
// reopens the input method: the pending text stays.
TEST_F(PanelTest, ConvertAndEnterEndThePendingKanaWhenTheyWereTyped) {
    const struct {
        int output;
        const char* caption;
        const char* pending;
    } cases[] = {
        {4, "Ent", ""}, {4, "変換", ""}, {4, "漢字", "がっこう"},
        {3, "Ent", "がっこう"}, {3, "変換", "がっこう"}, {0, "Ent", "がっこう"},
    };
    for (const auto& c : cases) {
        settings.VoiceOutput = c.output;
        set(QString(), QStringLiteral("がっこう"));
        keys.events.clear();
        pick({c.caption});
        EXPECT_EQ(keys.events, QStringList{QStringLiteral("key:") + QString::fromUtf8(c.caption)});
        EXPECT_EQ(text.入力文章, QString::fromUtf8(c.pending)) << c.output << " " << c.caption;
        EXPECT_TRUE(text.確定文章.isEmpty());
    }
    // The next kana is offered to the candidate step on its own.
    settings.VoiceOutput = voiceOutput::KeyBord;
    set(QString(), QStringLiteral("がっこう"));
    pick({"Ent", "か"});
    EXPECT_EQ(text.入力文章, QStringLiteral("か"));
}

TEST_F(PanelTest, NothingHappensWhileTheMainScreenCloses) {
    set("あ" + Z, "い");
    screenClosing = true;
    pick({"♪", "か", "前", "消", "戻", "Ｍ", "k1", "x"});
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(offers.empty());
    EXPECT_EQ(text.確定文章, "あ" + Z);
    EXPECT_EQ(text.入力文章, QStringLiteral("い"));
    EXPECT_EQ(text.UndoIndex, 0);
    EXPECT_TRUE(cues.log.isEmpty());
    EXPECT_FALSE(QDir(dir.file(QStringLiteral("sys"))).exists());
}

TEST_F(PanelTest, TextLineShowsBothTexts) {
    set("おはよう" + Z, "み");
    panel.テキスト表示();
    EXPECT_EQ(line.text, "おはよう" + Z + "[み]");
    set("", "");
    panel.テキスト表示();
    EXPECT_EQ(line.text, QStringLiteral("[]"));
    panel.setTextLine(nullptr);
    panel.テキスト表示();  // without a window nothing is drawn
    EXPECT_EQ(line.shown, 2);
}

}  // namespace
