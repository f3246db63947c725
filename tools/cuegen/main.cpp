// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the six cue sounds and the call bell into the folder given on the command line
// (the build passes <app>/sys).
#include "output/CueSynth.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    auto sounds = vekora::cuegen::makeCues();
    sounds.push_back(vekora::cuegen::makeBell());
    for (const auto& cue : sounds) {
        const std::string path = (dir / cue.file).string();
        if (!vekora::cuegen::writeWav(path, cue.samples, vekora::cuegen::kSampleRate)) {
            std::fprintf(stderr, "cuegen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
