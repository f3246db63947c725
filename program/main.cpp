// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandLine.h"
#include "platform/DisplayCheck.h"
#include "program/StartupTrace.h"
#include "program/StateCommand.h"
#include "program/Supervisor.h"
#include "program/VekoraProgram.h"
#include "settings_ui/QtTranslations.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    vekora::startupTraceBegin();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const vekora::CommandLine cl = vekora::parseArguments(arguments);
    // A backup or a restore is done at once; the board does not start.
    if (vekora::isStateCommand(cl)) {
        QCoreApplication app(argc, argv);
        return vekora::runStateCommand(cl, vekora::AppPaths::fromRunningExecutable());
    }
    // Without a display nothing can be shown; Qt's abort would be taken for a crash.
    if (const auto problem = vekora::displayProblem()) {
        std::fprintf(stderr, "vekora: %s; the board needs an X display (a desktop session)\n", qPrintable(*problem));
        return 1;
    }
    // Only the board is kept running; the settings screen and one-off commands are not.
    int heartbeat = -1;
    if (!cl.settingsOnly && !cl.desktopEntries) {
        if (const auto status = vekora::superviseBoard({}, &heartbeat)) return *status;
        vekora::printStackOnAbort();
    }
    vekora::startupMark("board process");
    QApplication app(argc, argv);
    vekora::startupMark("application");
    QApplication::setApplicationName(QStringLiteral("vekora"));
    vekora::installQtJapanese(app);
    QApplication::setQuitOnLastWindowClosed(false);
    return vekora::runVekora(QApplication::arguments().mid(1), heartbeat);
}
