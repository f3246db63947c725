// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/StateCommand.h"

#include "core/RestoreJournal.h"
#include "core/StateArchive.h"
#include "platform/SingleInstance.h"

#include <cstdio>

namespace vekora {

// A BACKUP or RESTORE word, even without its path: such a run never starts the board.
bool isStateCommand(const CommandLine& cl) { return cl.backup || cl.restore; }

int runStateCommand(const CommandLine& cl, const AppPaths& paths) {
    if (cl.backup && cl.restore) {
        std::fprintf(stderr, "vekora: BACKUP and RESTORE cannot be done in one run\n");
        return 2;
    }
    if ((cl.backup && cl.backupPath.isEmpty()) || (cl.restore && cl.restorePath.isEmpty())) {
        std::fprintf(stderr, "vekora: %s needs the archive's path, as in @%s=/media/usb/vekora.vkb\n",
                     cl.backup ? "BACKUP" : "RESTORE", cl.backup ? "BACKUP" : "RESTORE");
        return 1;
    }
    const StateLocations where{paths.appDir(), settingsPathFor(cl, paths.defaultSettingsPath())};
    if (cl.backup) {
        // Without a board running, a restore cut short is finished before its files
        // are read; the lock is not kept, so that a board can start meanwhile.
        if (SingleInstanceLock lock(SingleInstanceLock::defaultPathFor(paths.appDir())); lock.tryAcquire())
            recoverInterruptedRestore(paths.appDir());
        if (auto err = backUpState(where, cl.backupPath)) {
            std::fprintf(stderr, "vekora: backup failed: %s\n", qPrintable(*err));
            return 1;
        }
        std::printf("vekora: the user's state of %s is backed up in %s\n", qPrintable(paths.appDir()),
                    qPrintable(cl.backupPath));
        return 0;
    }
    // A running board would write its own settings and words over the restored ones.
    SingleInstanceLock lock(SingleInstanceLock::defaultPathFor(paths.appDir()));
    if (!lock.tryAcquire()) {
        std::fprintf(stderr, "vekora: restore refused: the board of %s is running; end it first\n",
                     qPrintable(paths.appDir()));
        return 1;
    }
    if (auto err = restoreState(where, cl.restorePath)) {
        std::fprintf(stderr, "vekora: restore failed: %s\n", qPrintable(*err));
        return 1;
    }
    std::printf("vekora: the user's state of %s is restored from %s\n", qPrintable(paths.appDir()),
                qPrintable(cl.restorePath));
    return 0;
}

}  // namespace vekora
