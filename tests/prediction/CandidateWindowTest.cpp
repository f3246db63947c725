// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/prediction/ChooserFixture.h"
#include "core/Modes.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace vekora;
using vekora::test::ChooserFixture;

namespace {

// Builds n distinct texts, each the same prefix followed by its index, so a row's text shows which
// candidate it holds.
QStringList texts(int n) {
    QStringList l;
    for (int i = 0; i < n; ++i) l << QStringLiteral("こうほ%1").arg(i);
    return l;
}

// Loads texts 0..n-1 into CandidateList and sets the count; positions at n and beyond keep
// whatever they held, so only the count limits the list.
void fill(CandidateWindow& f2, const QStringList& l) {
    for (int i = 0; i < l.size(); ++i) f2.CandidateList[i] = l[i];
    f2.p変換項目数 = static_cast<int>(l.size());
}

}  // namespace

TEST(CandidateDisplay, SevenTextsPageAroundTheMiddleRow) {
    ChooserFixture t;
    fill(t.f2, texts(7));
    // With seven texts and five rows, the page keeps the highlight in the middle row where it can:
    // c=3 starts the page at 1, putting the lit row at 3-1=2. Near the ends it clamps to 0 and to
    // 7-5=2.
    const int expectedFirst[] = {0, 0, 0, 1, 2, 2, 2};
    for (int c = 0; c < 7; ++c) {
        t.f2.p変換項目カウンタ = c;
        t.f2.項目表示();
        EXPECT_EQ(t.f2.PageFirst(), expectedFirst[c]) << "c=" << c;
        EXPECT_EQ(t.f2.VisibleRows(), 5);
        // The lit row is the highlight's position within the page. For example, c=5 with a page
        // starting at 2 lights row 3. Only that row takes color 12; the others take 10, and every
        // row's text takes 11.
        const int lit = c - expectedFirst[c];
        for (int r = 0; r < 5; ++r) {
            EXPECT_EQ(t.view.rowText[r], QStringLiteral("こうほ%1").arg(expectedFirst[c] + r));
            EXPECT_EQ(t.view.rowBack[r], t.settings.color(r == lit ? 12 : 10)) << "c=" << c << " row " << r;
            EXPECT_EQ(t.view.rowFore[r], t.settings.color(11));
        }
    }
}

TEST(CandidateDisplay, HeightFollowsTheRowsAndWidthTheLongestText) {
    ChooserFixture t;
    const double h = ChooserFixture::kRowHeight;
    const struct {
        QStringList list;
        int rows;
        double width;
    } cases[] = {
        {{QStringLiteral("あ"), QStringLiteral("ぁ"), QStringLiteral("あい")}, 3, 1000},  // narrow texts: the minimum
        {{QStringLiteral("あ")}, 1, 1000},
        {texts(12), 5, 1033},  // 4 characters × 12 pt × 21.52, rounded
        {{QStringLiteral("あ"), QStringLiteral("おはようございますせんせい")}, 2, 3357},  // 13 characters
    };
    // One fixture serves every case. Each fill resets the count, so texts left over from an
    // earlier, longer list lie past it.
    for (const auto& c : cases) {
        fill(t.f2, c.list);
        t.f2.p変換項目カウンタ = 0;
        t.f2.項目表示();
        // Height is 100 plus one row height and 100 per row, with at most five rows: three texts
        // give 100 + 700 × 3 = 2200, and twelve texts give 100 + 700 × 5 = 3600.
        EXPECT_EQ(t.view.window.height, 100 + (h + 100) * c.rows) << c.list.join(u',').toStdString();
        // The width is never under 1000. For the 13-character text it is 13 × 12 × 21.52 =
        // 3357.12, rounded to 3357.
        EXPECT_EQ(t.view.window.width, c.width) << c.list.join(u',').toStdString();
        // All five row rectangles take the window width, including rows past the end of a short
        // list.
        for (int r = 0; r < 5; ++r) EXPECT_EQ(t.view.rowRect[r].width, c.width);
        // Row 1 starts one row step below the top margin: 100 + 700 = 800.
        EXPECT_EQ(t.view.rowRect[1].top, 100 + (h + 100));
    }
}

// A long text never widens the window past the board: it is cut with "…",
// and the window stays on the screen.
TEST(CandidateDisplay, LongTextsAreCutToTheBoardWidth) {
    const QString kana = QStringLiteral("あいうえおかきくけこ");
    // Repeats the ten kana in turn, so a text of any length can be built.
    auto run = [&kana](int n) {
        QString s;
        for (int i = 0; i < n; ++i) s += kana[i % 10];
        return s;
    };
    // 12 × 21.52 = 258.24 twips per character, the width factor the expectations below check
    // against.
    const double perChar = ChooserFixture::kFontPoints * 21.52;
    const struct {
        double clientWidth;
        int length;
        int shownLength;  // with the "…"
    } cases[] = {
        {14800, 20, 20},    // fits: 56 characters on this board
        {14800, 56, 56},
        {14800, 57, 56},
        {14800, 200, 56},
        {3000, 20, 10},     // a narrow board: 2800 twips hold 10
        {3000, 10, 10},
    };
    for (const auto& c : cases) {
        ChooserFixture t;
        // The client area is 200 narrower than the main window. The window must fit within
        // clientWidth - 200: 14600 / 258.24 = 56.5, so 56 characters fit, and 2800 / 258.24 =
        // 10.8, so 10 fit.
        t.board = {{0, 0, c.clientWidth + 200, 9000}, c.clientWidth, 8600, {0, 2000, 1000, 800}};
        const QString text = run(c.length);
        fill(t.f2, {QStringLiteral("あ"), text});
        t.f2.p変換項目カウンタ = 1;
        t.f2.項目表示();
        // Placement runs after the rows are drawn, so it works with the final, already cut width.
        t.f2.画面位置調整();
        const QString shown = t.view.rowText[1];
        EXPECT_EQ(shown.size(), c.shownLength) << c.length;
        if (c.length > c.shownLength) {
            // A cut text keeps one character fewer than the limit and adds the ellipsis: 57
            // characters become 55 plus "…", 56 in all.
            EXPECT_EQ(shown, text.left(c.shownLength - 1) + u'…');
        } else {
            EXPECT_EQ(shown, text);
        }
        EXPECT_LE(t.view.window.width, c.clientWidth - 200) << c.length;
        // For example, 10 shown characters give 10 × 258.24 = 2582.4, which rounds to 2582; any
        // text under four characters gets the 1000 minimum.
        EXPECT_EQ(t.view.window.width, std::max(1000.0, std::round(c.shownLength * perChar)));
        EXPECT_GE(t.view.window.left, 0);
        EXPECT_LE(t.view.window.right(), c.clientWidth);
        // Only the displayed row is shortened.
        EXPECT_EQ(t.f2.CandidateList[1], text) << "the choice itself is whole";
    }
}

TEST(CandidateDisplay, WindowSitsRightOfThePanelAndInsideTheMainWindow) {
    ChooserFixture t;
    fill(t.f2, {QStringLiteral("か"), QStringLiteral("が")});  // 1000 wide, 1500 high
    const struct {
        TwipRect main;
        TwipRect panel;
        double left, top;
    } cases[] = {
        {{0, 0, 15000, 9000}, {3000, 2000, 1000, 800}, 4001, 2001},
        {{500, 300, 15000, 9000}, {3000, 2000, 1000, 800}, 4501, 2301},
        {{0, 0, 15000, 9000}, {13500, 2000, 1000, 800}, 14800 - 1000 - 100, 2001},  // past the right edge
        {{0, 0, 15000, 9000}, {3000, 7500, 1000, 800}, 4001, 8600 - 1500 - 100},   // past the bottom
        {{-3000, 0, 2000, 9000}, {0, 100, 800, 800}, 0, 101},                      // never left of the screen
    };
    for (const auto& c : cases) {
        // The client area is the main window minus 200 in width and minus 400 in height.
        t.board = {c.main, c.main.width - 200, c.main.height - 400, c.panel};
        // The highlight counter is left at its start value of 0.
        t.f2.項目表示();
        t.f2.画面位置調整();
        // The window goes one twip right of the panel's right edge and one below its top, offset
        // by the main window's origin. With main at 0: 3000 + 1000 + 1 = 4001. With main at (500,
        // 300): 4501 and 2301. The right clamp gives 14800 - 1000 - 100 = 13700. The bottom clamp
        // gives 8600 - 1500 - 100 = 7000. The last case would land at -2199 and is clamped to 0.
        EXPECT_EQ(t.view.window.left, c.left);
        EXPECT_EQ(t.view.window.top, c.top);
    }
}

TEST(Chooser, AutomaticScanDoublesOnlyTheFirstStepWithPauseOnAxisChange) {
    for (bool pause : {true, false}) {
        ChooserFixture t;
        t.settings.OperationMode = operationMode::RemoteScan;
        t.settings.PauseOnAxisChange = pause;
        t.press(2, 4500);
        // The first cue at 0 lights text 0, and each later step advances with wrap. With the
        // pause, four cues light 0,1,2,0, so 0 is picked. Without it, five cues light 0,1,2,0,1,
        // so 1 is picked. The switch-2 press at 4500 takes whatever is lit then.
        const auto picked = t.f2.choose(texts(3));
        const std::vector<std::int64_t> expected =
            pause ? std::vector<std::int64_t>{0, 2000, 3000, 4000} : std::vector<std::int64_t>{0, 1000, 2000, 3000, 4000};
        EXPECT_EQ(t.cues.listStepTimes, expected) << "pause " << pause;
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(*picked, pause ? 0 : 1);  // three texts: the highlight has wrapped
        EXPECT_EQ(t.f2.p変換項目カウンタ, *picked);
        EXPECT_EQ(t.cues.log.back(), QStringLiteral("Select:"));
        EXPECT_FALSE(t.view.visible);
        // The scan timer is off once chosen: after the switch's release nothing more happens.
        const int steps = t.cues.count(QStringLiteral("ListStep:"));
        // Yields until no virtual event is left. The exception shows the queue ran dry, and the
        // unchanged count shows no step fired after the pick.
        EXPECT_THROW(for (;;) t.rt.yield(), VirtualTimeExhausted);
        EXPECT_EQ(t.cues.count(QStringLiteral("ListStep:")), steps);
    }
}

TEST(Chooser, SwitchTwoStepsAndWrapsSwitchOnePicks) {
    for (int mode : {2, 3, 4}) {
        ChooserFixture t;
        t.settings.OperationMode = mode;
        // Three presses of switch 2 at 100, 200 and 300, then switch 1 at 400. After the opening
        // cue on text 0, the steps go 1, 2 and wrap to 0.
        t.pickAfterSteps(3);
        const auto picked = t.f2.choose(texts(3));
        ASSERT_TRUE(picked.has_value());
        EXPECT_EQ(*picked, 0) << "mode " << mode;
        EXPECT_EQ(t.cues.log, QStringList({"ListStep:こうほ0", "ListStep:こうほ1", "ListStep:こうほ2",
                                            "ListStep:こうほ0", "Select:"}));
    }
    ChooserFixture t;
    // Two steps over seven texts move 0 → 1 → 2, and 2 is picked.
    t.pickAfterSteps(2);
    EXPECT_EQ(t.f2.choose(texts(7)), 2);
}

TEST(Chooser, SwitchHeldWhenTheWaitBeginsCountsOnlyAfterRelease) {
    ChooserFixture t;
    t.switches.LeftButtonDown = true;  // still down from the panel choice
    // The button held from before the wait is released at 300. That release counts as nothing, so
    // the press at 400 steps to 1 and the press at 600 picks 1.
    t.rt.at(300, [&] { t.switches.LeftButtonDown = false; });
    t.press(2, 400);
    t.press(1, 600);
    EXPECT_EQ(t.f2.choose(texts(4)), 1);
}

TEST(Chooser, MouseRowsHighlightOrPickAndTheBackgroundStepsOrPicks) {
    ChooserFixture t;
    t.settings.OperationMode = operationMode::MouseDirect;
    // Right on row 2 highlights without picking; right on the background steps;
    // left on the background picks what is highlighted.
    t.rt.at(100, [&] { t.f2.mouseDown(2, MouseButton::Right); });
    t.rt.at(150, [&] {
        EXPECT_TRUE(t.switches.RightButtonDown);
        t.f2.mouseUp(2, MouseButton::Right);
        EXPECT_EQ(t.f2.p変換項目カウンタ, 2);
        EXPECT_TRUE(t.f2.waiting());
    });
    // Row -1 is the background: a right press there steps from 2 to 3.
    t.rt.at(200, [&] { t.f2.mouseDown(-1, MouseButton::Right); });
    t.rt.at(300, [&] { t.f2.mouseDown(-1, MouseButton::Left); });
    EXPECT_EQ(t.f2.choose(texts(7)), 3);
    EXPECT_TRUE(t.switches.LeftButtonDown);
    // The three cues are the opening one, the highlight of row 2, and the background step.
    EXPECT_EQ(t.cues.count(QStringLiteral("ListStep:")), 3);
    // rowBack is indexed by visible row, so the candidate index is shifted by the page start.
    EXPECT_EQ(t.view.rowBack[3 - t.f2.PageFirst()], t.settings.color(12));

    // Left on a row picks that row; the background step wraps from the last text.
    ChooserFixture u;
    u.settings.OperationMode = operationMode::MouseDirect;
    // Row 4 is the last of five texts, so the background step at 200 wraps the highlight to 0.
    u.rt.at(100, [&] { u.f2.mouseDown(4, MouseButton::Right); });
    u.rt.at(200, [&] { u.f2.mouseDown(-1, MouseButton::Right); });
    u.rt.at(250, [&] { EXPECT_EQ(u.f2.p変換項目カウンタ, 0); });
    // A left press on a row picks that row, not the highlighted one.
    u.rt.at(300, [&] { u.f2.mouseDown(1, MouseButton::Left); });
    EXPECT_EQ(u.f2.choose(texts(5)), 1);

    // In other modes a press only marks the button for the switch reading.
    ChooserFixture v;
    v.f2.mouseDown(0, MouseButton::Left);
    EXPECT_TRUE(v.switches.LeftButtonDown);
    v.f2.mouseUp(0, MouseButton::Left);
    // A click between two reads still counts as one press, then the button is up.
    v.settings.UseJoystickSwitch = false;
    // The press is latched, so it is read even though the button went up before the read. The read
    // then clears the button state.
    v.switches.PollSwitches();
    EXPECT_TRUE(v.switches.Switch1Pressed);
    EXPECT_FALSE(v.switches.LeftButtonDown);
}

TEST(Chooser, EmptyListSoundsNoCandidateAndReturnsAtOnce) {
    ChooserFixture t;
    t.f2.CandidateList[0] = QStringLiteral("のこる");
    // A count of 0 with a leftover text at position 0 shows that only the count decides emptiness.
    // The call must leave the list, the index and the view as they were, and must never yield.
    t.f2.p変換項目数 = 0;
    int index = 42;
    EXPECT_FALSE(t.f2.変換選択(index));
    EXPECT_EQ(index, 42);
    EXPECT_EQ(t.cues.log, QStringList{"NoCandidate"});
    EXPECT_EQ(t.rt.yields(), 0);
    EXPECT_EQ(t.f2.CandidateList[0], QStringLiteral("のこる"));
    EXPECT_EQ(t.view.shows, 0);
}

TEST(Chooser, ClosingEndsTheWaitWithoutAChoice) {
    ChooserFixture t;
    t.settings.OperationMode = operationMode::XYScan;
    // The window is closed in the middle of the automatic scan, before any pick.
    t.rt.at(2500, [&] { t.f2.Unload(); });
    fill(t.f2, texts(3));
    // A stale entry well past the three texts, to check that the wait clears it.
    t.f2.CandidateList[50] = QStringLiteral("ふるい");
    int index = 42;
    EXPECT_FALSE(t.f2.変換選択(index));
    EXPECT_EQ(index, 42);
    EXPECT_TRUE(t.f2.CandidateList[50].isEmpty());  // positions past the list are cleared
    EXPECT_EQ(t.cues.count(QStringLiteral("Select:")), 0);
    EXPECT_THROW(t.rt.yield(), VirtualTimeExhausted);  // the scan timer stopped too
}

TEST(Chooser, KeyboardOutputParksTheWindowInsteadOfShowingIt) {
    for (int out : {3, 4}) {
        ChooserFixture t;
        t.settings.VoiceOutput = out;
        // The window is shown once before the wait; the choice itself must not show it again.
        t.f2.ShowParked();
        EXPECT_EQ(t.view.shows, 1);
        // During the wait the window sits beside the panel, at 4001 as in the placement test.
        t.rt.at(50, [&] { EXPECT_EQ(t.view.window.left, 4001); });  // on the screen while waiting
        t.pickAfterSteps(1);
        EXPECT_EQ(t.f2.choose(texts(2)), 1);
        EXPECT_EQ(t.view.shows, 1);
        EXPECT_TRUE(t.view.visible);
        // After the pick the window stays visible but moves off screen, its own size plus 100 up
        // and to the left.
        EXPECT_EQ(t.view.window.left, -t.view.window.width - 100);
        EXPECT_EQ(t.view.window.top, -t.view.window.height - 100);
    }
}

TEST(Chooser, AutomaticScanTakesTheFirstStepExtraAndPausesAfterItsPasses) {
    ChooserFixture t;
    t.settings.OperationMode = operationMode::XYScan;
    t.settings.options.FirstStepExtra = 500;
    t.settings.options.ScanLoopsBeforePause = 2;
    bool pausedAt10s = false;
    std::array<Rgb, 5> rowsAt10s{};
    // At 10000, well after the last step at 6500 and before the wake at 12000, the test records
    // the pause and every row's background.
    t.rt.at(10000, [&] {
        pausedAt10s = t.f2.paused();
        for (int r = 0; r < 5; ++r) rowsAt10s[static_cast<size_t>(r)] = t.view.rowBack[r];
    });
    t.press(2, 12000);  // wakes the scan on the first candidate
    t.press(1, 13700);  // picks the second one, lit at 13500
    // 13500 is the wake press at 12000 plus the long first step of 1500. That lights the second
    // text, which switch 1 then picks at 13700.
    const auto picked = t.f2.choose(texts(3));
    // Two passes over three candidates: the first step after 1500, then 1000 each; the
    // press at 12000 lights the first one again and the first step is long again.
    EXPECT_EQ(t.cues.listStepTimes, (std::vector<std::int64_t>{0, 1500, 2500, 3500, 4500, 5500, 6500, 13500}));
    EXPECT_TRUE(pausedAt10s);
    for (const Rgb& c : rowsAt10s) EXPECT_EQ(c, t.settings.color(10));  // no row lit
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(*picked, 1);
}
