// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Session duties that do nothing: the board as a single instance, no desktop.
#include "board/MainScreen.h"

namespace vekora::test {

struct NoSessionDuties : SessionDuties {
    bool acquireSingleInstance() override { return true; }
    void screenSaverOff() override {}
    void screenSaverOn() override {}
    int doubleClickTime() override { return 400; }
    void setDoubleClickTime(int) override {}
    void startTextToSpeech() override {}
    void endTextToSpeech() override {}
    void endProcessNow() override {}
};

}  // namespace vekora::test
