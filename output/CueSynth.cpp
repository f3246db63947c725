// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/CueSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace vekora::cuegen {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.6;  // of full scale: clear, with room to spare

struct Note {
    double startMs;
    double freq;
    double lengthMs;
    double decayPerSecond;  // higher is a shorter, drier tone
    double gain = 1.0;
};

// A bell-like tone: the fundamental with two soft overtones, a short raised-
// cosine attack and an exponential decay that ends in a fade to silence.
void addNote(std::vector<double>& out, const Note& n) {
    const int start = static_cast<int>(n.startMs * kSampleRate / 1000);
    const int length = static_cast<int>(n.lengthMs * kSampleRate / 1000);
    const int attack = kSampleRate * 4 / 1000;
    const int fade = kSampleRate * 12 / 1000;
    for (int i = 0; i < length && start + i < static_cast<int>(out.size()); ++i) {
        const double t = double(i) / kSampleRate;
        double env = std::exp(-n.decayPerSecond * t);
        if (i < attack) env *= 0.5 - 0.5 * std::cos(kPi * i / attack);
        if (i > length - fade) env *= 0.5 - 0.5 * std::cos(kPi * (length - i) / fade);
        const double w = 2 * kPi * n.freq * t;
        const double v = std::sin(w) + 0.25 * std::sin(2 * w) * std::exp(-8 * t) + 0.08 * std::sin(3 * w) * std::exp(-16 * t);
        out[static_cast<size_t>(start + i)] += n.gain * env * v;
    }
}

std::vector<std::int16_t> render(const std::vector<Note>& notes, double peakOfFullScale = kPeak) {
    double end = 0;
    for (const Note& n : notes) end = std::max(end, n.startMs + n.lengthMs);
    std::vector<double> mix(static_cast<size_t>(end * kSampleRate / 1000) + 1, 0.0);
    for (const Note& n : notes) addNote(mix, n);
    double peak = 0;
    for (double v : mix) peak = std::max(peak, std::fabs(v));
    std::vector<std::int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(mix[i] / peak * peakOfFullScale * 32767));
    return out;
}

}  // namespace

std::vector<Cue> makeCues() {
    return {
        // StageCue: a two-note chord, a stage of the choice is done.
        {"st1b.wav", render({{0, 784.0, 180, 14}, {0, 1174.7, 180, 16, 0.7}})},
        // ListStepCue: a high light tick, for the candidate and remote windows.
        {"st2.wav", render({{0, 1568.0, 60, 40}})},
        // StepCue: the board's scan step, lower and rounder than the list step.
        {"st4.wav", render({{0, 880.0, 75, 30}})},
        // SelectCue: a rising fifth, something was taken.
        {"st5.wav", render({{0, 659.3, 80, 22}, {70, 987.8, 90, 22}})},
        // SpeakCue: a rising major triad, the sentence is spoken.
        {"st6a.wav", render({{0, 523.3, 70, 18}, {55, 659.3, 70, 18}, {110, 784.0, 80, 18}})},
        // NoCandidateCue: a soft falling fourth, nothing to choose.
        {"st7.wav", render({{0, 440.0, 95, 12}, {85, 329.6, 100, 12}})},
    };
}

Cue makeBell() {
    // Three quick high-low strokes, as a door bell rung three times: unlike any
    // cue, loud, and over well within the two seconds before it rings again.
    std::vector<Note> notes;
    for (int i = 0; i < 3; ++i) {
        notes.push_back({i * 420.0, 1318.5, 200, 6});
        notes.push_back({i * 420.0 + 190, 1046.5, 230, 6});
    }
    return {"bell.wav", render(notes, kBellPeak)};
}

bool writeWav(const std::string& path, const std::vector<std::int16_t>& samples, int sampleRate) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        auto u32 = [&f](std::uint32_t v) {
            const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
            f.write(b, 4);
        };
        auto u16 = [&f](std::uint16_t v) {
            const char b[2] = {char(v), char(v >> 8)};
            f.write(b, 2);
        };
        const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        f.write("RIFF", 4);
        u32(36 + dataBytes);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);  // PCM
        u16(1);  // mono
        u32(static_cast<std::uint32_t>(sampleRate));
        u32(static_cast<std::uint32_t>(sampleRate * 2));
        u16(2);
        u16(16);
        f.write("data", 4);
        u32(dataBytes);
        for (std::int16_t s : samples) u16(static_cast<std::uint16_t>(s));
        f.flush();
        if (!f) {
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) std::remove(temp.c_str());
    return !ec;
}

}  // namespace vekora::cuegen
