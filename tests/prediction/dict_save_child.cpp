// SPDX-License-Identifier: GPL-3.0-or-later
// Loads the dictionary in the folder given and saves it over and over, changing
// counts between saves, until it is killed. The kill test runs it.
#include "prediction/Dictionary.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    vekora::Dictionary d(QString::fromLocal8Bit(argv[1]));
    d.LoadDictionary();
    std::printf("loaded %d\n", d.DictEntryCount);
    std::fflush(stdout);
    std::uint32_t seed = 12345;
    for (;;) {
        for (int i = 0; i < 200; ++i) {
            seed = seed * 1664525u + 1013904223u;
            d.CountUse(1 + static_cast<int>(seed % static_cast<std::uint32_t>(d.DictEntryCount)));
        }
        if (d.SaveDictionary()) return 1;
    }
}
