#pragma once
// The two switches: joystick buttons or the mouse buttons, read as a SwitchWord
// (2 = switch 1 down, 4 = switch 2 down), with edge flags and gesture waiting.
#include "core/Cues.h"
#include "core/Runtime.h"
#include "core/Settings.h"

#include <cstdint>
#include <functional>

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

    // 0 on success, else the joystick's error code (word is then 0).
    int ReadSwitchState(int joystick, int& word);
    // A failed read counts as no press: both edge flags are cleared.
    void PollSwitches();
    // Waits for one complete gesture. A failed read keeps waiting; returns false
    // (no gesture, SwitchGesture unchanged) once `closing` says the screen closes.
    bool WaitSwitchGesture(const std::function<bool()>& closing);

    void setJoystick(JoystickReader* j) { joystick_ = j; }

private:
    void afterRead();
    bool leftSeen_ = true, rightSeen_ = true;
    bool leftReleasePending_ = false, rightReleasePending_ = false;
    Runtime& rt_;
    const Settings& settings_;
    Cues& cues_;
    JoystickReader* joystick_;
};

}  // namespace vekora
