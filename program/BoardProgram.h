// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The board program: every part, wired together over one runtime and one set of
// platform ports. runVekora builds it on the Qt runtime with the desktop ports;
// tests build it on virtual time with the null ports.
#include "board/Dwell.h"
#include "board/MainScreen.h"
#include "board/RemoteControl.h"
#include "board/ScanModes.h"
#include "board/SettingsLock.h"
#include "board/panel/PanelProcessing.h"
#include "board/ui/DwellPointer.h"
#include "board/ui/MainWindow.h"
#include "board/ui/PartnerWindow.h"
#include "board/ui/RemoteWindow.h"
#include "core/AppPaths.h"
#include "core/ScreenLoop.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextState.h"
#include "output/CallBell.h"
#include "output/FeedbackSounds.h"
#include "output/ScanVoice.h"
#include "output/Scenes.h"
#include "output/SpeechOutput.h"
#include "output/SpeechProgram.h"
#include "output/WordLog.h"
#include "prediction/CandidateWindow.h"
#include "prediction/Dictionary.h"
#include "prediction/DictionaryCheckpoint.h"
#include "prediction/LearnedSpeech.h"
#include "prediction/NextWords.h"
#include "prediction/Prediction.h"
#include "prediction/ui/CandidateWidget.h"
#include "program/PlatformPorts.h"

#include <QObject>
#include <memory>

namespace vekora {

// Closes the settings screen, and any dialog over it, as their cancel buttons do.
void rejectOpenDialogs();

// Marks the board's first paint in the start-up trace, then leaves.
class FirstPaintMark final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

// The main window's status labels and text line, as speech output and panel
// processing see them.
class MainWindowAdapters final : public SpeechStatusView, public TextLineView, public CallBellView {
public:
    MainWindowAdapters(MainWindow& w, const TextState& text) : w_(w), text_(text) {}
    void setLabel1(const QString& t) override;
    void setLabel3(const QString& t) override;
    void setTextLine(const QString& t) override;
    // While the call bell rings the text line says so; the text comes back after.
    void showCalling(bool calling) override;
    // The partner display shows what the text line shows; null for none.
    void setPartner(PartnerWindow* partner) { partner_ = partner; }

private:
    MainWindow& w_;
    const TextState& text_;
    PartnerWindow* partner_ = nullptr;
    QString line_;
    bool calling_ = false;
};

// Members are built in order.
class BoardProgram final : public MainScreenParts, public Screens, public PanelActions {
public:
    BoardProgram(const AppPaths& paths, const QString& settingsPath, Runtime& rt, PortSet ports);

    // The session ends without "終" (a signal): the same unload, from the event loop.
    void endSession();
    // The X connection broke; the process ends as soon as this returns.
    void displayLost();

    QString NextScreen;

    SettingsFile& settingsFile() { return settingsFile_; }
    Settings& settings() { return settings_; }
    PlatformPorts& ports() { return *ports_; }
    MainScreen& mainScreen() { return fm_; }
    MainWindow& mainWindow() { return window_; }
    CandidateWidget& candidateWidget() { return f2view_; }
    RemoteWindow& remoteWindow() { return frmView_; }
    CandidateWindow& candidates() { return f2_; }
    RemoteControl& remote() { return frm_; }
    DwellSelector& dwell() { return dwell_; }
    DwellPointer& dwellPointer() { return dwellPointer_; }
    SwitchPolling& switches() { return switches_; }
    const CallBell& callBell() const { return bell_; }
    // The partner display, while the option has it shown.
    PartnerWindow* partnerWindow() { return partner_.get(); }
    const TextState& text() const { return text_; }

    // Screens
    bool showMain() override;
    void showMenu() override;
    // An end by a signal is the session's or a developer's, never the user's
    // choice: it does not switch the computer off.
    bool shutdownOnExit() override;
    void powerOff() override;

    // MainScreenParts
    void MidiOpen() override;
    void MidiClose() override;
    void loadSubWindows(bool keyboardModes) override;
    void closeSubWindows() override;
    void makeSubWindowsTopmost() override {}  // both are created with the stay-on-top flag
    void ソフトボード画面設定() override;
    void ソフトボード画面設定2() override;
    void ソフトボード画面設定3() override;
    void LoadDictionary() override;
    void SaveDictionary() override;
    void 音声ファイル検索() override;
    void boardClosing() override;

    // PanelActions
    void 入力処理1(const QString& caption) override;
    void undoStep() override;
    void テキスト表示() override;
    void clearTexts() override;
    void ensureRemoteLoaded() override { ensureSubWindows(); }

private:
    // The settings lock's action, keypad and notice on the main window.
    class LockView final : public SettingsLockView {
    public:
        explicit LockView(BoardProgram& p) : p_(p) {}
        void open() override;
        void showPad(bool shown) override;
        void padText(const QString& text) override;
        void notice(const QString& text) override;
        void holdProgress(double fraction) override;

    private:
        BoardProgram& p_;
    };
    class QuickMenuOnBoard;
    // What resting the pointer chooses on the board's windows, and its indicator.
    class DwellOnBoard final : public DwellTargets {
    public:
        explicit DwellOnBoard(BoardProgram& p) : p_(p) {}
        bool choosable(const DwellTarget& t) override;
        void choose(const DwellTarget& t) override;
        void showProgress(const DwellTarget& t, double fraction) override;
        void hideProgress() override;
        void restChanged(bool resting) override;

    private:
        BoardProgram& p_;
    };
    // The mouse and the keypad on the board's windows.
    class WindowEventsOnBoard final : public MainWindowEvents, public CodePadEvents {
    public:
        explicit WindowEventsOnBoard(BoardProgram& p) : p_(p) {}
        void mouseButton(Qt::MouseButton b, bool down) override;
        void panelClicked(int panel) override;
        void pictureClicked(QChar kind, int n) override;
        void settingsButton() override;
        void settingsButtonDown(bool down) override;
        void digit(int d) override;
        void cancel() override;

    private:
        BoardProgram& p_;
    };
    // What panel processing drives on the board's windows, prediction and speech.
    class PanelEventsOnBoard final : public PanelEvents {
    public:
        explicit PanelEventsOnBoard(BoardProgram& p) : p_(p) {}
        bool closing() override;
        void 入力処理1b(const QStringList& offered) override;
        std::optional<int> 変換選択(const QStringList& texts) override;
        void LearnWord(const QString& word) override;
        void 発声処理1() override;
        void closeRemoteAndCandidate() override;
        void メニューb() override;
        void 画面設定() override;
        void showMainWindow() override;
        void sentenceEnded() override;
        void sentenceSaid() override;
        void callBell() override;
        bool recordedPhrase(int n) override;

    private:
        BoardProgram& p_;
    };
    void watchPointer();

    // The candidate and remote-control windows load when they are next used
    // after "Ｍ" closed them.
    void ensureSubWindows();
    std::optional<int> choose(const QStringList& texts);
    // Shows, places or hides the partner display as the options say.
    void updatePartner();
    void saveLearnedSpeech();

    const AppPaths& paths_;
    Runtime& rt_;
    std::unique_ptr<PlatformPorts> ports_;
    Settings settings_;
    TextState text_;
    FeedbackSounds cues_;
    CallBell bell_;
    SettingsFile settingsFile_;
    SwitchPolling switches_;
    MainWindow window_;
    MainWindowAdapters adapters_;
    SpeechOutput speech_;
    SpeechProgramKeeper tts_;
    Dictionary dict_;
    DictionaryCheckpoint checkpoint_;
    CandidateWidget f2view_;
    CandidateWindow f2_;
    Prediction prediction_;
    LearnedSpeech learned_;
    LearnedSpeechFile learnedFile_;
    GeneralModel general_;
    bool generalLoaded_ = false;
    bool nextWordsShowing_ = false;
    std::optional<int> pendingPanelClick_;  // a board click that closed the next-word list
    NextWordStep nextWords_;
    WordLog wordLog_;
    Scenes scenes_;
    PanelEventsOnBoard panelEvents_{*this};
    PanelProcessing panels_;
    RemoteWindow frmView_;
    RemoteControl frm_;
    MainScreen fm_;
    ScanModes modes_;
    ScanVoice scanVoice_;
    LockView lockView_{*this};
    SettingsLock settingsLock_;
    DwellOnBoard dwellTargets_{*this};
    WindowEventsOnBoard windowEvents_{*this};
    DwellSelector dwell_;
    DwellPointer dwellPointer_;
    bool subWindowsLoaded_ = false;
    std::unique_ptr<PartnerWindow> partner_;
    FirstPaintMark firstPaint_;
};

}  // namespace vekora
