/*
 * Starts the program and runs its screens. It installs font substitutions, resolves the paths and
 * the settings file from the command line, and then either shows only the settings dialog or
 * builds the board and loops over screens. The loop reads NextScreen, which MainScreen holds by
 * reference and the settings dialog's result replaces. "main" loads the board and yields until its
 * closing flag is set, "menu" runs the settings dialog, and any other value ends the loop. If
 * ShutdownOnExit is set, files are then synced and a power-off is requested.
 */
#include "app/VekoraProgram.h"

#include "app/AppDuties.h"
#include "board/MainScreen.h"
#include "board/ui/MainWindow.h"
#include "core/AppPaths.h"
#include "core/AtomicFile.h"
#include "core/CommandLine.h"
#include "core/QtRuntime.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "core/TextState.h"
#include "platform/SessionServices.h"
#include "switches/SwitchPolling.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QPushButton>

namespace vekora {
namespace {

void installFontSubstitutes() {
    // The board's design fonts, taken by the IPA fonts that the set-up installs.
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐ明朝"), QStringLiteral("IPAPMincho"));
    QFont::insertSubstitution(QStringLiteral("ＭＳ 明朝"), QStringLiteral("IPAMincho"));
}

class SystemClipboard final : public ClipboardPort {
public:
    QString text() override { return QApplication::clipboard()->text(); }
    // Reports success every time, since QClipboard::setText gives no result to check.
    bool setText(const QString& t) override {
        QApplication::clipboard()->setText(t);
        return true;
    }
};

// Every cue is a no-op, so the board runs without feedback sounds, including the settings jingle
// passed to SettingsFile.
class SilentCues final : public Cues {
public:
    void StepCue(const QString&) override {}
    void SelectCue(const QString&) override {}
    void ListStepCue(const QString&) override {}
    void StageCue(const QString&) override {}
    void SpeakCue() override {}
    void NoCandidateCue() override {}
    void SettingsJingle() override {}
};

// The settings screen's three buttons; the full screen replaces this dialog.
QString runSettingsDialog(Settings& settings, SettingsFile& file) {
    // The settings are reloaded from the file each time the dialog opens, and only OK writes them
    // back.
    file.load(settings);
    // Stays empty if the dialog closes without a button, for example by Escape, and runVekora's
    // loop treats an empty value as the end.
    QString next;
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("設定画面"));
    auto* row = new QHBoxLayout(&dlg);
    auto* quit = new QPushButton(QStringLiteral("今すぐ終了する"), &dlg);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), &dlg);
    auto* ok = new QPushButton(QStringLiteral("ＯＫ"), &dlg);
    row->addWidget(quit);
    row->addWidget(cancel);
    row->addWidget(ok);
    QObject::connect(quit, &QPushButton::clicked, &dlg, [&] {
        next = QStringLiteral("end");
        dlg.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dlg, [&] {
        next = QStringLiteral("main");
        dlg.reject();
    });
    QObject::connect(ok, &QPushButton::clicked, &dlg, [&] {
        file.save(settings);
        next = QStringLiteral("main");
        dlg.accept();
    });
    dlg.exec();
    return next;
}

}  // namespace

int runVekora(const QStringList& arguments) {
    installFontSubstitutes();
    const AppPaths paths = AppPaths::fromRunningExecutable();
    const CommandLine cl = parseCommandLine(joinArguments(arguments));

    QtRuntime rt;
    Settings settings;
    TextState text;
    QString NextScreen = QStringLiteral("main");
    const QString SettingsPath = settingsPathFor(cl, paths.defaultSettingsPath());

    SilentCues cues;
    SettingsFile settingsFile(paths.appDir(), SettingsPath, [&] { cues.SettingsJingle(); });

    // With settingsOnly set, only the dialog runs and its returned screen is ignored, so the board
    // is never built.
    if (cl.settingsOnly) {
        NextScreen.clear();
        runSettingsDialog(settings, settingsFile);
        return 0;
    }

    // No joystick reader is given, so switch presses come only from the mouse handler below.
    SwitchPolling switches(rt, settings, cues, nullptr);
    SystemClipboard clipboard;
    QtProcessLauncher launcher;
    AppDuties duties(paths, launcher, clipboard);
    MainScreenParts parts;
    MainWindow window;
    MainScreen fm(rt, settings, settingsFile, cues, switches, text, window, duties, parts, NextScreen);

    // Only the left and right buttons map to switches, and each release clears its flag.
    window.events.mouseButton = [&](Qt::MouseButton b, bool down) {
        if (b == Qt::LeftButton) switches.LeftButtonDown = down;
        if (b == Qt::RightButton) switches.RightButtonDown = down;
    };
    window.events.settingsButton = [&] { fm.settingsButton(); };

    for (;;) {
        // Copied because each branch rewrites NextScreen.
        const QString screen = NextScreen;
        if (screen == QLatin1String("main")) {
            // Cleared before loading, so the loop ends after the board closes unless something
            // sets a new screen meanwhile.
            NextScreen.clear();
            // A failed load returns at once and skips the shutdown below.
            if (!fm.load()) return 0;
            // The mode routines come with the scanning modes; until then the board waits for its closing flag.
            while (!fm.me_r) rt.yield();
            fm.unload();
        } else if (screen == QLatin1String("menu")) {
            NextScreen = runSettingsDialog(settings, settingsFile);
        } else {
            break;
        }
    }
    // Reached after any screen loop ends, including after "今すぐ終了する".
    if (settings.ShutdownOnExit) {
        syncAllFiles();
        LogindPowerControl().requestPowerOff();
    }
    return 0;
}

}  // namespace vekora
