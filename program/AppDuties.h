// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process-wide duties of the main screen on this desktop.
#include "board/MainScreen.h"
#include "core/AppPaths.h"
#include "core/Ports.h"
#include "output/SpeechProgram.h"
#include "platform/SessionServices.h"
#include "platform/SingleInstance.h"

namespace vekora {

// Wraps process-wide desktop services: the single-instance lock, the screen saver, the
// double-click interval, the text-to-speech program and an immediate process end.
class AppDuties final : public SessionDuties {
public:
    AppDuties(const AppPaths& paths, SpeechProgramControl& textToSpeech);
    bool acquireSingleInstance() override;
    void screenSaverOff() override;
    void screenSaverOn() override;
    int doubleClickTime() override;
    void setDoubleClickTime(int ms) override;
    void startTextToSpeech() override;
    void endTextToSpeech() override;
    // Flushes every C stream and ends with std::_Exit(0), so no destructors or atexit handlers run
    // after it.
    void endProcessNow() override;

private:
    // Held by reference: the AppPaths passed in must outlive this object.
    const AppPaths& paths_;
    SpeechProgramControl& textToSpeech_;
    // Built from a path in the application folder, but taken only in acquireSingleInstance.
    SingleInstanceLock lock_;
    ScreenSaverInhibitor saver_;
};

}  // namespace vekora
