// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Mono 16-bit PCM and its RIFF WAV form: what the speech engines produce, what
// rudora plays and what the voice-set generator writes.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

namespace vekora {

struct Pcm {
    std::vector<std::int16_t> samples;  // mono
    int sampleRate = 0;
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

// Reads 8- or 16-bit integer PCM, any channel count (mixed down to mono).
// Nothing for other formats or damaged headers.
std::optional<Pcm> parseWav(const QByteArray& bytes);
QByteArray toWav(const Pcm& pcm);

// Peak level 0..32768 and RMS of the samples.
int peakOf(const Pcm& pcm);
double rmsOf(const Pcm& pcm);

}  // namespace vekora
