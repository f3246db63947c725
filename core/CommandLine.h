#pragma once
// The command line of vekora: "@"-separated words; "MENU" opens only the
// settings screen, "DESKTOP" writes the desktop menu entries, "FILE" plus one separator character and a path names the
// settings file.
#include <QString>
#include <QStringList>

namespace vekora {

struct CommandLine {
    bool settingsOnly = false;
    QString filePath;  // as typed: Linux paths are case-sensitive
    bool desktopEntries = false;  // "DESKTOP": write menu entries for this program folder, then end
};

CommandLine parseCommandLine(const QString& line);
// argv without the program name, joined as one command line.
QString joinArguments(const QStringList& args);
QString settingsPathFor(const CommandLine& cl, const QString& defaultPath);

}  // namespace vekora
