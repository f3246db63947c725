// The board's window as the display sees it: the set-up's show, hide and show
// again within one turn must leave it shown without ever unmapping it, while a
// hide on its own still hides.
#include "board/ui/MainWindow.h"
#include "tests/fakes/TestApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

using namespace vekora;

namespace {

// Counts the window's hide and show events: each is a change the display sees.
class VisibilityLog : public QObject {
public:
    int hides = 0;
    int shows = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Hide) ++hides;
        if (e->type() == QEvent::Show) ++shows;
        return false;
    }
};

void drainEvents() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

struct Fixture {
    MainWindow window;
    VisibilityLog log;
    explicit Fixture(bool maximized) {
        window.setMaximized(maximized);
        window.installEventFilter(&log);
    }
};

}  // namespace

TEST(MainWindow, ShowHideShowInOneTurnNeverHidesTheWindow) {
    test::application();
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "full screen" : "normal");
        Fixture f(maximized);
        f.window.showWindow();
        f.window.showWindow();
        f.window.hideWindow();
        EXPECT_FALSE(f.window.isWindowVisible());  // to the board, hidden at once
        f.window.showWindow();
        EXPECT_TRUE(f.window.isWindowVisible());
        drainEvents();
        EXPECT_TRUE(f.window.isVisible());
        EXPECT_EQ(f.log.hides, 0);
        EXPECT_EQ(f.log.shows, 1);
    }
}

TEST(MainWindow, AHideThatNoShowFollowsHidesTheWindow) {
    test::application();
    // Right after a show: hidden by the end of the turn.
    {
        Fixture f(true);
        f.window.showWindow();
        f.window.hideWindow();
        EXPECT_FALSE(f.window.isWindowVisible());
        drainEvents();
        EXPECT_FALSE(f.window.isVisible());
        EXPECT_EQ(f.log.hides, 1);
        // A later show maps it again.
        f.window.showWindow();
        drainEvents();
        EXPECT_TRUE(f.window.isVisible());
    }
    // Long after a show (the board closing): hidden at once.
    {
        Fixture f(true);
        f.window.showWindow();
        drainEvents();
        f.window.hideWindow();
        EXPECT_FALSE(f.window.isVisible());
        EXPECT_EQ(f.log.hides, 1);
    }
}
