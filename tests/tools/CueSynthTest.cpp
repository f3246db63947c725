// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/CueSynth.h"

#include "tests/fakes/TempDir.h"
#include "tests/fakes/WavBytes.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace vekora {
namespace {

using cuegen::kSampleRate;

// The strongest frequency in the first 40 ms, from 200 Hz to 2 kHz in 10 Hz steps.
double mainPitch(const std::vector<std::int16_t>& s) {
    // Only the first 40 ms are analysed, which is kSampleRate*40/1000 samples, or the whole cue if
    // it is shorter.
    const size_t n = std::min(s.size(), size_t(kSampleRate * 40 / 1000));
    double best = 0, bestF = 0;
    // The loop tries 181 frequencies: (2000-200)/10+1. The step is a whole number, so the sum
    // stays exact and 2000 Hz is still tried.
    for (double f = 200; f <= 2000; f += 10) {
        double re = 0, im = 0;
        for (size_t i = 0; i < n; ++i) {
            // Summing against a cosine and a sine at f gives one Fourier component. Its squared
            // magnitude, re²+im², measures the energy at f whatever the phase of the signal.
            const double w = 2 * M_PI * f * double(i) / kSampleRate;
            re += s[i] * std::cos(w);
            im += s[i] * std::sin(w);
        }
        // The strict comparison keeps the lower frequency when two tie. A silent input returns 0.
        if (re * re + im * im > best) best = re * re + im * im, bestF = f;
    }
    return bestF;
}

TEST(CueSynth, SixShortSoftUnclippedCues) {
    const auto cues = cuegen::makeCues();
    std::set<std::string> names;
    for (const auto& c : cues) names.insert(c.file);
    EXPECT_EQ(names, (std::set<std::string>{"st1b.wav", "st2.wav", "st4.wav", "st5.wav", "st6a.wav", "st7.wav"}));

    for (const auto& c : cues) {
        SCOPED_TRACE(c.file);
        const double ms = 1000.0 * double(c.samples.size()) / kSampleRate;
        EXPECT_GT(ms, 40);
        EXPECT_LT(ms, 200);
        int peak = 0;
        // Each sample is widened to int before abs, so -32768 cannot overflow.
        for (std::int16_t v : c.samples) peak = std::max(peak, std::abs(int(v)));
        // The peak must lie above a quarter of full scale (8191) and below 32000, leaving headroom
        // under 32767.
        EXPECT_GT(peak, 32767 / 4) << "too quiet";
        EXPECT_LT(peak, 32000) << "clips";
        // A soft start and end: no click.
        EXPECT_LT(std::abs(int(c.samples.front())), 100);
        EXPECT_LT(std::abs(int(c.samples.back())), 100);
        // ms2 is the number of samples in the first 2 ms. Each of them must stay under half the
        // peak, so the sound must rise gradually.
        const size_t ms2 = kSampleRate * 2 / 1000;
        for (size_t i = 0; i < ms2; ++i) EXPECT_LT(std::abs(int(c.samples[i])), peak / 2) << "attack too hard at " << i;
    }
}

TEST(CueSynth, CuesAreDistinct) {
    const auto cues = cuegen::makeCues();
    for (size_t a = 0; a < cues.size(); ++a)
        for (size_t b = a + 1; b < cues.size(); ++b) {
            SCOPED_TRACE(cues[a].file + " / " + cues[b].file);
            const double pa = mainPitch(cues[a].samples), pb = mainPitch(cues[b].samples);
            const double la = double(cues[a].samples.size()), lb = double(cues[b].samples.size());
            // Told apart by pitch (over a semitone) or by length (over a fifth longer).
            EXPECT_TRUE(std::abs(pa - pb) > 0.06 * std::min(pa, pb) || std::max(la, lb) > 1.2 * std::min(la, lb))
                << pa << " Hz vs " << pb << " Hz";
        }
}

TEST(CueSynth, BellIsLoudUnlikeEveryCueAndOverBeforeItRingsAgain) {
    const cuegen::Cue bell = cuegen::makeBell();
    EXPECT_EQ(bell.file, "bell.wav");
    const double ms = 1000.0 * double(bell.samples.size()) / kSampleRate;
    EXPECT_GT(ms, 500);
    // The bell must last between 500 and 1600 ms.
    EXPECT_LT(ms, 1600) << "a ring must end well before the next, two seconds on";
    int peak = 0;
    for (std::int16_t v : bell.samples) peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 32767 * 85 / 100) << "not loud";
    EXPECT_LT(peak, 32767) << "clips";
    EXPECT_LT(std::abs(int(bell.samples.front())), 100);
    EXPECT_LT(std::abs(int(bell.samples.back())), 100);
    for (const auto& c : cuegen::makeCues()) {
        SCOPED_TRACE(c.file);
        // The bell must be over 2.5 times as long as each cue. Its peak must also exceed five
        // quarters of each cue's peak, using integer division: a cue peak of 20000 gives 25000.
        EXPECT_GT(double(bell.samples.size()), 2.5 * double(c.samples.size())) << "as short as a cue";
        int cuePeak = 0;
        for (std::int16_t v : c.samples) cuePeak = std::max(cuePeak, std::abs(int(v)));
        EXPECT_GT(peak, cuePeak * 5 / 4) << "no louder than a cue";
    }
}

TEST(CueSynth, WritesPlainPcmWavFiles) {
    test::TempDir dir;
    const auto cues = cuegen::makeCues();
    for (const auto& c : cues) {
        const QString path = dir.file(QString::fromStdString(c.file));
        ASSERT_TRUE(cuegen::writeWav(QFile::encodeName(path).toStdString(), c.samples, kSampleRate));
        const auto wav = test::readPcmWav(dir.read(QString::fromStdString(c.file)));
        ASSERT_TRUE(wav.has_value());
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->rate, kSampleRate);
        EXPECT_EQ(wav->samples, c.samples);
        // A successful write leaves no .tmp file beside the target.
        EXPECT_FALSE(QFile::exists(path + ".tmp"));
    }
    // A target in a folder that does not exist must make writeWav return false.
    EXPECT_FALSE(cuegen::writeWav(QFile::encodeName(dir.file("missing/folder/x.wav")).toStdString(), cues[0].samples, kSampleRate));
}

// The build lays the generated cues out in the program folder.
TEST(CueSynth, ProgramFolderHoldsTheCues) {
    // An unset or empty VEKORA_APP_DIR falls back to the folder fixed at build time.
    QByteArray app = qgetenv("VEKORA_APP_DIR");
    if (app.isEmpty()) app = VEKORA_BUILD_APP_DIR;
    for (const auto& c : cuegen::makeCues()) {
        QFile f(QString::fromUtf8(app) + "/sys/" + QString::fromStdString(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const auto wav = test::readPcmWav(f.readAll());
        ASSERT_TRUE(wav.has_value()) << c.file;
        // The shipped files must match freshly synthesized cues sample for sample, so they must be
        // regenerated whenever the synthesis changes.
        EXPECT_EQ(wav->samples, c.samples) << c.file << " is stale";
    }
}

}  // namespace
}  // namespace vekora
