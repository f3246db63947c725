// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every port of the board program to its desktop, made in one place: the real
// ones (SDL2, X11, D-Bus, Qt's clipboard and processes) for the program, or
// null ones that only record what they were asked, so the whole program can
// run in a test on virtual time without a desktop.
#include "board/MainScreen.h"
#include "core/AppPaths.h"
#include "core/Ports.h"
#include "core/Runtime.h"
#include "output/MidiOut.h"
#include "output/SpeechProgram.h"
#include "platform/SessionServices.h"
#include "switches/SwitchPolling.h"

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QLineEdit;
class QWidget;

namespace vekora {

class PanelCanvas;

// The keyboard modes' work on the desktop: key output into the foreground
// program, and the main screen's load and unload steps around it.
class KeyboardModePort {
public:
    virtual ~KeyboardModePort() = default;
    // Valid from construction, so it can be handed to parts built before the windows.
    virtual KeyOutput& keys() = 0;
    // The program's windows and the hidden text box Text2; called once, before the main screen loads.
    virtual void setWindows(QWidget* fm, QWidget* f2, QWidget* frm, QLineEdit* text2) = 0;
    virtual void ソフトボード画面設定(RuntimeTimer& timer4) = 0;
    virtual void ソフトボード画面設定2() = 0;
    virtual void ソフトボード画面設定3() = 0;
};

class PlatformPorts {
public:
    virtual ~PlatformPorts() = default;
    virtual AudioSink& audio() = 0;
    // The call bell's voice, beside audio()'s channel.
    virtual BellPort& bell() = 0;
    // The MIDI synthesizer, mixed into audio().
    virtual MidiOut& midi() = 0;
    // The large sound bank does not load until released, so that reading it does
    // not delay the board's first paint; MIDI sent meanwhile waits with its timing.
    virtual void holdSoundBank() = 0;
    virtual void releaseSoundBank() = 0;
    virtual JoystickReader& joystick() = 0;
    virtual ClipboardPort& clipboard() = 0;
    virtual LoginStart& loginStart() = 0;
    virtual PowerControl& power() = 0;
    virtual KeyboardModePort& keyboard() = 0;
    virtual SessionDuties& duties() = 0;
    // The text-to-speech program, linked to this process.
    virtual SpeechProgramPort& speechProgram() = 0;
    // Where the board's panels are drawn by the display server; null: Qt paints them.
    virtual PanelCanvas* panelCanvas() = 0;
};

// What the ports need of the program.
struct PortNeeds {
    const AppPaths& paths;
    Runtime& rt;
    // The session duties start and end the text-to-speech program through it.
    SpeechProgramControl& textToSpeech;
    // The options file beside the settings file, which the text-to-speech program reads.
    QString optionsPath;
};

enum class PortSet { Desktop, Null };

std::unique_ptr<PlatformPorts> createPlatformPorts(PortSet set, const PortNeeds& needs);
// Start at login alone, for the settings screen run on its own ("@menu"), which
// opens no other port. The null one keeps the choice in memory.
std::unique_ptr<LoginStart> createLoginStart(PortSet set, const AppPaths& paths);

// The null ports. Sounds, keys, the clipboard and programs go nowhere; each
// request is one line in `calls` ("keys:text:あ", "duties:startTextToSpeech",
// "speech:start", "keyboard:ソフトボード画面設定2", "power:off", "bell:ring:<path>", "bell:silence", ...).
// speechProgramEnds() plays the text-to-speech program ending unasked. The joystick reports
// `joystickButtons`; the clipboard keeps its text in memory.
class NullPlatformPorts final : public PlatformPorts {
public:
    explicit NullPlatformPorts(const PortNeeds& needs);
    ~NullPlatformPorts() override;
    AudioSink& audio() override;
    BellPort& bell() override;
    MidiOut& midi() override;
    void holdSoundBank() override;
    void releaseSoundBank() override;
    JoystickReader& joystick() override;
    ClipboardPort& clipboard() override;
    LoginStart& loginStart() override;
    PowerControl& power() override;
    KeyboardModePort& keyboard() override;
    SessionDuties& duties() override;
    SpeechProgramPort& speechProgram() override;
    // Qt paints the panels.
    PanelCanvas* panelCanvas() override { return nullptr; }

    void speechProgramEnds();
    // Whether the text-to-speech program starts.
    bool speechProgramStarts = true;

    QStringList calls;
    std::uint32_t joystickButtons = 0;  // bit 0 = button 1
    // Whether this process may hold the board's single-instance lock.
    bool singleInstance = true;

private:
    struct Parts;
    std::unique_ptr<Parts> p_;
};

}  // namespace vekora
