#pragma once
// The process-wide duties of the main screen on this desktop.
#include "board/MainScreen.h"
#include "core/AppPaths.h"
#include "core/Ports.h"
#include "platform/SessionServices.h"
#include "platform/SingleInstance.h"

#include <functional>

namespace vekora {

class AppDuties final : public SessionDuties {
public:
    // startSpeech and endSpeech start and end the text-to-speech program.
    AppDuties(const AppPaths& paths, std::function<void()> startSpeech, std::function<void()> endSpeech);
    bool acquireSingleInstance() override;
    void screenSaverOff() override;
    void screenSaverOn() override;
    int doubleClickTime() override;
    void setDoubleClickTime(int ms) override;
    void startTextToSpeech() override;
    void endTextToSpeech() override;
    void endProcessNow() override;

private:
    const AppPaths& paths_;
    std::function<void()> startSpeech_;
    std::function<void()> endSpeech_;
    SingleInstanceLock lock_;
    ScreenSaverInhibitor saver_;
};

}  // namespace vekora
