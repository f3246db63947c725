// SPDX-License-Identifier: GPL-3.0-or-later
#include "switches/SwitchPolling.h"

#include <algorithm>
#include <utility>

namespace vekora {

namespace {
constexpr int kNoJoystick = 167;  // the old platform's "joystick unplugged" code
}

SwitchPolling::SwitchPolling(Runtime& rt, const Settings& settings, Cues& cues, JoystickReader* joystick)
    : rt_(rt), settings_(settings), cues_(cues), joystick_(joystick) {}

void SwitchPolling::mouseButton(int button, bool down) {
    bool& flag = button == 1 ? LeftButtonDown : RightButtonDown;
    bool& seen = button == 1 ? leftSeen_ : rightSeen_;
    bool& pending = button == 1 ? leftReleasePending_ : rightReleasePending_;
    if (button != 1 && button != 2) return;
    {
        const int sw = button - 1;
        const bool holdSwitch = button == 1 && !joystickRingsBell();
        const bool rangBefore = holdRang_ && holdSwitch;
        const bool silenced = switchEdge(sw, down, holdSwitch, !settings_.UseJoystickSwitch);
        if (down) {
            silencedPress_[sw] = silenced;
            mouseTaken_ = silenced;
        } else {
            mouseTaken_ = std::exchange(silencedPress_[sw], false) || rangBefore;
        }
    }
    if (down) {
        flag = true;
        seen = false;
        pending = false;
    } else if (seen) {
        flag = false;
    } else {
        pending = true;
    }
}

void SwitchPolling::afterRead() {
    leftSeen_ = rightSeen_ = true;
    if (leftReleasePending_) LeftButtonDown = leftReleasePending_ = false;
    if (rightReleasePending_) RightButtonDown = rightReleasePending_ = false;
}

int SwitchPolling::ReadSwitchState(int /*joystick*/, int& word) {
    // Every read takes in the latched mouse clicks, whichever device is the
    // switch, so a click never lingers until the mouse becomes the switch.
    const int mouseWord = (LeftButtonDown ? 2 : 0) + (RightButtonDown ? 4 : 0);
    afterRead();
    if (!settings_.UseJoystickSwitch) {
        word = mouseWord;
        return 0;
    }
    std::uint32_t bits = 0;
    const int err = joystick_ ? joystick_->readButtons(bits) : kNoJoystick;
    if (err != 0) {
        carriedBits_ = 0;
        word = 0;
        return err;
    }
    watchJoystick(bits);
    bits |= std::exchange(carriedBits_, 0u);
    word = static_cast<int>((2ULL * bits) % 4096);
    return 0;
}

bool SwitchPolling::holdSwitchIsRead() const { return joystickRingsBell() == bool(settings_.UseJoystickSwitch); }

bool SwitchPolling::joystickRingsBell() const {
    return settings_.UseJoystickSwitch && settings_.OperationMode != operationMode::MouseDirect;
}

void SwitchPolling::watchJoystick(std::uint32_t bits) {
    const int w = static_cast<int>((2ULL * bits) % 4096);
    const bool down[2] = {w % 4 != 0, w >= 4};
    for (int sw = 0; sw < 2; ++sw) {
        if (down[sw] == joystickDown_[sw]) continue;
        joystickDown_[sw] = down[sw];
        switchEdge(sw, down[sw], sw == 0 && joystickRingsBell(), true);
    }
}

void SwitchPolling::readJoystickForBell() {
    std::uint32_t bits = 0;
    if (!joystick_ || joystick_->readButtons(bits) != 0) return;
    watchJoystick(bits);
    // A short tap this read took from the device's latch still reaches the routines.
    carriedBits_ |= bits;
}

bool SwitchPolling::switchEdge(int sw, bool down, bool holdSwitch, bool routinesSeeIt) {
    bool silenced = false;
    if (down && bell_ && bell_->ringing()) {
        bell_->silence();
        ++bellEvents_;
        silencing_[sw] = routinesSeeIt;
        silenced = true;
    }
    if (holdSwitch) {
        if (down && !holdDown_) {
            holdDown_ = true;
            holdSince_ = rt_.nowMs();
            // A press that silenced the bell does not ring it again.
            holdRang_ = silenced;
        } else if (!down) {
            holdDown_ = false;
            holdRang_ = false;
        }
    }
    armBellTimer();
    return silenced;
}

void SwitchPolling::callBell() {
    if (!bell_) return;
    bell_->ring();
    ++bellEvents_;
    armBellTimer();
}

void SwitchPolling::bellTick() {
    if (joystickRingsBell() || (bell_ && bell_->ringing() && settings_.UseJoystickSwitch)) readJoystickForBell();
    const int hold = settings_.options.CallBellHold;
    if (holdDown_ && !holdRang_ && hold > 0 && rt_.nowMs() - holdSince_ >= hold) {
        holdRang_ = true;
        // A hold not yet taken as a press (AcceptanceTime is longer) never becomes one.
        Contact& c = contacts_[0];
        if (c.contact && !c.accepted && holdSwitchIsRead()) c.ignored = true;
        callBell();
    }
    armBellTimer();
}

void SwitchPolling::armBellTimer() {
    if (!bell_) return;
    // While the bell rings, a joystick press must silence it even when no routine
    // reads the switches (mouse mode); the mouse's presses are events of their own.
    std::int64_t due = -1;
    const std::int64_t now = rt_.nowMs();
    const int hold = settings_.options.CallBellHold;
    if (bell_->ringing() && settings_.UseJoystickSwitch) due = now + 50;
    if (holdDown_ && !holdRang_ && hold > 0) {
        const std::int64_t at = std::max(holdSince_ + hold, now + 1);
        due = due < 0 ? at : std::min(due, at);
    }
    if (due < 0) {
        if (bellTimer_) bellTimer_->setEnabled(false);
        return;
    }
    if (!bellTimer_) {
        bellTimer_ = rt_.createTimer();
        bellTimer_->setOnTick([this] {
            bellTimer_->setEnabled(false);
            bellTick();
        });
    }
    bellTimer_->setEnabled(false);
    bellTimer_->setInterval(static_cast<int>(due - now));
    bellTimer_->setEnabled(true);
}

int SwitchPolling::ReadFilteredState(int& word) {
    const int err = ReadSwitchState(0, word);
    if (err == 0) word = filter(word);
    return err;
}

int SwitchPolling::filter(int word) {
    const Options& o = settings_.options;
    const std::int64_t now = rt_.nowMs();
    const bool rawDown[2] = {word % 4 != 0, word >= 4};
    int out = 0;
    for (int sw = 0; sw < 2; ++sw) {
        Contact& c = contacts_[static_cast<size_t>(sw)];
        if (rawDown[sw]) {
            const bool silencing = std::exchange(silencing_[sw], false);
            if (!c.contact) {
                c.contact = true;
                c.accepted = false;
                c.start = now;
                c.ignored = (c.lockout && now < c.lockoutUntil) || silencing;
            }
        } else if (c.contact) {
            if (c.raw) c.rawUpAt = now;
            if (now - c.rawUpAt >= o.ReleaseTime) c.contact = c.accepted = false;
        }
        c.raw = rawDown[sw];
        if (c.contact && !c.accepted && !c.ignored && now - c.start >= o.AcceptanceTime) {
            c.accepted = true;
            c.lockout = o.PostAcceptanceDelay > 0;
            c.lockoutUntil = now + o.PostAcceptanceDelay;
        }
        if (c.accepted) out += sw == 0 ? 2 : 4;
    }
    armWake(now);
    return out;
}

void SwitchPolling::armWake(std::int64_t now) {
    std::int64_t due = -1;
    for (const Contact& c : contacts_) {
        std::int64_t d = -1;
        if (c.contact && !c.accepted && !c.ignored) d = c.start + settings_.options.AcceptanceTime;
        if (c.contact && !c.raw) {
            const std::int64_t r = c.rawUpAt + settings_.options.ReleaseTime;
            d = d < 0 ? r : std::min(d, r);
        }
        if (d >= 0 && (due < 0 || d < due)) due = d;
    }
    if (due < 0) {
        if (wake_) wake_->setEnabled(false);
        return;
    }
    if (!wake_) {
        wake_ = rt_.createTimer();
        wake_->setOnTick([this] { wake_->setEnabled(false); });
    }
    wake_->setEnabled(false);
    wake_->setInterval(static_cast<int>(std::max<std::int64_t>(1, due - now)));
    wake_->setEnabled(true);
}

void SwitchPolling::PollSwitches() {
    int word = 0;
    if (ReadFilteredState(word) != 0) {
        Switch1Pressed = false;
        Switch2Pressed = false;
        return;
    }
    const bool down1 = word % 4 != 0;
    const bool down2 = word >= 4;
    Switch1Pressed = down1 && !Switch1Held;
    Switch2Pressed = down2 && !Switch2Held;
    Switch1Held = down1;
    Switch2Held = down2;
}

bool SwitchPolling::WaitSwitchGesture(const std::function<bool()>& closing) {
    // A switch down when the wait begins counts only after a release and a new
    // press. The first read is taken before the first yield, so a press that
    // wakes that yield is a press.
    bool prevDown[2] = {true, true};
    {
        int word = 0;
        if (ReadFilteredState(word) == 0) {
            prevDown[0] = word % 4 != 0;
            prevDown[1] = word >= 4;
        }
    }
    int pressNo[2] = {0, 0};
    std::int64_t pressTime[2] = {0, 0};
    int counter = 0;
    bool longCueDone = false;
    bool downNow[2] = {false, false};
    int released = -1;
    // Wakes the wait when a lone press turns into a long one: the yield sleeps
    // until something happens, and a held switch is no event.
    const std::unique_ptr<RuntimeTimer> longPressTimer = rt_.createTimer();
    longPressTimer->setInterval(501);

    int bellEvents = bellEvents_;
    while (released < 0) {
        rt_.yield();
        if (closing && closing()) return false;
        int word = 0;
        const int err = ReadFilteredState(word);
        if (bellEvents != bellEvents_) {
            // The bell rang or was silenced: what was pressed so far is no gesture,
            // and a switch still down counts only once released and pressed again.
            bellEvents = bellEvents_;
            longPressTimer->setEnabled(false);
            pressNo[0] = pressNo[1] = 0;
            counter = 0;
            longCueDone = false;
            prevDown[0] = prevDown[1] = true;
            if (err == 0) {
                prevDown[0] = word % 4 != 0;
                prevDown[1] = word >= 4;
            }
            continue;
        }
        const int pressedCount = (pressNo[0] ? 1 : 0) + (pressNo[1] ? 1 : 0);
        if (!longCueDone && pressedCount == 1) {
            const int which = pressNo[0] ? 0 : 1;
            if (rt_.nowMs() - pressTime[which] > 500) {
                longPressTimer->setEnabled(false);
                cues_.StageCue(QString());
                longCueDone = true;
            }
        }
        if (err != 0) continue;  // an unreadable joystick is no press
        downNow[0] = word % 4 != 0;
        downNow[1] = word >= 4;
        for (int sw = 0; sw < 2; ++sw) {
            if (downNow[sw] && !prevDown[sw]) {
                pressTime[sw] = rt_.nowMs();
                pressNo[sw] = ++counter;
                // Only a single press can become a long press.
                longPressTimer->setEnabled(counter == 1 && !longCueDone);
            } else if (!downNow[sw] && pressNo[sw] && released < 0) {
                released = sw;
            }
            prevDown[sw] = downNow[sw];
        }
    }

    const int other = 1 - released;
    int code;
    if (pressNo[other] == 0)
        code = downNow[other] ? 7 : 1;
    else
        code = pressNo[0] < pressNo[1] ? 3 : 5;
    if (released == 1) code += 1;
    SwitchGesture = code;
    return true;
}

}  // namespace vekora
