// SPDX-License-Identifier: GPL-3.0-or-later
// The board's window as the display sees it: the set-up's show, hide and show
// again within one turn must leave it shown without ever unmapping it, while a
// hide on its own still hides.
#include "board/ui/MainWindow.h"
#include "tests/fakes/RecordingWindowEvents.h"
#include "tests/fakes/TestApplication.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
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

// The settings keypad is modal and typeable: while it is up, panels and switch
// presses on the board do nothing; the keyboard's digits and Escape reach it
// wherever the focus is (the board never takes the focus).
TEST(MainWindow, TheKeypadTakesTheKeyboardAndTheBoardBeneathTakesNoPress) {
    test::application();
    MainWindow window;
    window.setMaximized(false);
    window.showWindow();
    window.setPanel(0, {0, 0, 1000, 1000}, QStringLiteral("あ"), 12, {255, 255, 255}, {0, 0, 0});
    test::RecordingWindowEvents events;
    window.setEvents(&events);
    window.codePad()->setEvents(&events);
    const QList<int>& clicked = events.clicked;
    QWidget* panel = window.panel(0);
    auto click = [&] {
        const QPointF at(5, 5);
        QMouseEvent down(QEvent::MouseButtonPress, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, at, panel->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(panel, &down);
        QCoreApplication::sendEvent(panel, &up);
    };
    click();
    EXPECT_EQ(clicked, QList<int>{0});
    EXPECT_EQ(events.mouseButtons, 2);

    window.codePad()->showCentred();
    click();
    EXPECT_EQ(clicked, QList<int>{0}) << "a panel beside the keypad was taken";
    EXPECT_EQ(events.mouseButtons, 2) << "a switch press reached the board beneath the keypad";
    ASSERT_EQ(QWidget::keyboardGrabber(), window.codePad());
    for (int key : {Qt::Key_4, Qt::Key_0, Qt::Key_Escape}) {
        QKeyEvent k(QEvent::KeyPress, key, key == Qt::Key_0 ? Qt::KeypadModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(QWidget::keyboardGrabber(), &k);
    }
    EXPECT_EQ(events.typed, (QList<int>{4, 0}));
    EXPECT_EQ(events.cancels, 1);

    window.codePad()->hide();
    EXPECT_EQ(QWidget::keyboardGrabber(), nullptr);
    click();
    EXPECT_EQ(clicked, (QList<int>{0, 0}));
}
