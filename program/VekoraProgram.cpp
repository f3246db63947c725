// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/VekoraProgram.h"

#include "program/BoardProgram.h"
#include "program/StartupTrace.h"
#include "program/Supervisor.h"
#include "core/AppPaths.h"
#include "core/CommandLine.h"
#include "core/QtRuntime.h"
#include "core/RestoreJournal.h"
#include "core/ScreenLoop.h"
#include "core/Settings.h"
#include "core/SettingsFile.h"
#include "platform/DesktopEntries.h"
#include "platform/DisplayLossWatch.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "settings_ui/DesktopSettingsPorts.h"
#include "settings_ui/SettingsDialog.h"

#include <QFont>
#include <QMessageBox>
#include <QTimer>
#include <unistd.h>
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
        // A restore cut short is finished before the screen reads the settings and words.
        if (stateLock_.tryAcquire()) recoverInterruptedRestore(paths_.appDir());
        DesktopSettingsPorts ports(paths_, &stateLock_);
        NextScreen = runSettingsScreen(settings_, file_, paths_, *loginStart_, ports);
    }
    bool shutdownOnExit() override { return false; }
    void powerOff() override {}

private:
    const AppPaths& paths_;
    std::unique_ptr<LoginStart> loginStart_ = createLoginStart(PortSet::Desktop, paths_);
    Settings settings_;
    SettingsFile file_;
    SingleInstanceLock stateLock_{SingleInstanceLock::defaultPathFor(paths_.appDir())};
};

}  // namespace

int runVekora(const QStringList& arguments, int heartbeatFd) {
    installFontSubstitutes();
    const AppPaths paths = AppPaths::fromRunningExecutable();
    const CommandLine cl = parseArguments(arguments);
    if (!paths.unusable().isEmpty()) {
        // Without its folder the board would run without words, voices or cues and
        // save nothing: the person starting it is told what to mend.
        std::fprintf(stderr, "vekora: %s\n", qPrintable(paths.unusable()));
        if (!cl.desktopEntries)
            QMessageBox::critical(nullptr, QStringLiteral("Vekora"),
                                  QStringLiteral("Vekora の利用者フォルダが使えないため、起動できません。\n\n%1\n\n"
                                                 "このファイルかリンクを移すか消してから、もう一度起動してください。")
                                      .arg(paths.unusable()));
        return 1;
    }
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
    QtRuntime rt;
    BoardProgram program(paths, settingsPath, rt, PortSet::Desktop);
    startupMark("parts built");
    TerminationSignals endSignals([&program](int) { program.endSession(); });
    rt.setInterruptFd(endSignals.pendingFd());
    DisplayLossWatch display([&program] { program.displayLost(); });
    // The watchdog hears from the main thread while its event loop turns (the
    // board's waits yield to it, or last a few seconds at most).
    QTimer heartbeat;
    if (heartbeatFd >= 0) {
        QObject::connect(&heartbeat, &QTimer::timeout, [heartbeatFd] {
            [[maybe_unused]] const ssize_t n = ::write(heartbeatFd, ".", 1);
        });
        heartbeat.start(kHeartbeatMs);
        // The first report before the board shows: a board on the screen is watched.
        [[maybe_unused]] const ssize_t n = ::write(heartbeatFd, ".", 1);
    }
    return runScreenLoop(cl, program.NextScreen, program);
}

}  // namespace vekora
