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
    // endRequest sends the text-to-speech program its end request.
    AppDuties(const AppPaths& paths, ProcessLauncher& launcher, std::function<void()> endRequest);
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
    ProcessLauncher& launcher_;
    std::function<void()> endRequest_;
    SingleInstanceLock lock_;
    ScreenSaverInhibitor saver_;
};

// Starts programs without a shell; a missing program is one line on standard error.
class QtProcessLauncher final : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& args, bool minimized) override;
};

}  // namespace vekora
