// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/ui/CandidateWidget.h"
#include "core/Modes.h"

#include "core/VirtualRuntime.h"
#include "tests/fakes/RecordingCues.h"
#include "tests/fakes/TestApplication.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace vekora;

namespace {

// The shared application must exist before any widget is made.
QApplication& app() { return test::application(); }

void click(QWidget* w, QEvent::Type type, Qt::MouseButton b) {
    const QPointF p(2, 2);
    // The button state holds b only on a press, so a release reports no button held.
    QMouseEvent e(type, p, w->mapToGlobal(p), b, type == QEvent::MouseButtonPress ? b : Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Members are built in declaration order, so the application comes first and f2 comes last, since
// f2 takes references to the runtime, settings, cues, switches and widget. Its placement lambda
// reads board when called, not when captured.
struct Fixture {
    QApplication& application = app();  // before any widget
    VirtualRuntime rt;
    Settings settings;
    test::RecordingCues cues;
    SwitchPolling switches{rt, settings, cues, nullptr};
    CandidateWidget widget;
    BoardPlacement board{{0, 0, 15000, 9000}, 14800, 8600, {3000, 2000, 1000, 800}};
    CandidateWindow f2{rt, settings, cues, switches, widget, [this] { return board; }};
};

}  // namespace

TEST(CandidateWidget, BorderlessTopmostWindowWithSixColouredRows) {
    Fixture t;
    t.widget.setChooser(&t.f2);
    // As the checks below show, this gives a 12 pt font and rows 600 twips high.
    t.f2.Load(12, 600);
    const Qt::WindowFlags flags = t.widget.windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);  // the board's dialog: no taskbar entry, never hidden by KWin
    EXPECT_EQ(t.widget.windowTitle(), QStringLiteral("変換"));
    EXPECT_EQ(t.widget.palette().color(QPalette::Window), QColor(0, 0, 250));
    for (int i = 0; i < 6; ++i) {
        QLabel* l = t.widget.lh1(i);
        EXPECT_EQ(l->font().families().value(0), QStringLiteral("ＭＳ Ｐゴシック"));
        EXPECT_EQ(l->font().pixelSize(), 16);  // 12 pt
        // 100 twips in, rows 600 high with 100 between them
        EXPECT_EQ(l->geometry(), QRect(7, twipsToPixels(100 + i * 700), 93, 40)) << i;
    }
    // choose() with an empty list returns without showing the window.
    t.f2.choose({});  // an empty list shows nothing
    EXPECT_FALSE(t.widget.isVisible());

    t.f2.CandidateList[0] = QStringLiteral("はい");
    t.f2.CandidateList[1] = QStringLiteral("いいえ");
    t.f2.p変換項目数 = 2;
    t.f2.項目表示();
    t.f2.画面位置調整();
    EXPECT_EQ(t.widget.lh1(1)->text(), QStringLiteral("いいえ"));
    // The current row, here row 0, is red; the other rows are white with black text.
    EXPECT_EQ(t.widget.lh1(0)->palette().color(QPalette::Window), QColor(255, 90, 90));
    EXPECT_EQ(t.widget.lh1(1)->palette().color(QPalette::Window), QColor(255, 255, 255));
    EXPECT_EQ(t.widget.lh1(1)->palette().color(QPalette::WindowText), QColor(0, 0, 0));
    // The height is the 100 twips in plus two rows of 600, each with 100 after it: 100 + 2 × 700 =
    // 1500 twips, 100 px.
    EXPECT_EQ(t.widget.geometry(), QRect(267, 133, 67, 100));  // 4001, 2001, 1000 × 1500 twips
}

TEST(CandidateWidget, PressesMarkTheSwitchesAndChooseInMouseMode) {
    Fixture t;
    t.widget.setChooser(&t.f2);
    t.f2.Load(12, 600);
    t.settings.OperationMode = operationMode::TwoSwitchManic;
    // In a switch mode, a press on a row or on the widget only marks the matching switch button.
    click(t.widget.lh1(1), QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(t.switches.LeftButtonDown);
    t.switches.PollSwitches();  // the press has been read: the release takes effect at once
    click(t.widget.lh1(1), QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_FALSE(t.switches.LeftButtonDown);
    click(&t.widget, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_TRUE(t.switches.RightButtonDown);
    t.switches.PollSwitches();
    click(&t.widget, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_FALSE(t.switches.RightButtonDown);

    t.settings.OperationMode = operationMode::MouseDirect;
    // choose() below runs the virtual runtime, so these steps fire at 100 and 200 ms while it
    // waits.
    t.rt.at(100, [&] {
        EXPECT_TRUE(t.widget.isVisible());
        // In MouseDirect a right click on row 2 moves the highlight there, as checked at 200 ms.
        // The left click after it accepts, so choose returns 2 and hides the window.
        click(t.widget.lh1(2), QEvent::MouseButtonPress, Qt::RightButton);
        click(t.widget.lh1(2), QEvent::MouseButtonRelease, Qt::RightButton);
    });
    t.rt.at(200, [&] {
        EXPECT_EQ(t.widget.lh1(2)->palette().color(QPalette::Window), QColor(255, 90, 90));
        click(&t.widget, QEvent::MouseButtonPress, Qt::LeftButton);
    });
    EXPECT_EQ(t.f2.choose({QStringLiteral("あ"), QStringLiteral("い"), QStringLiteral("う"), QStringLiteral("え")}), 2);
    EXPECT_FALSE(t.widget.isVisible());
}

