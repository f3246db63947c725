// The board's window as the display sees it: the set-up's show, hide and show
// again within one turn must leave it shown without ever unmapping it, while a
// hide on its own still hides.
#include "board/BoardGeometry.h"
#include "board/ui/MainWindow.h"
#include "core/Twips.h"
#include "tests/fakes/TestApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegion>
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

namespace {

using Rects = std::array<QRect, 60>;

// Ten columns of six panels of w by h, `gap` pixels apart (negative: overlapping).
Rects grid(int w, int h, int gap) {
    Rects r;
    for (int i = 0; i < 60; ++i) r[static_cast<size_t>(i)] = QRect(20 + (i / 6) * (w + gap), 300 + (i % 6) * (h + gap), w, h);
    return r;
}

// How many rectangles the display is sent when these panels' cells are repainted.
int rectanglesFor(const Rects& cells, std::initializer_list<int> panels) {
    QRegion r;
    for (int i : panels) r += cells[static_cast<size_t>(i)];
    return r.rectCount();
}

Rects boardPixels(double widthTwips, double heightTwips) {
    PanelCaptions captions;
    captions.fill(QStringLiteral("あ"));
    const BoardGeometry g = computeBoardGeometry(widthTwips, heightTwips, captions);
    Rects r;
    for (size_t i = 0; i < r.size(); ++i) {
        const TwipRect& t = g.panels[i].rect;
        r[i] = QRect(twipsToPixels(t.left), twipsToPixels(t.top), twipsToPixels(t.width), twipsToPixels(t.height));
    }
    return r;
}

}  // namespace

TEST(MainWindow, PanelsRecolouredTogetherAreRepaintedAsOneRectangle) {
    struct Case {
        const char* name;
        Rects panels;
    };
    const Case cases[] = {
        {"three-pixel gaps", grid(120, 130, 3)},
        {"one-pixel gaps", grid(120, 130, 1)},
        {"touching", grid(120, 130, 0)},
        {"the board, normal window", boardPixels(kMainWindowNormalWidth, kMainWindowNormalHeight)},
        {"the board, 1280 by 1024", boardPixels(pixelsToTwips(1280), pixelsToTwips(1024))},
        {"the board, 1366 by 768", boardPixels(pixelsToTwips(1366), pixelsToTwips(768))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rects cells = MainWindow::panelCells(c.panels);
        QRegion all;
        for (size_t i = 0; i < cells.size(); ++i) {
            EXPECT_TRUE(cells[i].contains(c.panels[i])) << "panel " << i;
            // A cell never reaches into another panel, so recolouring one never
            // repaints its neighbours.
            for (size_t j = 0; j < cells.size(); ++j) {
                if (j == i) continue;
                EXPECT_FALSE(cells[i].intersects(c.panels[j])) << "cell " << i << ", panel " << j;
            }
            all += cells[i];
        }
        EXPECT_EQ(all.rectCount(), 1) << "the whole board";
        EXPECT_EQ(rectanglesFor(cells, {12, 13, 14, 15, 16, 17}), 1) << "a column";
        EXPECT_EQ(rectanglesFor(cells, {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29}), 1) << "two columns side by side";
        EXPECT_EQ(rectanglesFor(cells, {33, 34}), 1) << "a step down a column";
        EXPECT_EQ(rectanglesFor(cells, {0, 54}), 2) << "panels far apart stay apart";
    }
}

TEST(MainWindow, OverlappingPanelsKeepTheirOwnRectanglesAsCells) {
    const Rects panels = grid(120, 130, -2);
    EXPECT_EQ(MainWindow::panelCells(panels), panels);
}
