// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two switches: joystick buttons or the mouse buttons, read as a SwitchWord
// (2 = switch 1 down, 4 = switch 2 down), with edge flags and gesture waiting.
#include "core/Cues.h"
#include "core/Runtime.h"
#include "core/Settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace vekora {

// The first joystick. Returns 0 and the button bits (bit 0 = button 1), or a
// non-zero error code when there is no joystick or it cannot be read.
class JoystickReader {
public:
    virtual ~JoystickReader() = default;
    virtual int readButtons(std::uint32_t& bits) = 0;
};

class SwitchPolling {
public:
    SwitchPolling(Runtime& rt, const Settings& settings, Cues& cues, JoystickReader* joystick);

    // Set and cleared by the mouse handlers of the program's windows, through mouseButton().
    bool LeftButtonDown = false;
    bool RightButtonDown = false;
    // A mouse handler: button 1 left, 2 right. A press and release that both
    // arrive before the next read keep the button down for that one read, so a
    // quick click is never lost between two reads.
    void mouseButton(int button, bool down);

    bool Switch1Held = false;
    bool Switch2Held = false;
    bool Switch1Pressed = false;
    bool Switch2Pressed = false;
    int SwitchGesture = 0;

    // 0 on success, else the joystick's error code (word is then 0). The raw
    // state of the device, before the acceptance, post-acceptance and release
    // times are applied.
    int ReadSwitchState(int joystick, int& word);
    // The same, as every routine sees the switches: a switch counts as down once
    // it has been held AcceptanceTime, not within PostAcceptanceDelay of its last
    // accepted press, and stays down through releases shorter than ReleaseTime.
    int ReadFilteredState(int& word);
    // A failed read counts as no press: both edge flags are cleared.
    void PollSwitches();
    // Waits for one complete gesture. A failed read keeps waiting; returns false
    // (no gesture, SwitchGesture unchanged) once `closing` says the screen closes.
    // A gesture under way when the call bell rings or is silenced starts over.
    bool WaitSwitchGesture(const std::function<bool()>& closing);

    // The call bell. Holding switch 1 CallBellHold rings it (the joystick's button
    // 1, or the left mouse button when the mouse is the switch and in mouse mode),
    // seen from the switch's own events and reads, whatever routine runs. While it
    // rings, any press or click silences it and is no press for the routines.
    void setCallBell(CallBellControl* bell) { bell_ = bell; }
    // Rings the bell (the hold, or a "呼" panel).
    void callBell();
    // The last mouse button event belonged to the bell: a hold that rang it, or a
    // press that silenced it (or their release). Its click is no choice.
    bool mouseTakenByBell() const { return mouseTaken_; }

private:
    // One switch between the device and the routines.
    struct Contact {
        bool raw = false;                // at the last read
        bool contact = false;            // raw, with releases shorter than ReleaseTime bridged
        bool accepted = false;           // what the routines see
        bool ignored = false;            // began inside the post-acceptance delay
        std::int64_t start = 0;          // when the contact began
        std::int64_t rawUpAt = 0;        // when the raw signal last went up during the contact
        std::int64_t lockoutUntil = 0;   // end of the post-acceptance delay
        bool lockout = false;
    };
    int filter(int word);
    void armWake(std::int64_t now);
    std::array<Contact, 2> contacts_;
    // Wakes a sleeping yield when a held switch becomes accepted or a short
    // release turns into a real one: neither is an event of its own.
    std::unique_ptr<RuntimeTimer> wake_;
    void afterRead();
    // A switch went down or up (sw 0 or 1), as an event or a read saw it; holdSwitch:
    // it is the bell's switch 1; routinesSeeIt: it comes from the device the routines
    // read. True when the press silenced the bell.
    bool switchEdge(int sw, bool down, bool holdSwitch, bool routinesSeeIt);
    // The joystick as the bell sees it: its buttons after each read.
    void watchJoystick(std::uint32_t bits);
    bool joystickRingsBell() const;
    // The bell's switch 1 is the one the routines read.
    bool holdSwitchIsRead() const;
    // A read of the joystick for the bell alone; what it saw goes to the next read.
    void readJoystickForBell();
    void bellTick();
    void armBellTimer();

    CallBellControl* bell_ = nullptr;
    bool holdDown_ = false;          // the bell's switch is down
    std::int64_t holdSince_ = 0;
    bool holdRang_ = false;          // this hold rang the bell
    bool joystickDown_[2] = {false, false};
    std::uint32_t carriedBits_ = 0;  // seen by the bell's own read, not yet by a routine's
    bool silencing_[2] = {false, false};  // this press silenced the bell: no press for the routines
    bool silencedPress_[2] = {false, false};  // for mouseTakenByBell at the release
    bool mouseTaken_ = false;
    int bellEvents_ = 0;
    std::unique_ptr<RuntimeTimer> bellTimer_;
    bool leftSeen_ = true, rightSeen_ = true;
    bool leftReleasePending_ = false, rightReleasePending_ = false;
    Runtime& rt_;
    const Settings& settings_;
    Cues& cues_;
    JoystickReader* joystick_;
};

}  // namespace vekora
