// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer's own events over the board's window, as dwelling sees them, and
// the progress bar that fills over a panel without repainting any panel.
#include "board/ui/DwellPointer.h"
#include "board/ui/MainWindow.h"
#include "core/Modes.h"
#include "core/VirtualRuntime.h"
#include "tests/fakes/RecordingCues.h"
#include "tests/fakes/TestApplication.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <map>

using namespace vekora;

namespace {

// Counts paint events per widget.
class PaintLog : public QObject {
public:
    std::map<const QObject*, int> paints;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints[o];
        return false;
    }
};

struct Targets : DwellTargets {
    DwellPointer* pointer = nullptr;
    QList<DwellTarget> chosen;
    bool choosable(const DwellTarget&) override { return true; }
    void choose(const DwellTarget& t) override { chosen << t; }
    void showProgress(const DwellTarget& t, double f) override {
        pointer->showProgress(t, f, QColor(100, 100, 250), Qt::white, Qt::black);
    }
    void hideProgress() override { pointer->hideProgress(); }
    void restChanged(bool) override {}
};

void moveOver(QWidget* w, QPoint at) {
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

class DwellPointerTest : public ::testing::Test {
protected:
    DwellPointerTest() {
        settings.OperationMode = operationMode::MouseDirect;
        settings.options.DwellTime = 1000;
        settings.options.DwellLockOn = 200;
        targets.pointer = &pointer;
        window.setMaximized(false);
        for (int i = 0; i < 60; ++i) {
            const double c = i / 6, r = i % 6;
            window.setPanel(i, {c * 700 + 20, 1500 + r * 800 + 20, 660, 760}, QStringLiteral("か"), 20,
                            {255, 255, 255}, {0, 0, 0});
            pointer.addTarget(window.panel(i), {DwellPlace::Panel, i});
        }
        window.setTextLineGeometry({10, 250, 6000, 1200}, 20);
        pointer.addTarget(window.textLine(), {DwellPlace::TextLine, 0});
        pointer.addWindow(&window);
        window.showWindow();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    void runUntil(std::int64_t t) {
        bool done = false;
        rt.at(t, [&done] { done = true; });
        while (!done) rt.yield();
    }

    QApplication& app = test::application();  // before the first widget
    VirtualRuntime rt;
    Settings settings;
    test::RecordingCues cues;
    Targets targets;
    DwellSelector selector{rt, settings, cues, targets};
    DwellPointer pointer{selector};
    MainWindow window;
};

TEST_F(DwellPointerTest, ThePointerOverAPanelChoosesItAndTheBarFillsWithoutRepaintingAnyPanel) {
    QWidget* panel = window.panel(7);
    moveOver(panel, {30, 30});
    PaintLog log;
    for (int i = 0; i < 60; ++i) window.panel(i)->installEventFilter(&log);
    runUntil(600);
    DwellIndicator* bar = pointer.indicator();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Half full, along the bottom of the panel and inside it.
    EXPECT_TRUE(panel->geometry().contains(bar->geometry()));
    EXPECT_GT(bar->geometry().top(), panel->geometry().center().y());
    EXPECT_NEAR(bar->filledPixels(), (bar->width() - 4) / 2, 3);
    runUntil(950);
    QCoreApplication::processEvents();
    for (const auto& [w, n] : log.paints)
        EXPECT_EQ(n, 0) << "panel " << w->property("vekoraPanel").toInt() << " repainted " << n << " times while the bar filled";
    runUntil(1100);
    EXPECT_EQ(targets.chosen, (QList<DwellTarget>{{DwellPlace::Panel, 7}}));
    EXPECT_FALSE(bar->isVisible());
    // Once the bar is gone, its panel shows again where it stood, and no other.
    QCoreApplication::processEvents();
    for (const auto& [w, n] : log.paints) EXPECT_EQ(n, w == panel ? 1 : 0) << w->property("vekoraPanel").toInt();
}

TEST_F(DwellPointerTest, TheTextLineAndTheGapsBetweenPanelsAreToldApart) {
    // Between two panels, on the window itself: nothing dwells there, and no timer runs.
    const QPoint gap = window.panel(0)->geometry().bottomRight() + QPoint(1, 1);
    moveOver(&window, gap);
    EXPECT_FALSE(selector.timerRunning());
    // Over the text line's viewport (a child of the registered line).
    moveOver(static_cast<QAbstractScrollArea*>(window.textLine())->viewport(), {20, 10});
    EXPECT_TRUE(selector.timerRunning());
    runUntil(2000);
    EXPECT_TRUE(selector.resting());
    EXPECT_TRUE(targets.chosen.isEmpty());
}

}  // namespace
