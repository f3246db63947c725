// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chooser on virtual time with scripted switch presses (the mouse buttons
// stand in for the two switches).
#include "core/VirtualRuntime.h"
#include "core/Modes.h"
#include "prediction/CandidateWindow.h"
#include "switches/SwitchPolling.h"
#include "tests/fakes/RecordingCues.h"
#include "tests/prediction/RecordingCandidateView.h"

#include <vector>

namespace vekora::test {

// Remembers when each list step sounded.
class TimedCues : public RecordingCues {
public:
    explicit TimedCues(Runtime& rt) : rt_(rt) {}
    std::vector<std::int64_t> listStepTimes;
    void ListStepCue(const QString& item) override {
        RecordingCues::ListStepCue(item);
        listStepTimes.push_back(rt_.nowMs());
    }

private:
    Runtime& rt_;
};

struct ChooserFixture {
    static constexpr double kFontPoints = 12;
    static constexpr double kRowHeight = 600;

    VirtualRuntime rt;
    Settings settings;
    TimedCues cues{rt};
    SwitchPolling switches{rt, settings, cues, nullptr};
    RecordingCandidateView view;
    BoardPlacement board{{0, 0, 15000, 9000}, 14800, 8600, {3000, 2000, 1000, 800}};
    CandidateWindow f2{rt, settings, cues, switches, view, [this] { return board; }};

    ChooserFixture() {
        settings.UseJoystickSwitch = false;
        settings.OperationMode = operationMode::TwoSwitchManic;
        settings.ScanInterval = 1000;
        f2.Load(kFontPoints, kRowHeight);
    }

    // Presses and releases switch 1 (sw = 1) or 2 at the given time.
    void press(int sw, std::int64_t at) {
        rt.at(at, [this, sw] { (sw == 1 ? switches.LeftButtonDown : switches.RightButtonDown) = true; });
        rt.at(at + 50, [this, sw] { (sw == 1 ? switches.LeftButtonDown : switches.RightButtonDown) = false; });
    }
    // In the step-by-switch modes: k steps with switch 2, then a pick with switch 1.
    void pickAfterSteps(int k, std::int64_t start = 100) {
        for (int i = 0; i < k; ++i) press(2, start + 100 * i);
        press(1, start + 100 * k);
    }
};

}  // namespace vekora::test
