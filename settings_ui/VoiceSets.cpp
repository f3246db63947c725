// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/VoiceSets.h"

#include "core/ShiftJis.h"
#include "settings_ui/SettingsConversions.h"

#include <QDir>
#include <QFile>

namespace vekora {

namespace {

// One line of at most a few kilobytes; a damaged file cannot make us read it all.
QString readLine(QFile& f) {
    QByteArray line = f.readLine(4096);
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    return fromShiftJis(line);
}

}  // namespace

VoiceSetTable ScanVoiceSets(const QString& koeDir) {
    VoiceSetTable t;
    // Sorted by name, case-insensitively, as the old file system listed them;
    // Linux's own directory order is arbitrary.
    const QStringList entries =
        QDir(koeDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        if (t.VoiceSetCount >= kMaxVoiceSets) break;
        QFile f(koeDir + u'/' + entry + QStringLiteral("/setdata.txt"));
        if (!f.open(QIODevice::ReadOnly)) continue;
        const int k = ++t.VoiceSetCount;
        readLine(f);  // line 1 is not used here
        t.VoiceSetFolders[static_cast<size_t>(k)] = entry;
        t.VoiceSetNames[static_cast<size_t>(k)] = readLine(f);
        t.VoiceSetIntervals[static_cast<size_t>(k)] = readLong(readLine(f));
    }
    return t;
}

}  // namespace vekora
