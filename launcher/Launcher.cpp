// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/Launcher.h"

#include "core/AppPaths.h"

#include <QFileInfo>

namespace vekora {

int runLauncher(const QString& appDir, ProcessLauncher& launcher, QTextStream& err) {
    const QString program = AppPaths(appDir).vekoraPath();
    const QFileInfo info(program);
    // A missing or non-executable program returns 2 and a failed start returns 1, so a caller can
    // tell which step stopped it.
    if (!info.isFile() || !info.isExecutable()) {
        err << "設定: " << program << " is missing or not executable; the settings screen cannot open.\n";
        err.flush();
        return 2;
    }
    // vekora gets the single argument @menu, and nothing waits for it, so 0 means only that it
    // started.
    if (!launcher.startDetached(program, {QStringLiteral("@menu")}, false)) {
        err << "設定: " << program << " could not be started.\n";
        err.flush();
        return 1;
    }
    return 0;
}

}  // namespace vekora
