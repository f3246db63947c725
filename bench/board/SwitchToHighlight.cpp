// SPDX-License-Identifier: GPL-3.0-or-later
// Time from a switch press to the highlight change on the real board window
// (offscreen), in the XY scan: a second thread presses the switch and wakes the
// runtime, the scanning routine sees it and repaints. Prints percentiles.
#include "board/MainScreen.h"
#include "core/Modes.h"
#include "board/ScanModes.h"
#include "board/ui/MainWindow.h"
#include "board/ui/RemoteWindow.h"
#include "core/QtRuntime.h"
#include "core/SettingsFile.h"
#include "switches/SwitchPolling.h"
#include "tests/fakes/NoSessionDuties.h"
#include "tests/fakes/RecordingCues.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

using namespace vekora;
using Clock = std::chrono::steady_clock;

namespace {

// A joystick whose button another thread presses.
struct ThreadJoystick : JoystickReader {
    std::atomic<std::uint32_t> bits{0};
    int readButtons(std::uint32_t& b) override {
        b = bits.load();
        return 0;
    }
};

// The real window, with the moment of each colour change noted.
struct TimedView : MainWindow {
    std::atomic<std::int64_t> lastChange{0};
    void setPanelColor(int i, const Rgb& back) override {
        MainWindow::setPanelColor(i, back);
        repaint();  // the change is on the window when this returns
        lastChange = Clock::now().time_since_epoch().count();
    }
};

struct NoPanels : PanelActions {
    void 入力処理1(const QString&) override {}
    void undoStep() override {}
    void テキスト表示() override {}
    void clearTexts() override {}
    void ensureRemoteLoaded() override {}
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QtRuntime rt;
    Settings settings;
    settings.OperationMode = operationMode::XYScan;
    settings.ScanInterval = 60000;  // no scan step gets in the way
    test::RecordingCues cues;
    ThreadJoystick joy;
    SwitchPolling switches(rt, settings, cues, &joy);
    SettingsFile file(dir.path(), dir.filePath("sys/sysfile.ini"), {});
    TextState text;
    TimedView view;
    test::NoSessionDuties duties;
    NullMainScreenParts parts;
    QString next;
    MainScreen fm(rt, settings, file, cues, switches, text, view, duties, parts, next);
    RemoteWindow frmView;
    RemoteControl frm(rt, settings, cues, switches, frmView);
    NoPanels panels;
    ScanModes modes(fm, frm, switches, cues, panels);
    fm.画面設定();
    view.showWindow();

    const int presses = argc > 1 ? std::atoi(argv[1]) : 200;
    std::vector<double> micros;
    std::thread presser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < presses; ++i) {
            const auto before = view.lastChange.load();
            const auto t0 = Clock::now();
            joy.bits = 1;
            rt.wake();
            while (view.lastChange.load() == before) std::this_thread::yield();
            micros.push_back(std::chrono::duration<double, std::micro>(
                                 Clock::duration(view.lastChange.load()) - t0.time_since_epoch())
                                 .count());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            joy.bits = 0;
            rt.wake();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        fm.me_r = true;
        rt.wake();
    });
    modes.runRoutine();
    presser.join();
    std::sort(micros.begin(), micros.end());
    auto pct = [&](double p) { return micros[static_cast<size_t>(p * (micros.size() - 1))]; };
    std::printf("switch press to highlight change (%zu presses): median %.0f us, p95 %.0f us, p99 %.0f us, max %.0f us\n",
                micros.size(), pct(0.5), pct(0.95), pct(0.99), micros.back());
    return 0;
}
