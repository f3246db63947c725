// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The six cue sounds of <app>/sys, synthesised: short soft bell tones, each cue
// recognisable by its pitch and shape. Plain C++ so the build can run it early.
#include <cstdint>
#include <string>
#include <vector>

namespace vekora::cuegen {

constexpr int kSampleRate = 44100;

struct Cue {
    std::string file;                   // "st4.wav"
    std::vector<std::int16_t> samples;  // mono, kSampleRate
};

// All six: st1b, st2, st4, st5, st6a, st7.
std::vector<Cue> makeCues();

// The call bell, sys/bell.wav: loud and unlike every cue, shorter than the two
// seconds after which it rings again.
constexpr double kBellPeak = 0.9;  // of full scale
Cue makeBell();

// Writes a 16-bit mono PCM WAV file beside its final name, then renames it into
// place. Returns false on any error.
bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate);

}  // namespace vekora::cuegen
