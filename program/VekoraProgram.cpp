#include "program/VekoraProgram.h"

#include "program/AppDuties.h"
#include "program/StartupTrace.h"
#include "board/MainScreen.h"
#include "board/RemoteControl.h"
#include "board/ScanModes.h"
#include "board/SettingsLock.h"
#include "board/panel/PanelProcessing.h"
#include "board/ui/MainWindow.h"
#include "board/ui/RemoteWindow.h"
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/CommandLine.h"
#include "core/QtRuntime.h"
#include "core/ScreenLoop.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextState.h"
#include "output/FeedbackSounds.h"
#include "output/Scenes.h"
#include "output/ScanVoice.h"
#include "output/SpeechOutput.h"
#include "output/WordLog.h"
#include "platform/DesktopEntries.h"
#include "platform/QtClipboard.h"
#include "platform/SdlAudioOutput.h"
#include "platform/SdlJoystickReader.h"
#include "platform/SessionServices.h"
#include "platform/SingleInstance.h"
#include "platform/DisplayLossWatch.h"
#include "platform/TerminationSignals.h"
#include "platform/X11KeyboardKit.h"
#include "prediction/CandidateWindow.h"
#include "prediction/Dictionary.h"
#include "prediction/DictionaryCheckpoint.h"
#include "prediction/Prediction.h"
#include "prediction/ui/CandidateWidget.h"
#include "settings_ui/QuickMenu.h"
#include "settings_ui/SettingsDialog.h"
#include "switches/SwitchPolling.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QToolTip>
#include <QWindow>
#include <cstdio>

namespace vekora {
namespace {

void installFontSubstitutes() {
    // The board's design fonts, taken by the IPA fonts that the set-up installs.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
}

// Closes the settings screen, and any dialog over it, as their cancel buttons do.
void rejectOpenDialogs() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
}

// Marks the board's first paint in the start-up trace, then leaves.
class FirstPaintMark final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            startupMark("first paint");
            watched->removeEventFilter(this);
        }
        return false;
    }
};

// The main window's status labels and text line, as speech output and panel
// processing see them.
class MainWindowAdapters final : public SpeechStatusView, public TextLineView {
public:
    explicit MainWindowAdapters(MainWindow& w) : w_(w) {}
    void setLabel1(const QString& t) override { w_.label1()->setText(t); }
    void setLabel3(const QString& t) override { w_.label3()->setText(t); }
    void setTextLine(const QString& t) override { w_.setTextLine(t); }

private:
    MainWindow& w_;
};

// Every part of the program, wired together. Members are built in order.
class Program final : public MainScreenParts, public Screens, public PanelActions {
public:
    Program(const AppPaths& paths, const QString& settingsPath)
        : paths_(paths),
          cues_(rt_, settings_, text_, audio_, audio_.midi(), paths.sysDir()),
          settingsFile_(paths.appDir(), settingsPath, [this] { cues_.SettingsJingle(); }),
          joystick_([this] { rt_.wake(); }),
          switches_(rt_, settings_, cues_, &joystick_),
          duties_(paths, launcher_, [this] {
              // Waits (yielding) until rudora has taken the request, so it cannot be lost.
              if (!speech_.sendEndRequest(1500)) std::fprintf(stderr, "vekora: rudora did not take the end request\n");
          }),
          adapters_(window_),
          speech_(rt_, settings_, text_, audio_, clipboard_, adapters_, paths.koeDir()),
          dict_(paths.jisyoDir()),
          checkpoint_(rt_, dict_),
          f2_(rt_, settings_, cues_, switches_, f2view_, [this] { return fm_.placementFor(6 * fm_.座標x + fm_.座標y); }),
          prediction_(dict_, f2_, settings_, text_, keyboard_.keys()),
          wordLog_(settings_, text_, rt_, paths.sysDir()),
          scenes_(rt_, text_),
          panels_(settings_, text_, cues_, keyboard_.keys(), wordLog_, scenes_, panelHooks()),
          frm_(rt_, settings_, cues_, switches_, frmView_),
          fm_(rt_, settings_, settingsFile_, cues_, switches_, text_, window_, duties_, *this, NextScreen),
          modes_(fm_, frm_, switches_, cues_, *this),
          scanVoice_(rt_, settings_, text_, audio_, speech_, clipboard_) {
        modes_.pacing().setPrompts(&scanVoice_);
        frm_.pacing().setPrompts(&scanVoice_);
        f2_.pacing().setPrompts(&scanVoice_);
        cues_.set発声処理3([this](QString& t) { speech_.発声処理3(t); });
        f2view_.setChooser(&f2_);
        keyboard_.setWindows(&window_, &f2view_, &frmView_, window_.text2());
        panels_.setTextLine(&adapters_);
        modes_.ensureRemoteLoaded = [this] { ensureSubWindows(); };

        auto mouse = [this](Qt::MouseButton b, bool down) {
            if (b == Qt::LeftButton) switches_.mouseButton(1, down);
            if (b == Qt::RightButton) switches_.mouseButton(2, down);
        };
        window_.events.mouseButton = mouse;
        frmView_.mouseButton = mouse;
        // A window manager stacks a full-screen board above every other window,
        // "stay on top" ones included, unless they belong to it.
        window_.winId();
        frmView_.winId();
        frmView_.windowHandle()->setTransientParent(window_.windowHandle());
        window_.events.panelClicked = [this](int i) { modes_.panelClicked(i); };
        window_.events.pictureClicked = [this](QChar k, int n) { modes_.pictureClicked(k, n); };
        window_.events.settingsButton = [this] { settingsLock_.buttonClicked(); };
        window_.events.settingsButtonDown = [this](bool down) {
            if (down)
                settingsLock_.buttonPressed();
            else
                settingsLock_.buttonReleased();
        };
        window_.codePad()->digit = [this](int d) { settingsLock_.digit(d); };
        window_.codePad()->cancel = [this] { settingsLock_.cancelPad(); };
        fm_.onClosing = [this] {
            settingsLock_.cancelPad();
            f2_.me_r = true;
            frm_.me_r = true;
        };
        speech_.sessionEnding = [this] { return fm_.endRequested(); };
        window_.installEventFilter(&firstPaint_);
    }

    // The session ends without "終" (a signal): the same unload, from the event loop.
    void endSession() {
        fm_.requestEnd();
        rejectOpenDialogs();
    }
    // The X connection broke; the process ends as soon as this returns.
    void displayLost() {
        fm_.unloadWithoutDisplay();
        std::fflush(nullptr);
    }

    QString NextScreen;

    SettingsFile& settingsFile() { return settingsFile_; }
    Settings& settings() { return settings_; }

    // Screens
    bool showMain() override {
        if (!fm_.load()) return false;
        modes_.MainCont();
        return true;
    }
    void showMenu() override {
        // This process holds the folder's single-instance lock while the board is loaded.
        const QString next = runSettingsScreen(settings_, settingsFile_, paths_, loginStart_, [] { return true; });
        if (!fm_.endRequested()) NextScreen = next;
    }
    // An end by a signal is the session's or a developer's, never the user's
    // choice: it does not switch the computer off.
    bool shutdownOnExit() override { return settings_.ShutdownOnExit && !fm_.endRequested(); }
    void powerOff() override {
        syncAllFiles();
        LogindPowerControl().requestPowerOff();
    }

    // MainScreenParts
    void MidiOpen() override {
        startupMark("main screen load");
        cues_.MidiOpen();
    }
    void MidiClose() override { cues_.MidiClose(); }
    void loadSubWindows(bool keyboardModes) override {
        subWindowsLoaded_ = false;
        ensureSubWindows();
        if (keyboardModes) {
            f2_.ShowParked();
            // Parked first, so that it is never mapped on the screen.
            const TwipRect r = frmView_.windowRectTwips();
            frmView_.moveTo(-r.width - 100, -r.height - 100);
            frmView_.showWindow();
        }
    }
    void closeSubWindows() override {
        frm_.unload();
        f2_.Unload();
        subWindowsLoaded_ = false;
    }
    void makeSubWindowsTopmost() override {}  // both are created with the stay-on-top flag
    void ソフトボード画面設定() override { keyboard_.ソフトボード画面設定(fm_.Timer4()); }
    void ソフトボード画面設定2() override { keyboard_.ソフトボード画面設定2(); }
    void ソフトボード画面設定3() override { keyboard_.ソフトボード画面設定3(); }
    void LoadDictionary() override {
        startupMark("window shown");
        dict_.LoadDictionary();
        checkpoint_.filesMatchMemory();
        startupMark("dictionary loaded");
    }
    void SaveDictionary() override {
        if (auto err = dict_.SaveDictionary())
            std::fprintf(stderr, "vekora: dictionary not saved: %s\n", qPrintable(*err));
        checkpoint_.filesMatchMemory();
    }
    void 音声ファイル検索() override {
        speech_.音声ファイル検索();
        startupMark("voice files listed");
    }

    // PanelActions
    void 入力処理1(const QString& caption) override { panels_.入力処理1(caption); }
    void undoStep() override { panels_.undoStep(); }
    void テキスト表示() override { panels_.テキスト表示(); }
    void clearTexts() override {
        text_.入力文章.clear();
        text_.確定文章.clear();
    }

private:
    // The candidate and remote-control windows load when they are next used
    // after "Ｍ" closed them.
    void ensureSubWindows() {
        if (subWindowsLoaded_) return;
        const PanelGeometry& p0 = fm_.geometry().panels[0];
        f2_.Load(p0.fontPt, p0.rect.height);
        frm_.load(p0.rect, p0.fontPt);
        subWindowsLoaded_ = true;
    }

    std::optional<int> choose(const QStringList& texts) {
        ensureSubWindows();
        return f2_.choose(texts);
    }

    SettingsLockPorts settingsLockPorts() {
        SettingsLockPorts p;
        p.open = [this] { fm_.settingsButton(); };
        p.showPad = [this](bool shown) {
            if (shown)
                window_.codePad()->showCentred();
            else
                window_.codePad()->hide();
        };
        p.padText = [this](const QString& t) { window_.codePad()->setLine(t); };
        p.notice = [this](const QString& t) {
            QPushButton* b = window_.settingsButtonWidget();
            QToolTip::showText(b->mapToGlobal(QPoint(b->width() / 2, b->height())), t, b);
        };
        return p;
    }

    PanelHooks panelHooks() {
        PanelHooks h;
        h.closing = [this] { return fm_.me_r; };
        h.入力処理1b = [this](const QStringList& offered) {
            ensureSubWindows();
            for (int i = 0; i < offered.size() && i < CandidateWindow::kListSize; ++i)
                f2_.CandidateList[static_cast<size_t>(i)] = offered[i];
            f2_.p変換項目数 = static_cast<int>(std::min<qsizetype>(offered.size(), CandidateWindow::kListSize));
            prediction_.入力処理1b();
        };
        h.変換選択 = [this](const QStringList& texts) { return choose(texts); };
        h.LearnWord = [this](const QString& w) { dict_.LearnWord(w); };
        h.発声処理1 = [this] { speech_.発声処理1(); };
        h.closeRemoteAndCandidate = [this] { closeSubWindows(); };
        h.メニューb = [this] {
            QuickMenuPorts ports;
            ports.変換選択 = [this](const QStringList& texts) { return choose(texts); };
            ports.closeMainScreen = [this] { fm_.unload(); };
            ports.reopenMainScreen = [this] {
                fm_.load();
                ensureSubWindows();
            };
            メニューb(settings_, paths_.koeDir(), ports);
        };
        h.画面設定 = [this] { fm_.画面設定(); };
        h.showMainWindow = [this] { window_.showWindow(); };
        h.sentenceEnded = [this] { checkpoint_.sentenceEnded(); };
        return h;
    }

    const AppPaths& paths_;
    XdgLoginStart loginStart_{paths_, XdgDirs::fromEnvironment()};
    QtRuntime rt_;
    Settings settings_;
    TextState text_;
    SdlAudioOutput audio_;
    FeedbackSounds cues_;
    SettingsFile settingsFile_;
    SdlJoystickReader joystick_;
    SwitchPolling switches_;
    QtClipboard clipboard_;
    QtProcessLauncher launcher_;
    AppDuties duties_;
    MainWindow window_;
    MainWindowAdapters adapters_;
    SpeechOutput speech_;
    X11KeyboardKit keyboard_{rt_};
    Dictionary dict_;
    DictionaryCheckpoint checkpoint_;
    CandidateWidget f2view_;
    CandidateWindow f2_;
    Prediction prediction_;
    WordLog wordLog_;
    Scenes scenes_;
    PanelProcessing panels_;
    RemoteWindow frmView_;
    RemoteControl frm_;
    MainScreen fm_;
    ScanModes modes_;
    ScanVoice scanVoice_;
    SettingsLock settingsLock_{rt_, settings_.options, settingsLockPorts()};
    bool subWindowsLoaded_ = false;
    FirstPaintMark firstPaint_;
};

// The settings screen alone ("@menu"): the board, its sounds and its devices are
// never opened, so nothing of them is built.
class SettingsOnly final : public Screens {
public:
    SettingsOnly(const AppPaths& paths, const QString& settingsPath)
        : paths_(paths), file_(paths.appDir(), settingsPath, {}) {}
    QString NextScreen;
    void endSession() { rejectOpenDialogs(); }
    bool showMain() override { return false; }
    void showMenu() override {
        // The user's files may be changed here only while no board of this folder runs,
        // and a board does not start while this screen holds the lock.
        NextScreen = runSettingsScreen(settings_, file_, paths_, loginStart_, [this] { return stateLock_.tryAcquire(); });
    }
    bool shutdownOnExit() override { return false; }
    void powerOff() override {}

private:
    const AppPaths& paths_;
    XdgLoginStart loginStart_{paths_, XdgDirs::fromEnvironment()};
    Settings settings_;
    SettingsFile file_;
    SingleInstanceLock stateLock_{SingleInstanceLock::defaultPathFor(paths_.appDir())};
};

}  // namespace

int runVekora(const QStringList& arguments) {
    installFontSubstitutes();
    const AppPaths paths = AppPaths::fromRunningExecutable();
    const CommandLine cl = parseArguments(arguments);
    if (cl.desktopEntries) {
        const QString err = installDesktopEntries(paths, XdgDirs::fromEnvironment());
        if (err.isEmpty()) return 0;
        std::fprintf(stderr, "vekora: desktop entries not written: %s\n", qPrintable(err));
        return 1;
    }
    const QString settingsPath = settingsPathFor(cl, paths.defaultSettingsPath());
    if (cl.settingsOnly) {
        SettingsOnly screens(paths, settingsPath);
        TerminationSignals endSignals([&screens](int) { screens.endSession(); });
        return runScreenLoop(cl, screens.NextScreen, screens);
    }
    startupMark("program start");
    Program program(paths, settingsPath);
    startupMark("parts built");
    TerminationSignals endSignals([&program](int) { program.endSession(); });
    DisplayLossWatch display([&program] { program.displayLost(); });
    return runScreenLoop(cl, program.NextScreen, program);
}

}  // namespace vekora
