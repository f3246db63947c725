#include "program/StateCommand.h"

#include "core/StateArchive.h"
#include "platform/SingleInstance.h"

#include <cstdio>

namespace vekora {

bool isStateCommand(const CommandLine& cl) { return !cl.backupPath.isEmpty() || !cl.restorePath.isEmpty(); }

int runStateCommand(const CommandLine& cl, const AppPaths& paths) {
    if (!cl.backupPath.isEmpty() && !cl.restorePath.isEmpty()) {
        std::fprintf(stderr, "vekora: BACKUP and RESTORE cannot be done in one run\n");
        return 2;
    }
    const StateLocations where{paths.appDir(), settingsPathFor(cl, paths.defaultSettingsPath())};
    if (!cl.backupPath.isEmpty()) {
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
