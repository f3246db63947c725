// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/KeyboardMode.h"

namespace vekora {

KeyboardMode::KeyboardMode(RuntimeTimer& timer4, KeyboardWindowTracker& tracker, NoActivateWindows& windows,
                           ImeControl& ime)
    : timer4_(timer4), tracker_(tracker), windows_(windows), ime_(ime) {}

void KeyboardMode::ソフトボード画面設定() {
    timer4_.setOnTick([this] { tracker_.tick(); });
    timer4_.setInterval(kTrackingIntervalMs);
    timer4_.setEnabled(true);
    windows_.SubclassNoActivate(OwnWindow::fm);
    windows_.SubclassNoActivate(OwnWindow::f2);
    windows_.SubclassNoActivate(OwnWindow::FRM);
}

void KeyboardMode::ソフトボード画面設定2() { ime_.ソフトボード画面設定2(); }

void KeyboardMode::ソフトボード画面設定3() {
    ime_.closeForTeardown();
    // Tracking stops with the screen; a tick after the unload would move a closed board.
    timer4_.setInterval(0);
    windows_.RestoreWindowProc(OwnWindow::fm);
    windows_.RestoreWindowProc(OwnWindow::f2);
    windows_.RestoreWindowProc(OwnWindow::FRM);
}

}  // namespace vekora
