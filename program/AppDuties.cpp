// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/AppDuties.h"
#include "core/Log.h"

#include "core/AtomicFile.h"
#include "core/RestoreJournal.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace vekora {

AppDuties::AppDuties(const AppPaths& paths, SpeechProgramControl& textToSpeech)
    : paths_(paths), textToSpeech_(textToSpeech), lock_(SingleInstanceLock::defaultPathFor(paths.appDir())) {}

bool AppDuties::acquireSingleInstance() {
    if (!lock_.tryAcquire()) {
        // Said on standard error so that a second start that ends at once is not a mystery.
        qCWarning(lcSession, "a board is already running for %s; this one ends", qPrintable(paths_.appDir()));
        return false;
    }
    // A restore cut short is completed or undone before the board reads any state file.
    recoverInterruptedRestore(paths_.appDir());
    // Saves cut short by a kill leave their temporary files; only the lock holder
    // saves into these folders, so none of them belongs to a save still running.
    for (const QString& dir : {paths_.sysDir(), paths_.jisyoDir()}) removeLeftoverTemporaries(dir);
    return true;
}

void AppDuties::screenSaverOff() { saver_.inhibit(QStringLiteral("Vekora board open")); }

void AppDuties::screenSaverOn() { saver_.uninhibit(); }

int AppDuties::doubleClickTime() { return QApplication::doubleClickInterval(); }

void AppDuties::setDoubleClickTime(int ms) { QApplication::setDoubleClickInterval(ms); }

void AppDuties::startTextToSpeech() { textToSpeech_.start(); }

void AppDuties::endTextToSpeech() { textToSpeech_.end(); }

void AppDuties::endProcessNow() {
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace vekora
