// SPDX-License-Identifier: GPL-3.0-or-later
#include "tts/WavPcm.h"

#include <gtest/gtest.h>

namespace vekora {
namespace {

TEST(WavPcm, RoundTripsMono16) {
    Pcm pcm;
    pcm.sampleRate = 22050;
    pcm.samples = {0, 1, -1, 32767, -32768, 1234};
    const QByteArray wav = toWav(pcm);
    EXPECT_EQ(wav.size(), 44 + 12);
    const auto back = parseWav(wav);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->samples, pcm.samples);
    EXPECT_EQ(peakOf(*back), 32768);
}

TEST(WavPcm, MixesStereoToMonoAndSkipsUnknownChunks) {
    QByteArray b("RIFF\0\0\0\0WAVE", 12);
    b.append("LIST", 4).append("\x03\0\0\0abc\0", 8);  // odd chunk, padded
    b.append("fmt ", 4).append("\x10\0\0\0\x01\0\x02\0\x40\x1f\0\0\0\x7d\0\0\x04\0\x10\0", 20);
    b.append("data", 4).append("\x08\0\0\0\x64\0\xc8\0\x10\0\x10\0", 12);
    const auto pcm = parseWav(b);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->sampleRate, 8000);
    EXPECT_EQ(pcm->samples, (std::vector<std::int16_t>{150, 16}));
}

TEST(WavPcm, DamagedFilesGiveNothingOrWhatIsThere) {
    Pcm pcm;
    pcm.sampleRate = 8000;
    pcm.samples = {5, 6, 7, 8};
    const QByteArray wav = toWav(pcm);
    EXPECT_FALSE(parseWav(QByteArray()));
    EXPECT_FALSE(parseWav("RIFF"));
    EXPECT_FALSE(parseWav(wav.left(30)));  // cut inside the format chunk
    QByteArray notPcm = wav;
    notPcm[20] = 3;  // float samples
    EXPECT_FALSE(parseWav(notPcm));
    // A file cut inside its data keeps the whole samples it has.
    const auto cut = parseWav(wav.left(44 + 5));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->samples, (std::vector<std::int16_t>{5, 6}));
    for (int n = 0; n < wav.size(); ++n) parseWav(wav.left(n));  // never reads past the end (ASan)
}

}  // namespace
}  // namespace vekora
