// SPDX-License-Identifier: GPL-3.0-or-later
// vekora-sysfile: writes a settings file for the tests and benchmarks, naming
// fields instead of line numbers.
//
//   vekora-sysfile FILE [NAME=VALUE...]
//
// FILE gets the default settings with each NAME set to VALUE, written exactly
// as the program writes it. VALUE is written as in the file (#TRUE#, 5, 0.5) or
// as true/false; the colours take 36 numbers, the keywords five texts, each
// comma-separated. An unknown name or a value that does not fit ends with
// status 2 and writes nothing.
#include "core/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

using namespace vekora;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: vekora-sysfile FILE [NAME=VALUE...]\nnames:");
        for (const SettingEntry& e : settingTable()) std::fprintf(stderr, " %s", e.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    Settings s;
    for (const QString& edit : args.mid(1)) {
        const qsizetype eq = edit.indexOf(u'=');
        const SettingEntry* e = eq > 0 ? findSetting(QStringView(edit).left(eq)) : nullptr;
        if (!e) {
            std::fprintf(stderr, "vekora-sysfile: no setting named in \"%s\"\n", qPrintable(edit));
            return 2;
        }
        if (!setSettingFromText(s, *e, edit.mid(eq + 1))) {
            std::fprintf(stderr, "vekora-sysfile: \"%s\" does not fit %s\n", qPrintable(edit.mid(eq + 1)), e->name);
            return 2;
        }
    }
    QFile f(args[0]);
    const QByteArray bytes = formatSettings(s);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "vekora-sysfile: %s not written: %s\n", qPrintable(args[0]), qPrintable(f.errorString()));
        return 1;
    }
    return 0;
}
