// SPDX-License-Identifier: GPL-3.0-or-later
// A quick keyword recorded in the user's own voice, played through the real
// audio output on SDL's disk driver: its samples are what the device gets.
#include "output/SpeechOutput.h"

#include "core/VirtualRuntime.h"
#include "platform/SdlAudioOutput.h"
#include "tests/fakes/QtPrinters.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/WaitFor.h"
#include "tests/fakes/WavBytes.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace vekora {
namespace {

class NoStatus : public SpeechStatusView {
public:
    void setLabel1(const QString&) override {}
    void setLabel3(const QString&) override {}
};

// Noise no other sound makes: a recording found in the stream is this one.
std::vector<std::int16_t> recording(int frames) {
    std::vector<std::int16_t> s(static_cast<size_t>(frames));
    std::uint32_t x = 12345;
    for (auto& v : s) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<std::int16_t>(int(x >> 16) % 24000 - 12000);
    }
    return s;
}

TEST(RecordedPhrase, PlaysTheRecordingsSamplesAndHoldsTheVoiceUntilItEnds) {
    test::TempDir dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir.file("stream.raw")).constData(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    const std::vector<std::int16_t> voice = recording(44100 / 4);
    ASSERT_TRUE(dir.write("koe/phrases/k1.wav", test::wavBytes(16, 1, 44100, test::int16Bytes(voice))));
    ASSERT_TRUE(dir.write("koe/phrases/k2.wav", "RIFF....WAVEdamaged"));

    VirtualRuntime rt;
    Settings settings;
    TextState text;
    test::MemoryClipboard clipboard;
    NoStatus view;
    {
        SdlAudioOutput out({44100, 256, QString()});
        SpeechOutput speech(rt, settings, text, out, clipboard, view, dir.file("koe"));
        EXPECT_FALSE(speech.playRecordedPhrase(3));  // no recording: the text is read
        EXPECT_FALSE(speech.playRecordedPhrase(2));  // a file that cannot be played: the text too
        ASSERT_TRUE(speech.playRecordedPhrase(1));
        // While it sounds no cue cuts in and the internal voice waits.
        EXPECT_EQ(text.読上ファイル, QStringLiteral("phrases/k1.wav"));
        ASSERT_TRUE(test::waitFor([&] { return !out.isPlaying(); }));
        const std::int64_t later = rt.nowMs() + SpeechOutput::kPhraseCheckMs + 1;
        rt.at(later, [] {});
        while (rt.nowMs() < later) rt.yield();
        EXPECT_EQ(text.読上ファイル, QString());
    }
    const QByteArray b = dir.read("stream.raw");
    std::vector<std::int16_t> left;  // the device is stereo: the recording is on both sides
    for (qsizetype i = 0; i + 4 <= b.size(); i += 4) {
        const auto l = qFromLittleEndian<std::int16_t>(b.constData() + i);
        const auto r = qFromLittleEndian<std::int16_t>(b.constData() + i + 2);
        EXPECT_EQ(l, r);
        left.push_back(l);
    }
    // Whole, in order; SDL's format conversion may round a sample by one step.
    const auto near = [](std::int16_t a, std::int16_t b) { return std::abs(int(a) - int(b)) <= 2; };
    EXPECT_NE(std::search(left.begin(), left.end(), voice.begin(), voice.end(), near), left.end())
        << "the recording's samples are not in the stream";
}

TEST(RecordedPhrase, OnlyWhereTheTextWouldBeSpoken) {
    test::TempDir dir;
    ASSERT_TRUE(dir.write("koe/phrases/k4.wav", test::constantWav16(1, 44100, 100, 1000)));
    VirtualRuntime rt;
    TextState text;
    test::RecordingAudio audio;
    test::MemoryClipboard clipboard;
    NoStatus view;
    for (int mode = 0; mode <= 4; ++mode) {
        Settings settings;
        settings.VoiceOutput = mode;
        SpeechOutput speech(rt, settings, text, audio, clipboard, view, dir.file("koe"));
        const bool speaks = mode == voiceOutput::InternalVoice || mode == voiceOutput::TextToSpeech;
        EXPECT_EQ(speech.playRecordedPhrase(4), speaks) << mode;
    }
    EXPECT_EQ(audio.played.size(), 2);
}

}  // namespace
}  // namespace vekora
