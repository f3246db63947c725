// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Desktop services over D-Bus: keeping the screen saver off while the board is
// open, and switching the computer off at the end.
#include <QString>
#include <cstdint>

namespace vekora {

// org.freedesktop.ScreenSaver Inhibit/UnInhibit on the session bus. Uninhibit
// gives the user back their own setting instead of forcing the saver on. Where
// the service is missing (headless) both calls fail harmlessly.
class ScreenSaverInhibitor {
public:
    ~ScreenSaverInhibitor();
    void inhibit(const QString& reason);
    void uninhibit();
    bool inhibited() const { return cookie_ != 0; }

private:
    std::uint32_t cookie_ = 0;
};

class PowerControl {
public:
    virtual ~PowerControl() = default;
    // Fire and forget: the result is not checked.
    virtual void requestPowerOff() = 0;
};

// logind's PowerOff on the system bus.
class LogindPowerControl final : public PowerControl {
public:
    void requestPowerOff() override;
};

}  // namespace vekora
