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
    bool WaitSwitchGesture(const std::function<bool()>& closing);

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
    bool leftSeen_ = true, rightSeen_ = true;
    bool leftReleasePending_ = false, rightReleasePending_ = false;
    Runtime& rt_;
    const Settings& settings_;
    Cues& cues_;
    JoystickReader* joystick_;
};

}  // namespace vekora
