// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Measures of recorded speech for tests of the voice's shape: how long it
// sounds, how loud it is, and its fundamental frequency, estimated by
// autocorrelation over the voiced frames.
#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vekora::test {

struct Speech {
    std::vector<double> samples;  // mono
    int sampleRate = 0;
};

// Raw 16-bit native-order PCM as SDL's disk audio driver writes it, channels mixed down.
inline Speech speechFromRaw(const QByteArray& raw, int sampleRate, int channels) {
    Speech s;
    s.sampleRate = sampleRate;
    const qsizetype frame = 2 * channels;
    for (qsizetype i = 0; i + frame <= raw.size(); i += frame) {
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            std::int16_t v;
            std::memcpy(&v, raw.constData() + i + 2 * c, 2);
            sum += v;
        }
        s.samples.push_back(sum / channels);
    }
    return s;
}

inline Speech speechFromPcm(const std::vector<std::int16_t>& samples, int sampleRate) {
    return {std::vector<double>(samples.begin(), samples.end()), sampleRate};
}

// Seconds from the first to the last sample louder than a tenth of the peak:
// the silence a player writes before and after does not count.
inline double soundingSeconds(const Speech& s) {
    double peak = 0;
    for (double v : s.samples) peak = std::max(peak, std::abs(v));
    if (peak <= 0 || s.sampleRate <= 0) return 0;
    size_t first = s.samples.size(), last = 0;
    for (size_t i = 0; i < s.samples.size(); ++i)
        if (std::abs(s.samples[i]) > peak / 10) {
            first = std::min(first, i);
            last = i;
        }
    return first > last ? 0 : double(last - first) / s.sampleRate;
}

// RMS over the stretch soundingSeconds measures: leading and trailing silence does not count.
inline double soundingRms(const Speech& s) {
    double peak = 0;
    for (double v : s.samples) peak = std::max(peak, std::abs(v));
    size_t first = s.samples.size(), last = 0;
    for (size_t i = 0; i < s.samples.size(); ++i)
        if (std::abs(s.samples[i]) > peak / 10) {
            first = std::min(first, i);
            last = i;
        }
    if (first > last) return 0;
    double sum = 0;
    for (size_t i = first; i <= last; ++i) sum += s.samples[i] * s.samples[i];
    return std::sqrt(sum / double(last - first + 1));
}

// The median fundamental frequency in Hz of the voiced 40 ms frames (those at
// least a third as loud as the loudest, with a clear autocorrelation peak
// between 60 and 500 Hz); 0 when none is voiced.
inline double fundamentalHz(const Speech& s) {
    if (s.sampleRate <= 0) return 0;
    // About 11 kHz is plenty for a voice's fundamental, and four times quicker.
    const int step = std::max(1, s.sampleRate / 11025);
    const double rate = double(s.sampleRate) / step;
    std::vector<double> x;
    for (size_t i = 0; i + size_t(step) <= s.samples.size(); i += size_t(step)) {
        double sum = 0;
        for (int k = 0; k < step; ++k) sum += s.samples[i + size_t(k)];
        x.push_back(sum / step);
    }
    const size_t frame = size_t(rate * 0.04), hop = size_t(rate * 0.01);
    const size_t minLag = size_t(rate / 500), maxLag = size_t(rate / 60);
    if (x.size() < frame + maxLag) return 0;
    std::vector<double> energy;
    for (size_t at = 0; at + frame + maxLag <= x.size(); at += hop) {
        double e = 0;
        for (size_t i = at; i < at + frame; ++i) e += x[i] * x[i];
        energy.push_back(e);
    }
    const double loudest = *std::max_element(energy.begin(), energy.end());
    std::vector<double> f0;
    for (size_t k = 0; k < energy.size(); ++k) {
        if (energy[k] < loudest / 3) continue;
        const size_t at = k * hop;
        double best = 0;
        size_t bestLag = 0;
        for (size_t lag = minLag; lag <= maxLag; ++lag) {
            double xy = 0, yy = 0;
            for (size_t i = at; i < at + frame; ++i) {
                xy += x[i] * x[i + lag];
                yy += x[i + lag] * x[i + lag];
            }
            const double r = xy / std::sqrt(energy[k] * yy + 1e-9);
            if (r > best) {
                best = r;
                bestLag = lag;
            }
        }
        if (best > 0.7) f0.push_back(rate / double(bestLag));
    }
    if (f0.empty()) return 0;
    std::nth_element(f0.begin(), f0.begin() + f0.size() / 2, f0.end());
    return f0[f0.size() / 2];
}

}  // namespace vekora::test
