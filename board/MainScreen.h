// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main screen: its load and unload sequences, the board build, the opening
// logo, its closing flag and its timers. The steps of other subsystems are
// reached through MainScreenParts; process-wide duties through SessionDuties.
#include "board/BoardGeometry.h"
#include "board/Layout.h"
#include "board/Logo.h"
#include "board/MainScreenView.h"
#include "core/Cues.h"
#include "core/Ports.h"
#include "core/Runtime.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextState.h"

#include <memory>

namespace vekora {

class SwitchPolling;

// Duties of the process that the main screen performs as it opens and closes.
class SessionDuties {
public:
    virtual ~SessionDuties() = default;
    // True when this process holds the single-instance lock (taken on first call).
    virtual bool acquireSingleInstance() = 0;
    virtual void screenSaverOff() = 0;
    virtual void screenSaverOn() = 0;
    virtual int doubleClickTime() = 0;
    virtual void setDoubleClickTime(int ms) = 0;
    virtual void startTextToSpeech() = 0;    // <app>/sys/rudora @run
    virtual void endTextToSpeech() = 0;      // the end request through the clipboard
    virtual void endProcessNow() = 0;        // a second instance ends here
};

// Steps of other subsystems, in the order the load and unload sequences call them.
class MainScreenParts {
public:
    virtual ~MainScreenParts() = default;
    virtual void MidiOpen() = 0;
    virtual void MidiClose() = 0;
    virtual void loadSubWindows(bool keyboardModes) = 0;  // f2 and FRM; shown off-screen in modes 3/4
    virtual void closeSubWindows() = 0;                   // FRM, then f2
    virtual void makeSubWindowsTopmost() = 0;
    virtual void ソフトボード画面設定() = 0;
    virtual void ソフトボード画面設定2() = 0;
    virtual void ソフトボード画面設定3() = 0;
    virtual void LoadDictionary() = 0;
    virtual void SaveDictionary() = 0;
    virtual void 音声ファイル検索() = 0;
    // The board is closing (settings button or end): the sub-windows end their waits.
    virtual void boardClosing() = 0;
};

// A main screen without the other subsystems, for tests and benchmarks of the
// screen's own logic: every step does nothing.
class NullMainScreenParts final : public MainScreenParts {
public:
    void MidiOpen() override {}
    void MidiClose() override {}
    void loadSubWindows(bool) override {}
    void closeSubWindows() override {}
    void makeSubWindowsTopmost() override {}
    void ソフトボード画面設定() override {}
    void ソフトボード画面設定2() override {}
    void ソフトボード画面設定3() override {}
    void LoadDictionary() override {}
    void SaveDictionary() override {}
    void 音声ファイル検索() override {}
    void boardClosing() override {}
};

class MainScreen final : public SessionEnd {
public:
    MainScreen(Runtime& rt, Settings& settings, SettingsFile& settingsFile, Cues& cues, SwitchPolling& switches,
               TextState& text, MainScreenView& view, SessionDuties& duties, MainScreenParts& parts,
               QString& nextScreen);

    // The whole load sequence (ends with the opening). False when this is a second instance.
    bool load();
    void unload();
    // Builds the board from the settings; leaves the window hidden.
    void 画面設定();
    void オープニング();
    // The settings button: "menu", and every window's closing flag.
    void settingsButton();
    // The session ends without "終" (a signal): "end" and every window's closing
    // flag, so the running routine and any wait end at their next check and
    // MainCont unloads as after "終". The request holds through a reload (the
    // quick menu reopens the screen from inside the routine).
    void requestEnd();
    bool endRequested() const override { return endRequested_; }
    // The window system is gone and the process ends right after this returns:
    // the unload's steps that need neither a window nor a yield (the saves, the
    // screen saver, MIDI). Does nothing when the screen is not open.
    void unloadWithoutDisplay();
    bool isOpen() const { return open_; }

    // Highlight colours of panels.
    void highlightPanel(int i);
    void normalPanel(int i);
    void dimPanel(int i);
    void paintAllNormal();

    bool me_r = false;
    bool LogoTick = false;
    bool PanelClickReady = true;
    int 座標x = 0;
    int 座標y = 0;
    int SavedDoubleClickTime = 0;
    LogoRowsT LogoRows;

    const PanelCaptions& captions() const { return captions_; }
    QString caption(int i) const { return captions_.at(static_cast<size_t>(i)); }
    const BoardGeometry& geometry() const { return geometry_; }
    BoardPlacement placementFor(int panel) const;

    // The text line after the opening when there was no settings file yet.
    static QString firstStartHint();

    RuntimeTimer& Timer2() { return *timer2_; }
    RuntimeTimer& Timer3() { return *timer3_; }
    RuntimeTimer& Timer4() { return *timer4_; }

    Settings& settings() { return settings_; }
    TextState& text() { return text_; }
    MainScreenView& view() { return view_; }
    Runtime& runtime() { return rt_; }

private:
    // A failed write is said on standard error; the board goes on.
    void saveSettings();

    Runtime& rt_;
    Settings& settings_;
    Settings loaded_;  // as read when the main screen opened
    SettingsFile& settingsFile_;
    Cues& cues_;
    SwitchPolling& switches_;
    TextState& text_;
    MainScreenView& view_;
    SessionDuties& duties_;
    MainScreenParts& parts_;
    QString& nextScreen_;
    PanelCaptions captions_;
    BoardGeometry geometry_;
    // Timer1, the voice step, belongs to speech output.
    std::unique_ptr<RuntimeTimer> timer2_, timer3_, timer4_;
    bool open_ = false;
    bool endRequested_ = false;
    bool firstStart_ = false;
};

}  // namespace vekora
