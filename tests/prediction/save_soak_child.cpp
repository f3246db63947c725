// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the settings, both dictionaries and today's word log from the program
// folder given, as the board does at start, then saves all of them over and over,
// changing something before each save, until it is killed. The soak test runs it.
#include "core/AtomicFile.h"
#include "core/SettingsFile.h"
#include "core/TextState.h"
#include "core/VirtualRuntime.h"
#include "output/WordLog.h"
#include "prediction/Dictionary.h"

#include <QCoreApplication>
#include <cstdio>

using namespace vekora;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const QString appDir = QString::fromLocal8Bit(argv[1]);
    // What a start does first: clear away what killed saves left behind.
    const int leftovers = removeLeftoverTemporaries(appDir + QStringLiteral("/sys")) +
                          removeLeftoverTemporaries(appDir + QStringLiteral("/jisyo"));

    SettingsFile file(appDir, appDir + QStringLiteral("/sys/sysfile.ini"), {});
    Settings settings;
    const SettingsLoadResult loaded = file.load(settings);
    Dictionary dict(appDir + QStringLiteral("/jisyo"));
    dict.LoadDictionary();
    VirtualRuntime rt;
    TextState text;
    WordLog log(settings, text, rt, appDir + QStringLiteral("/sys"));
    std::printf("loaded %d %d %d %d\n", loaded.complete ? 1 : 0, dict.SystemEntryCount, dict.DictEntryCount, leftovers);
    std::fflush(stdout);

    std::uint32_t seed = static_cast<std::uint32_t>(QCoreApplication::applicationPid());
    for (int round = 0;; ++round) {
        for (int i = 0; i < 50; ++i) {
            seed = seed * 1664525u + 1013904223u;
            dict.CountUse(1 + static_cast<int>(seed % static_cast<std::uint32_t>(dict.DictEntryCount)));
        }
        dict.LearnWord(QStringLiteral("まなぶ%1").arg(seed % 1000));
        settings.ScanInterval = 500 + round % 1000;
        settings.QuickKeywords[0] = QStringLiteral("ことば%1").arg(round);
        text.確定文章 = QStringLiteral("ぶん%1").arg(round);
        if (!file.save(settings).isEmpty() || dict.SaveDictionary() || log.文書out()) return 1;
    }
}
