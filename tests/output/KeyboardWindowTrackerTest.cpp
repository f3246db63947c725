// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/KeyboardMode.h"
#include "output/KeyboardWindowTracker.h"

#include "core/VirtualRuntime.h"
#include "tests/fakes/RecordingKeySink.h"

#include <gtest/gtest.h>

using namespace vekora;

TEST(BoardPlacementTest, PlacesTheBoardNextToTheForegroundWindow) {
    struct Case {
        const char* what;
        PixelRect fg;
        int boardW, boardH;
        PixelPoint expected;
    } cases[] = {
        // Room below: at the screen's bottom edge, clear of whatever opens under the
        // window's text cursor; the clamp pulls a screen-wide board to the left edge.
        {"800x400 below, clamped", {100, 50, 800, 400}, 1024, 200, {0, 568}},
        // No room below (650 ≥ 568), above (200 ≥ 50), left or right: bottom left.
        {"800x600 bottom left", {100, 50, 800, 600}, 1024, 200, {0, 568}},
        {"below, unclamped", {100, 50, 400, 300}, 300, 200, {100, 568}},
        {"below, just room", {100, 50, 400, 517}, 300, 200, {100, 568}},
        {"above, at the top edge", {100, 400, 400, 300}, 300, 200, {100, 0}},
        {"left, at the left edge", {400, 100, 300, 600}, 300, 200, {0, 100}},
        {"right, at the right edge", {10, 100, 300, 600}, 300, 200, {724, 100}},
        {"off-screen window, clamped", {-500, -300, 200, 100}, 300, 200, {0, 568}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(placeBoardNextTo(c.fg, 1024, 768, c.boardW, c.boardH), c.expected) << c.what;
}

namespace {

class FakeWindowSystem : public WindowSystem {
public:
    std::optional<ForegroundWindow> fg;
    std::vector<quint64> keptAbove;
    std::optional<ForegroundWindow> foreground() override { return fg; }
    void keepAbove(quint64 w) override { keptAbove.push_back(w); }
    int screenWidth() override { return 1024; }
    int screenHeight() override { return 768; }
};

class FakeWindows : public KeyboardWindows, public NoActivateWindows {
public:
    PixelRect board{0, 0, 1024, 200};
    std::vector<PixelPoint> moves;
    QStringList calls;
    bool isOwnWindow(quint64 h) override { return h >= 1 && h <= 3; }
    PixelRect boardFrame() override { return board; }
    void moveBoard(int l, int t) override {
        moves.push_back({l, t});
        board.left = l;
        board.top = t;
    }
    void SubclassNoActivate(OwnWindow w) override { calls << QStringLiteral("sub%1").arg(int(w)); }
    void RestoreWindowProc(OwnWindow w) override { calls << QStringLiteral("restore%1").arg(int(w)); }
};

}  // namespace

TEST(WindowTrackerTest, FollowsANormalForegroundWindowOnly) {
    FakeWindowSystem ws;
    FakeWindows wins;
    KeyboardWindowTracker t(ws, wins);

    ws.fg = ForegroundWindow{42, true, {100, 50, 800, 400}};
    t.tick();
    EXPECT_EQ(ws.keptAbove, std::vector<quint64>{42});
    ASSERT_EQ(wins.moves.size(), 1u);
    EXPECT_EQ(wins.moves[0], (PixelPoint{0, 568}));

    // Same window, same place: no second raise and no move.
    t.tick();
    EXPECT_EQ(ws.keptAbove.size(), 1u);
    EXPECT_EQ(wins.moves.size(), 1u);

    // Maximized or minimized: the board stays where it is.
    ws.fg = ForegroundWindow{43, false, {0, 0, 1024, 768}};
    t.tick();
    EXPECT_EQ(wins.moves.size(), 1u);
    EXPECT_EQ(ws.keptAbove.back(), 43u);

    // One of our own windows in front (a click on the board): nothing moves.
    ws.fg = ForegroundWindow{2, true, {300, 300, 100, 100}};
    t.tick();
    EXPECT_EQ(wins.moves.size(), 1u);
    EXPECT_EQ(ws.keptAbove.back(), 43u);

    // No active window at all.
    ws.fg.reset();
    t.tick();
    EXPECT_EQ(wins.moves.size(), 1u);
    EXPECT_EQ(t.LastForeground, 0u);
}

TEST(KeyboardModeTest, SetupArmsTimer4AndTeardownRestoresTheWindows) {
    VirtualRuntime rt;
    FakeWindowSystem ws;
    FakeWindows wins;
    KeyboardWindowTracker tracker(ws, wins);
    test::RecordingKeySink sink;
    class Box : public ImeProbeBox {
    public:
        void clearAndFocus() override {}
        QString text() override { return QStringLiteral("?"); }
        void restoreFocus() override {}
    } box;
    ImeControl ime(rt, sink, box);
    auto timer4 = rt.createTimer();
    KeyboardMode mode(*timer4, tracker, wins, ime);

    mode.ソフトボード画面設定();
    EXPECT_EQ(timer4->interval(), 500);
    EXPECT_EQ(wins.calls, (QStringList{"sub0", "sub1", "sub2"}));

    // Timer4 moves the board on its next tick.
    ws.fg = ForegroundWindow{42, true, {100, 50, 800, 400}};
    rt.at(rt.nowMs() + 500, [] {});
    rt.yield();
    EXPECT_EQ(wins.moves.size(), 1u);

    mode.ソフトボード画面設定3();
    EXPECT_EQ(wins.calls.mid(3), (QStringList{"restore0", "restore1", "restore2"}));
    EXPECT_EQ(timer4->interval(), 0);
}
