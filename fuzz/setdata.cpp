// SPDX-License-Identifier: GPL-3.0-or-later
// setdata.txt of a voice set: any content lists the set with a name and an interval.
#include "fuzz/FuzzCheck.h"
#include "settings_ui/VoiceSets.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir koe;
    static const bool made = QDir().mkpath(koe.filePath(QStringLiteral("set")));
    fuzz::expect(made, "a folder for the voice set");
    {
        QFile f(koe.filePath(QStringLiteral("set/setdata.txt")));
        fuzz::expect(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "setdata.txt can be written");
        f.write(fuzz::bytesOf(data, size));
    }
    const VoiceSetTable t = ScanVoiceSets(koe.path());
    // ".", ".." and "set": each entry whose setdata.txt opens.
    fuzz::expect(t.VoiceSetCount >= 1 && t.VoiceSetCount <= 3, "the set is listed");
    for (int k = 1; k <= t.VoiceSetCount; ++k)
        fuzz::expect(!t.name(k).contains(u'\n'), "a name is one line");
    return 0;
}
