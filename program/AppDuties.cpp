#include "program/AppDuties.h"
#include "core/Log.h"

#include "core/AtomicFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

namespace vekora {

AppDuties::AppDuties(const AppPaths& paths, ProcessLauncher& launcher, std::function<void()> endRequest)
    : paths_(paths), launcher_(launcher), endRequest_(std::move(endRequest)), lock_(SingleInstanceLock::defaultPathFor(paths.appDir())) {}

bool AppDuties::acquireSingleInstance() {
    if (!lock_.tryAcquire()) {
        // Said on standard error so that a second start that ends at once is not a mystery.
        qCWarning(lcSession, "a board is already running for %s; this one ends", qPrintable(paths_.appDir()));
        return false;
    }
    // Saves cut short by a kill leave their temporary files; only the lock holder
    // saves into these folders, so none of them belongs to a save still running.
    for (const QString& dir : {paths_.sysDir(), paths_.jisyoDir()}) removeLeftoverTemporaries(dir);
    return true;
}

void AppDuties::screenSaverOff() { saver_.inhibit(QStringLiteral("Vekora board open")); }

void AppDuties::screenSaverOn() { saver_.uninhibit(); }

int AppDuties::doubleClickTime() { return QApplication::doubleClickInterval(); }

void AppDuties::setDoubleClickTime(int ms) { QApplication::setDoubleClickInterval(ms); }

void AppDuties::startTextToSpeech() {
    launcher_.startDetached(paths_.rudoraPath(), {QStringLiteral("@run")}, true);
}

void AppDuties::endTextToSpeech() {
    if (endRequest_) endRequest_();
}

void AppDuties::endProcessNow() {
    std::fflush(nullptr);
    std::_Exit(0);
}

bool QtProcessLauncher::startDetached(const QString& program, const QStringList& args, bool /*minimized*/) {
    if (!QFileInfo(program).isExecutable()) {
        qCWarning(lcSession, "cannot start %s: no such program", qPrintable(program));
        return false;
    }
    if (!QProcess::startDetached(program, args)) {
        qCWarning(lcSession, "cannot start %s", qPrintable(program));
        return false;
    }
    return true;
}

}  // namespace vekora
