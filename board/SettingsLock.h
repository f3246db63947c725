// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lock on the board's settings button, so that a user who works the board
// with the mouse does not open the settings screen by accident. With the lock
// on, the button opens the screen only after it is held down for kHoldMs, or
// after the four-digit code is entered on a small keypad, as the options say.
// The carer's own ways in (the settings launcher, "@menu") are not locked.
#include "core/Options.h"
#include "core/Runtime.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace vekora {

// What the lock drives on the board.
class SettingsLockView {
public:
    virtual ~SettingsLockView() = default;
    virtual void open() = 0;                          // the settings button's own action
    virtual void showPad(bool shown) = 0;             // the keypad comes or goes
    virtual void padText(const QString& text) = 0;    // the keypad's line
    virtual void notice(const QString& text) = 0;     // a short press on a held lock: how to open it
    // While the button is held: how far the hold has come (0..1); negative when
    // the hold ended, by a release or by opening.
    virtual void holdProgress(double fraction) = 0;
};

class SettingsLock {
public:
    static constexpr int kHoldMs = 3000;
    static constexpr int kProgressStepMs = 250;
    static constexpr int kCodeDigits = 4;
    enum Mode { Off = 0, Hold = 1, Code = 2 };

    // The mode and code are read from `options` at each press, so a change on
    // the settings screen counts from the next press.
    SettingsLock(Runtime& rt, const Options& options, SettingsLockView& view);

    void buttonPressed();
    void buttonReleased();
    void buttonClicked();
    // The keypad's keys.
    void digit(int d);
    void cancelPad();
    bool padShown() const { return padShown_; }

    static QString holdNotice();
    static QString wrongCodeText();
    // The hold's progress as a line of marks.
    static QString holdProgressText(double fraction);

private:
    Mode mode() const;
    void setPad(bool shown);
    void showEntry();
    void endHold();

    const Options& options_;
    SettingsLockView& view_;
    Runtime& rt_;
    std::unique_ptr<RuntimeTimer> hold_;
    std::unique_ptr<RuntimeTimer> progress_;
    std::int64_t heldSince_ = 0;
    bool padShown_ = false;
    QString entered_;
};

}  // namespace vekora
