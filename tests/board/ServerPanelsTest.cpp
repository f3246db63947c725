// SPDX-License-Identifier: GPL-3.0-or-later
// The panels drawn by the X server, on a real Xvfb. What the display shows must
// be exactly what Qt paints for the same panels, through the colour changes of a
// scan, and what stands over the panels (a picture, the paused notice) must
// still show above them and let a press through to the panel beneath.
#include "board/ui/MainWindow.h"
#include "board/ui/PanelLabel.h"
#include "core/Twips.h"
#include "platform/X11PanelCanvas.h"
#include "tests/board/PanelSetUp.h"
#include "tests/fakes/RecordingWindowEvents.h"
#include "tests/fakes/TestApplication.h"
#include "tests/fakes/XvfbDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef Bool

using namespace vekora;

namespace {

// One Xvfb for the test process, up before the application connects to it and
// down after the application has gone (environments end in reverse order).
class XvfbEnvironment final : public ::testing::Environment {
public:
    bool start() {
        if (!x_ && !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            x_ = std::make_unique<test::XvfbDisplay>(QStringLiteral("1280x1024x24"));
        return x_ && !x_->display().isEmpty();
    }
    void TearDown() override { x_.reset(); }
    QString display() const { return x_ ? x_->display() : QString(); }

private:
    std::unique_ptr<test::XvfbDisplay> x_;
};

XvfbEnvironment* xvfb() {
    static XvfbEnvironment* const environment =
        static_cast<XvfbEnvironment*>(::testing::AddGlobalTestEnvironment(new XvfbEnvironment));
    return environment;
}

// The application on the Xvfb, drawing through xcb.
bool onDisplay() {
    if (!xvfb()->start()) return false;
    qputenv("DISPLAY", xvfb()->display().toUtf8());
    qputenv("QT_QPA_PLATFORM", "xcb");
    test::application();
    return true;
}

// The display's pixels where the widget is.
QImage onScreen(const QWidget& w) {
    const QPoint at = w.mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, at.x(), at.y(), w.width(), w.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Runs the application until the condition holds or five seconds have passed.
// The server draws without telling the application: the check is made again at
// every event and at least every 10 ms.
template <typename F>
bool waitUntil(F condition) {
    QDeadlineTimer deadline(5000);
    QTimer tick;
    tick.start(10);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Kept pixels go up through shared memory or, where the server shares none, the socket.
class ServerPanelsLook : public ::testing::TestWithParam<bool> {};

TEST_P(ServerPanelsLook, ExactlyAsQtPaintsThemThroughCaptionAndColourChanges) {
    if (!onDisplay()) GTEST_SKIP() << "no Xvfb";
    const std::unique_ptr<X11PanelCanvas> canvas = X11PanelCanvas::create(GetParam());
    ASSERT_NE(canvas, nullptr) << "a 24-bit Xvfb must take panels drawn by the server";
    QWidget host(nullptr, Qt::Window | Qt::FramelessWindowHint);
    host.setGeometry(0, 0, 600, 300);
    PanelLabel server(&host, canvas.get());
    PanelLabel painted(&host);
    server.move(10, 10);
    painted.move(300, 10);
    host.show();
    for (const test::PanelCase& c : test::panelCases()) {
        const std::string name = c.caption.toStdString();
        for (PanelLabel* l : {&server, &painted}) test::setUpPanel(*l, c.caption, c.pixels, c.align, c.size);
        for (const QColor& back : test::scanBackgrounds()) {
            for (PanelLabel* l : {&server, &painted}) l->setColours(back, Qt::black);
            // Painted by Qt first, so the comparison is with the new colours.
            ASSERT_TRUE(waitUntil([&] { return onScreen(painted).pixelColor(0, 0) == back; })) << name;
            ASSERT_TRUE(waitUntil([&] { return onScreen(server) == onScreen(painted); }))
                << name << " on " << back.name().toStdString();
        }
        // A new caption, size and ink are drawn anew.
        for (PanelLabel* l : {&server, &painted}) {
            l->setText(c.caption + u"か"_qs);
            l->resize(c.size + QSize(20, 10));
            l->setColours(test::kNormal, Qt::darkGreen);
        }
        ASSERT_TRUE(waitUntil([&] { return onScreen(painted).pixelColor(0, 0) == test::kNormal; })) << name;
        ASSERT_TRUE(waitUntil([&] { return onScreen(server) == onScreen(painted); })) << name << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Kept, ServerPanelsLook, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Shared" : "Socket"; });

// Both boards set up alike, as the board sets its window.
void setUpBoard(MainWindow& w, const QPoint& at) {
    w.setMaximized(false);
    w.setBackground({200, 200, 255});
    // Twelve panels of 120 by 100 pixels, three rows of four.
    for (int i = 0; i < 12; ++i) {
        const TwipRect r{(5 + (i % 4) * 125) * kTwipsPerPixel, (60 + (i / 4) * 105) * kTwipsPerPixel,
                         120 * kTwipsPerPixel, 100 * kTwipsPerPixel};
        w.setPanel(i, r, i == 0 ? u"s1"_qs : QString(QChar(0x3042 + 2 * i)), i == 0 ? 12 : 36, {255, 255, 192},
                   {0, 0, 0});
    }
    // A picture over the lower part of the first panel.
    w.setPicture(u's', 1, TwipRect{25 * kTwipsPerPixel, 85 * kTwipsPerPixel, 80 * kTwipsPerPixel, 70 * kTwipsPerPixel});
    w.move(at);
    w.showWindow();
}

TEST(ServerPanels, WhatStandsOverThePanelsShowsAboveThemAndLetsPressesThrough) {
    if (!onDisplay()) GTEST_SKIP() << "no Xvfb";
    const std::unique_ptr<X11PanelCanvas> canvas = X11PanelCanvas::create();
    ASSERT_NE(canvas, nullptr);
    MainWindow server(canvas.get());
    MainWindow painted;
    setUpBoard(server, {0, 0});
    setUpBoard(painted, {600, 0});
    test::RecordingWindowEvents events;
    server.setEvents(&events);
    painted.setEvents(&events);

    // A scan step: the first row highlighted, the picture's panel among them.
    for (int i = 0; i < 4; ++i)
        for (MainWindow* w : {&server, &painted}) w->setPanelColor(i, {255, 0, 0});
    for (MainWindow* w : {&server, &painted}) w->showScanPaused(true);
    // Inside the notice's border, clear of its text (the notice may be wider than this small window).
    const QPoint notice = (painted.pausedNotice()->geometry() & painted.rect()).topLeft() + QPoint(8, 8);
    ASSERT_TRUE(waitUntil([&] { return onScreen(painted).pixelColor(notice) == QColor(0xff, 0xff, 0xe0); }));
    EXPECT_TRUE(waitUntil([&] { return onScreen(server) == onScreen(painted); }));
    const QImage shown = onScreen(server);
    EXPECT_EQ(shown.pixelColor(notice), QColor(0xff, 0xff, 0xe0)) << "the notice must stand above the panels";
    EXPECT_EQ(shown.pixelColor(10, 65), QColor(255, 0, 0));

    // A press on the notice is a press on the panel beneath it, on both boards.
    Display* d = XOpenDisplay(xvfb()->display().toUtf8().constData());
    ASSERT_NE(d, nullptr);
    int beneath = -1;
    for (int i = 0; i < 12; ++i)
        if (painted.panel(i)->geometry().contains(notice)) beneath = i;
    ASSERT_GE(beneath, 0) << "the notice must lie over a panel";
    for (MainWindow* w : {&painted, &server}) {
        events.clicked.clear();
        const QPoint at = w->mapToGlobal(notice);
        XTestFakeMotionEvent(d, -1, at.x(), at.y(), 0);
        XTestFakeButtonEvent(d, 1, True, 0);
        XTestFakeButtonEvent(d, 1, False, 0);
        XFlush(d);
        EXPECT_TRUE(waitUntil([&] { return !events.clicked.isEmpty(); }));
        EXPECT_EQ(events.clicked.value(0, -1), beneath) << (w == &server ? "drawn by the server" : "painted by Qt");
    }
    XCloseDisplay(d);
}

}  // namespace
