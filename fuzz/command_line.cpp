// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: any arguments (split at NUL bytes) give a settings path or
// none, and only "@FILE=" names one.
#include "core/CommandLine.h"
#include "fuzz/FuzzCheck.h"

#include <QStringList>

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    QStringList args;
    for (const QByteArray& a : bytes.split('\0')) args << QString::fromLocal8Bit(a);
    const QString line = args.join(u' ');
    const CommandLine cl = parseArguments(args);
    // Each argument is its own words: a path never spans two arguments.
    bool inOne = cl.filePath.isEmpty();
    for (const QString& a : args) inOne = inOne || a.contains(cl.filePath);
    fuzz::expect(inOne, "the path lies within one argument");
    fuzz::expect(parseCommandLine(args.value(0)).filePath == parseArguments(args.mid(0, 1)).filePath,
                 "one argument reads as a command line");
    // Words are matched by their upper case, which some other letters share (ı → I).
    const QString upper = line.toUpper();
    if (!upper.contains(QLatin1String("FILE"))) fuzz::expect(cl.filePath.isEmpty(), "no FILE, no path");
    if (!upper.contains(QLatin1String("MENU"))) fuzz::expect(!cl.settingsOnly, "no MENU, no settings only");
    if (!upper.contains(QLatin1String("DESK"))) fuzz::expect(!cl.desktopEntries, "no DESKTOP, no entries");
    if (!upper.contains(QLatin1String("BACKUP"))) fuzz::expect(cl.backupPath.isEmpty(), "no BACKUP, no archive");
    if (!upper.contains(QLatin1String("RESTORE"))) fuzz::expect(cl.restorePath.isEmpty(), "no RESTORE, no archive");
    if (!upper.contains(QLatin1String("BACKUP"))) fuzz::expect(!cl.backup, "no BACKUP, no backup");
    if (!upper.contains(QLatin1String("RESTORE"))) fuzz::expect(!cl.restore, "no RESTORE, no restore");
    const QString path = settingsPathFor(cl, QStringLiteral("/app/sys/sysfile.ini"));
    fuzz::expect(!path.isEmpty(), "there is always a settings path");
    return 0;
}
