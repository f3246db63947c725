#include "core/CommandLine.h"
#include "program/Supervisor.h"
#include "program/VekoraProgram.h"

#include <QApplication>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const vekora::CommandLine cl = vekora::parseCommandLine(vekora::joinArguments(arguments));
    // Only the board is kept running; the settings screen and one-off commands are not.
    if (!cl.settingsOnly && !cl.desktopEntries) {
        if (const auto status = vekora::superviseBoard()) return *status;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vekora"));
    QApplication::setQuitOnLastWindowClosed(false);
    return vekora::runVekora(QApplication::arguments().mid(1));
}
