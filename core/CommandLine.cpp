// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandLine.h"

namespace vekora {

namespace {

// Words are separated by '@', and one leading '@' is dropped each round. The key is the first four
// letters, padded with spaces and uppercased, so short words compare safely. For
// "@file=a.ini@menu", the first word is "file=a.ini", and mid(5) skips "FILE" plus one separator,
// giving "a.ini". "@@menu" leaves "@menu" as one word with key "@MEN", which matches nothing.
// Unknown words are ignored.
void readWords(const QString& line, CommandLine& cl) {
    QString rest = line;
    while (!rest.trimmed().isEmpty()) {
        if (rest.startsWith(u'@')) rest.remove(0, 1);
        QString word;
        const qsizetype at = rest.indexOf(u'@');
        if (at <= 0) {
            word = rest;
            rest.clear();
        } else {
            word = rest.left(at);
            rest = rest.mid(at);
        }
        const QString key = (word + QStringLiteral("    ")).left(4).toUpper();
        if (key == QLatin1String("MENU"))
            cl.settingsOnly = true;
        else if (key == QLatin1String("DESK"))
            cl.desktopEntries = true;
        else if (key == QLatin1String("FILE"))
            cl.filePath = word.mid(5);
        else if (key == QLatin1String("BACK") && word.left(6).toUpper() == QLatin1String("BACKUP")) {
            cl.backup = true;
            cl.backupPath = word.mid(7);
        } else if (key == QLatin1String("REST") && word.left(7).toUpper() == QLatin1String("RESTORE")) {
            cl.restore = true;
            cl.restorePath = word.mid(8);
        }
    }
}

}  // namespace

CommandLine parseCommandLine(const QString& line) {
    CommandLine cl;
    readWords(line, cl);
    return cl;
}

// Each argument is read on its own into the same result, so a later FILE, BACKUP or RESTORE path
// replaces an earlier one.
CommandLine parseArguments(const QStringList& args) {
    CommandLine cl;
    for (const QString& a : args) readWords(a, cl);
    return cl;
}

QString settingsPathFor(const CommandLine& cl, const QString& defaultPath) {
    // Without a FILE word, the default settings path is used.
    return cl.filePath.isEmpty() ? defaultPath : cl.filePath;
}

}  // namespace vekora
