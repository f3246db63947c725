// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of vekora: "@"-separated words; "MENU" opens only the
// settings screen, "FILE" plus one separator character and a path names the
// settings file, "DESKTOP" writes the desktop menu entries and ends, "BACKUP"
// and "RESTORE" plus one separator character and a path write the user's state
// into an archive or restore it from one, and end.
#include <QString>
#include <QStringList>

namespace vekora {

struct CommandLine {
    bool settingsOnly = false;
    QString filePath;  // as typed: Linux paths are case-sensitive
    bool desktopEntries = false;  // "DESKTOP": write menu entries for this program folder, then end
    bool backup = false;   // "BACKUP" was given, with or without a path
    bool restore = false;  // "RESTORE" was given, with or without a path
    QString backupPath;    // "BACKUP": the archive to write
    QString restorePath;   // "RESTORE": the archive to restore from
};

CommandLine parseCommandLine(const QString& line);
// argv without the program name. Each argument is read on its own, as if it
// were a command line, and later words add to earlier ones: arguments are
// separate words here, and a blank between them is no part of any path.
CommandLine parseArguments(const QStringList& args);
QString settingsPathFor(const CommandLine& cl, const QString& defaultPath);

}  // namespace vekora
