// SPDX-License-Identifier: GPL-3.0-or-later
// The call bell's start, end and fallback on virtual time; its sound on SDL's
// disk driver: loud, repeated every period, beside the cues, until silenced.
#include "output/CallBell.h"

#include "core/VirtualRuntime.h"
#include "platform/SdlAudioOutput.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/WaitFor.h"
#include "tests/fakes/WavBytes.h"
#include "output/CueSynth.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <gtest/gtest.h>

namespace vekora {
namespace {

TEST(CallBell, RingsAMinuteUnlessSilencedAndShowsItMeanwhile) {
    VirtualRuntime rt;
    test::RecordingBell port;
    CallBell bell(rt, port, QStringLiteral("/app/sys"));
    struct Shown : CallBellView {
        VirtualRuntime& rt;
        std::vector<std::pair<std::int64_t, bool>> at;
        explicit Shown(VirtualRuntime& r) : rt(r) {}
        void showCalling(bool on) override { at.emplace_back(rt.nowMs(), on); }
    } view{rt};
    std::vector<std::pair<std::int64_t, bool>>& shown = view.at;
    bell.setView(&view);

    bell.ring();
    EXPECT_TRUE(bell.ringing());
    EXPECT_EQ(port.calls, QStringList{"ring:/app/sys/bell.wav:2000:60000"});
    rt.at(70000, [] {});
    while (rt.nowMs() < 70000) rt.yield();
    EXPECT_FALSE(bell.ringing());
    EXPECT_EQ(shown, (std::vector<std::pair<std::int64_t, bool>>{{0, true}, {60000, false}}));

    // Silenced: at once, and the minute's end later changes nothing.
    shown.clear();
    bell.ring();
    rt.at(75000, [&] { bell.silence(); });
    rt.at(200000, [] {});
    while (rt.nowMs() < 200000) rt.yield();
    EXPECT_EQ(shown, (std::vector<std::pair<std::int64_t, bool>>{{70000, true}, {75000, false}}));
    EXPECT_EQ(port.calls.last(), "silence");

    // Rung again while it rings: the minute starts over.
    shown.clear();
    bell.ring();
    rt.at(230000, [&] { bell.ring(); });
    rt.at(300000, [] {});
    while (rt.nowMs() < 300000) rt.yield();
    EXPECT_EQ(shown, (std::vector<std::pair<std::int64_t, bool>>{{200000, true}, {290000, false}}));
}

TEST(CallBell, UnplayableFileRingsTheGeneratedBell) {
    VirtualRuntime rt;
    test::RecordingBell port;
    port.failFiles = true;
    CallBell bell(rt, port, QStringLiteral("/app/sys"));
    bell.ring();
    EXPECT_TRUE(bell.ringing());
    EXPECT_EQ(port.calls, QStringList{QStringLiteral("ring:pcm:%1:2000:60000").arg(cuegen::makeBell().samples.size())});
}

class DiskBell : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir.file("stream.raw")).constData(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    std::vector<std::int16_t> stream() {
        const QByteArray b = dir.read("stream.raw");
        std::vector<std::int16_t> s(static_cast<size_t>(b.size() / 2));
        for (size_t i = 0; i < s.size(); ++i) s[i] = qFromLittleEndian<std::int16_t>(b.constData() + 2 * i);
        return s;
    }
    test::TempDir dir;
};

// Frames (stereo) of the stream where a run of one of the values starts.
std::vector<std::size_t> runStarts(const std::vector<std::int16_t>& s, std::initializer_list<std::int16_t> values) {
    auto in = [&](std::size_t i) { return std::find(values.begin(), values.end(), s[i]) != values.end(); };
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 1 < s.size(); i += 2)
        if (in(i) && (i < 2 || !in(i - 2))) starts.push_back(i / 2);
    return starts;
}

TEST_F(DiskBell, RepeatsEachPeriodUntilItsLimitAtFullVolumeOverTheCues) {
    // A bell of 10 ms at 1000 every 100 ms for 450 ms: five strokes; a cue during it
    // neither cuts it nor is cut by it.
    ASSERT_TRUE(dir.write("bell.wav", test::constantWav16(2, 44100, 441, 1000)));
    ASSERT_TRUE(dir.write("cue.wav", test::constantWav16(2, 44100, 44100, 7)));
    {
        SdlAudioOutput out({44100, 256, QString()});
        ASSERT_TRUE(out.ringWavFile(dir.file("bell.wav"), 100, 450));
        EXPECT_TRUE(out.bellRinging());
        ASSERT_TRUE(out.playWavFile(dir.file("cue.wav")));
        EXPECT_FALSE(out.ringWavFile(dir.file("missing.wav"), 100, 450));
        ASSERT_TRUE(test::waitFor([&] { return !out.bellRinging(); }));
        ASSERT_TRUE(test::waitFor([&] { return !out.isPlaying(); }));
    }
    const auto s = stream();
    // The bell alone, or over the cue.
    const auto strokes = runStarts(s, {1000, 1007});
    ASSERT_EQ(strokes.size(), 5u);
    for (std::size_t i = 1; i < strokes.size(); ++i) EXPECT_EQ(strokes[i] - strokes[0], i * 4410);
    EXPECT_EQ(std::count(s.begin(), s.end(), std::int16_t(1000)) + std::count(s.begin(), s.end(), std::int16_t(1007)),
              5 * 441 * 2);
    EXPECT_GT(std::count(s.begin(), s.end(), std::int16_t(1007)), 0) << "the bell was not heard over the cue";
    EXPECT_EQ(std::count(s.begin(), s.end(), std::int16_t(7)) + std::count(s.begin(), s.end(), std::int16_t(1007)),
              44100 * 2) << "the cue was cut";
}

TEST_F(DiskBell, SilenceEndsItAndARingAfterStartsAnew) {
    ASSERT_TRUE(dir.write("bell.wav", test::constantWav16(2, 44100, 441, 1000)));
    {
        SdlAudioOutput out({44100, 256, QString()});
        ASSERT_TRUE(out.ringWavFile(dir.file("bell.wav"), 2000, 60000));
        ASSERT_TRUE(test::waitFor([&] { return out.isOpen(); }));
        out.silence();
        EXPECT_FALSE(out.bellRinging());
        // Silent now: the device closes.
        ASSERT_TRUE(test::waitFor([&] { return !out.isOpen(); }));
        ASSERT_TRUE(out.ringWavFile(dir.file("bell.wav"), 2000, 100));
        ASSERT_TRUE(test::waitFor([&] { return !out.bellRinging(); }));
    }
    // The last device's stream: the second ring, whole, once.
    const auto s = stream();
    EXPECT_EQ(std::count(s.begin(), s.end(), std::int16_t(1000)), 441 * 2);
}

}  // namespace
}  // namespace vekora
