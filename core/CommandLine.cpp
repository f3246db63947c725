#include "core/CommandLine.h"

namespace vekora {

CommandLine parseCommandLine(const QString& line) {
    CommandLine cl;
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
    }
    return cl;
}

QString joinArguments(const QStringList& args) { return args.join(u' '); }

QString settingsPathFor(const CommandLine& cl, const QString& defaultPath) {
    return cl.filePath.isEmpty() ? defaultPath : cl.filePath;
}

}  // namespace vekora
