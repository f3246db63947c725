// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Setup and teardown of the keyboard modes ("SendKey", "KeyBord"): Timer4's
// window tracking, windows that never take the focus, and the input method
// opened at load and left open or closed at unload as the load found it.
#include "core/Runtime.h"
#include "output/ImeControl.h"
#include "output/KeyboardWindowTracker.h"

namespace vekora {

enum class OwnWindow { fm, f2, FRM };

// Makes a window of ours take no activation from a click, and back.
class NoActivateWindows {
public:
    virtual ~NoActivateWindows() = default;
    virtual void SubclassNoActivate(OwnWindow w) = 0;
    virtual void RestoreWindowProc(OwnWindow w) = 0;
};

class KeyboardMode {
public:
    // timer4 is the main screen's Timer4; its tick runs the tracker.
    KeyboardMode(RuntimeTimer& timer4, KeyboardWindowTracker& tracker, NoActivateWindows& windows, ImeControl& ime);

    static constexpr int kTrackingIntervalMs = 500;

    void ソフトボード画面設定();
    void ソフトボード画面設定2();
    void ソフトボード画面設定3();

private:
    RuntimeTimer& timer4_;
    KeyboardWindowTracker& tracker_;
    NoActivateWindows& windows_;
    ImeControl& ime_;
};

}  // namespace vekora
