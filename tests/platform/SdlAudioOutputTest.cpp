// SPDX-License-Identifier: GPL-3.0-or-later
// The real audio path, headless: SDL's disk driver writes the device stream
// (stereo int16 at the opened rate) to a file that the tests inspect.
#include "platform/FluidSynthMidi.h"
#include "platform/SdlAudioOutput.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/WaitFor.h"
#include "tests/fakes/WavBytes.h"

#include <QDateTime>
#include <QDir>
#include <SDL.h>
#include <QFile>
#include <QtEndian>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace vekora {
namespace {

using test::TempDir;

using test::waitFor;

class DiskAudio : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir.file("stream.raw")).constData(), 1);
        // A millisecond per 256-frame buffer: about six times real time, so a
        // two-second sound is still playing when the test cuts it.
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    QString wav(const QString& name, const QByteArray& bytes) {
        EXPECT_TRUE(dir.write(name, bytes));
        return dir.file(name);
    }
    // The stream the device received, read once the output is closed.
    std::vector<std::int16_t> stream() {
        const QByteArray b = dir.read("stream.raw");
        std::vector<std::int16_t> s(static_cast<size_t>(b.size() / 2));
        for (size_t i = 0; i < s.size(); ++i) s[i] = qFromLittleEndian<std::int16_t>(b.constData() + 2 * i);
        return s;
    }
    static SdlAudioOutput::Options noMidi() { return {44100, 256, QString()}; }

    TempDir dir;
};

std::size_t countOf(const std::vector<std::int16_t>& s, std::int16_t v) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), v)); }

TEST_F(DiskAudio, DeviceReceivesEverySampleOfACue) {
    const QString cue = wav("cue.wav", test::constantWav16(2, 44100, 4410, 1000));
    {
        SdlAudioOutput out(noMidi());
        EXPECT_EQ(out.sampleRate(), 44100);
        ASSERT_TRUE(out.playWavFile(cue));
        EXPECT_TRUE(out.isPlaying());
        ASSERT_TRUE(waitFor([&] { return out.isOpen(); })) << "the device was never opened";
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
    }
    const auto s = stream();
    EXPECT_EQ(countOf(s, 1000), 4410u * 2);
    // One contiguous run: nothing of the cue was dropped or repeated.
    const auto first = std::find(s.begin(), s.end(), 1000);
    ASSERT_NE(first, s.end());
    EXPECT_TRUE(std::all_of(first, first + 8820, [](std::int16_t v) { return v == 1000; }));
}

// A cue played again comes from memory, but a replaced file is heard at once:
// a new size, or the same size written at another time.
TEST_F(DiskAudio, ReplacedCueFileIsHeardAtOnce) {
    const QString cue = wav("cue.wav", test::constantWav16(2, 44100, 441, 1000));
    {
        SdlAudioOutput out(noMidi());
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(out.playWavFile(cue));
            ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
        }
        wav("cue.wav", test::constantWav16(2, 44100, 882, 2000));
        ASSERT_TRUE(out.playWavFile(cue));
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
        wav("cue.wav", test::constantWav16(2, 44100, 882, 3000));
        QFile f(cue);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        f.close();
        ASSERT_TRUE(out.playWavFile(cue));
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
        QFile::remove(cue);
        EXPECT_FALSE(out.playWavFile(cue)) << "a cue that is gone still played";
    }
    const auto s = stream();
    EXPECT_EQ(countOf(s, 1000), 441u * 2 * 2);
    EXPECT_EQ(countOf(s, 2000), 882u * 2);
    EXPECT_EQ(countOf(s, 3000), 882u * 2);
}

TEST_F(DiskAudio, SecondCueCutsTheFirst) {
    const QString longCue = wav("long.wav", test::constantWav16(2, 44100, 88200, 1000));
    const QString shortCue = wav("short.wav", test::constantWav16(2, 44100, 2205, -2000));
    {
        SdlAudioOutput out(noMidi());
        ASSERT_TRUE(out.playWavFile(longCue));
        ASSERT_TRUE(waitFor([&] { return out.playedFrames() > 0; }));
        ASSERT_TRUE(out.playWavFile(shortCue));
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
    }
    const auto s = stream();
    EXPECT_GT(countOf(s, 1000), 0u);
    EXPECT_LT(countOf(s, 1000), 88200u * 2) << "the first cue played to its end";
    EXPECT_EQ(countOf(s, -2000), 2205u * 2);
    const auto firstB = std::find(s.begin(), s.end(), std::int16_t(-2000));
    EXPECT_EQ(std::find(firstB, s.end(), std::int16_t(1000)), s.end()) << "the first cue went on after the second";
}

TEST_F(DiskAudio, StopEndsTheSound) {
    const QString longCue = wav("long.wav", test::constantWav16(2, 44100, 88200, 1000));
    SdlAudioOutput out(noMidi());
    ASSERT_TRUE(out.playWavFile(longCue));
    out.stop();
    EXPECT_FALSE(out.isPlaying());
}

// Files and buffers of other formats are converted to the device format.
TEST_F(DiskAudio, OtherFormatsAreConverted) {
    struct Case {
        const char* what;
        std::function<bool(SdlAudioOutput&)> play;
        double seconds;
    };
    // 8-bit unsigned 0xC0 is +0.5 of full scale; 16-bit 12000 is about +0.37.
    const QString u8 = wav("u8.wav", test::wavBytes(8, 1, 22050, QByteArray(2205, char(0xC0))));
    const std::vector<std::int16_t> mono(1103, 12000);
    const Case cases[] = {
        {"8-bit mono 22050 Hz file", [&](SdlAudioOutput& o) { return o.playWavFile(u8); }, 0.1},
        {"16-bit mono 11025 Hz buffer", [&](SdlAudioOutput& o) { return o.playPcm(mono, 11025); }, 1103.0 / 11025},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dir.file("stream.raw"));
        {
            SdlAudioOutput out(noMidi());
            ASSERT_TRUE(c.play(out));
            ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
        }
        const auto s = stream();
        std::size_t loudFrames = 0;
        bool channelsEqual = true;
        for (size_t i = 0; i + 1 < s.size(); i += 2) {
            loudFrames += s[i] > 8000 ? 1 : 0;
            channelsEqual = channelsEqual && s[i] == s[i + 1];
        }
        EXPECT_TRUE(channelsEqual);
        EXPECT_NEAR(double(loudFrames), c.seconds * 44100, c.seconds * 44100 * 0.03);
    }
}

TEST_F(DiskAudio, UnreadableFilesFailAndLeaveThePlayingSound) {
    const QString longCue = wav("long.wav", test::constantWav16(2, 44100, 88200, 1000));
    const QString garbage = wav("garbage.wav", QByteArray("RIFF\x10\0\0\0WAVEjunkjunk", 20));
    const QString empty = wav("empty.wav", QByteArray());
    SdlAudioOutput out(noMidi());
    ASSERT_TRUE(out.playWavFile(longCue));
    EXPECT_FALSE(out.playWavFile(dir.file("missing.wav")));
    EXPECT_FALSE(out.playWavFile(garbage));
    EXPECT_FALSE(out.playWavFile(empty));
    EXPECT_TRUE(out.isPlaying());
}

// The sound server may not be up yet when the program starts at login.
TEST_F(DiskAudio, DeviceMissingAtStartIsOpenedByALaterSound) {
    setenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir.file("later/stream.raw")).constData(), 1);
    const QString cue = wav("cue.wav", test::constantWav16(2, 44100, 441, 1000));
    {
        SdlAudioOutput out(noMidi());
        EXPECT_FALSE(out.isOpen());
        EXPECT_FALSE(out.isPlaying());
        // Handed over, but the device cannot open: the cue is dropped, and the next
        // ones fail at once until the next try is due.
        ASSERT_TRUE(out.playWavFile(cue));
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
        EXPECT_FALSE(out.isOpen());
        EXPECT_FALSE(out.playWavFile(cue));
        ASSERT_TRUE(QDir().mkpath(dir.file("later")));
        ASSERT_TRUE(waitFor([&] { return out.playWavFile(cue); })) << "the device was never tried again";
        ASSERT_TRUE(waitFor([&] { return out.opens() == 1; })) << "the device was never opened";
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
        EXPECT_EQ(out.opens(), 1);
    }
    const QByteArray b = dir.read("later/stream.raw");
    std::size_t n = 0;
    for (qsizetype i = 0; i + 1 < b.size(); i += 2) n += qFromLittleEndian<std::int16_t>(b.constData() + i) == 1000 ? 1 : 0;
    EXPECT_EQ(n, 441u * 2);
}

// An idle board does no audio work: the device is closed while nothing sounds,
// and the next cue opens it again and plays whole. (Each open starts the disk
// driver's file anew.) The opens are counted, not watched: a short cue's device
// may open and close again while a loaded machine leaves this thread waiting.
TEST_F(DiskAudio, DeviceIsClosedWhileIdleAndReopensForTheNextCue) {
    const QString first = wav("first.wav", test::constantWav16(2, 44100, 441, 1000));
    const QString second = wav("second.wav", test::constantWav16(2, 44100, 2205, -2000));
    {
        SdlAudioOutput out({44100, 256, QString(), 20});
        EXPECT_FALSE(out.isOpen()) << "opened before any sound";
        ASSERT_TRUE(out.playWavFile(first));
        ASSERT_TRUE(waitFor([&] { return out.opens() == 1; })) << "the device was never opened";
        EXPECT_EQ(out.opens(), 1);
        ASSERT_TRUE(waitFor([&] { return !out.isOpen(); })) << "still open when idle";
        EXPECT_FALSE(out.isPlaying());
        ASSERT_TRUE(out.playWavFile(second));
        ASSERT_TRUE(waitFor([&] { return out.opens() == 2; })) << "the device was never opened";
        EXPECT_EQ(out.opens(), 2);
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
        // stop() of a closed device neither fails nor opens it.
        ASSERT_TRUE(waitFor([&] { return !out.isOpen(); }));
        out.stop();
        EXPECT_FALSE(out.isOpen());
    }
    const auto s = stream();
    EXPECT_EQ(countOf(s, -2000), 2205u * 2);
    EXPECT_EQ(countOf(s, 1000), 0u);
}

// A cue never waits for the device: one started while the idle device is being
// closed (a sound server can take long over it) returns at once, before the
// device has closed and opened again, and then sounds whole.
TEST_F(DiskAudio, CueDuringTheDevicesCloseNeitherWaitsNorIsLost) {
    // Each buffer takes the disk driver three seconds, and closing waits for the one
    // in hand: longer than a device that stopped taking samples is given, so the cue
    // must count as playing while it waits for the close and the next open.
    setenv("SDL_DISKAUDIODELAY", "3000", 1);
    const QString first = wav("first.wav", test::constantWav16(2, 44100, 100, 1000));
    const QString second = wav("second.wav", test::constantWav16(2, 44100, 100, -2000));
    {
        SdlAudioOutput out({44100, 256, QString(), 0});
        ASSERT_TRUE(out.playWavFile(first));
        ASSERT_TRUE(waitFor([&] { return out.isOpen(); }, 20000)) << "the device was never opened";
        // Played, and the device taken out of use: its close has begun.
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying() && !out.isOpen(); }, 20000));
        ASSERT_TRUE(out.playWavFile(second));
        EXPECT_EQ(out.opens(), 1) << "the cue waited for the device to close and open again";
        EXPECT_TRUE(out.isPlaying());
        ASSERT_TRUE(waitFor([&] { return out.opens() == 2 || !out.isPlaying(); }, 20000));
        EXPECT_EQ(out.opens(), 2) << "the cue stopped counting as playing before a device could take it";
        // The new device may first run one silent buffer before it is unpaused.
        ASSERT_TRUE(waitFor([&] { return out.playedFrames() == 100; }, 20000)) << "the cue never reached the new device";
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }, 20000));
        EXPECT_EQ(out.opens(), 2);
    }
    // Each open starts the disk driver's file anew: this is the second device's stream.
    EXPECT_EQ(countOf(stream(), -2000), 200u);
}

// MIDI notes open the device too, and it closes after they have died away.
TEST_F(DiskAudio, MidiNotesOpenTheIdleDevice) {
    if (!QFile::exists(FluidSynthMidi::defaultSoundFont())) GTEST_SKIP() << "no General MIDI sound bank";
    {
        SdlAudioOutput out({44100, 256, FluidSynthMidi::defaultSoundFont(), 20});
        ASSERT_TRUE(out.midi().open());
        EXPECT_FALSE(out.synthesizer()->loadStarted()) << "the bank loaded before MIDI was needed";
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            out.midi().shortMessage(0x90 | (85 << 8) | (120 << 16));
            ASSERT_TRUE(waitFor([&] { return out.opens() == round; })) << "the device was never opened";
            EXPECT_EQ(out.opens(), round);
            out.midi().shortMessageAfter(0x90 | (85 << 8), 100);
            ASSERT_TRUE(waitFor([&] { return !out.isOpen(); }, 20000)) << "the device stayed open after the note";
            EXPECT_FALSE(out.synthesizer()->sounding());
        }
    }
    // The second note was heard in full after the device reopened.
    const auto s = stream();
    std::size_t loud = 0;
    for (std::int16_t v : s) loud += std::abs(v) > 300 ? 1 : 0;
    EXPECT_GT(loud, 2000u);
}

TEST_F(DiskAudio, MidiAndWavOverlap) {
    if (!QFile::exists(FluidSynthMidi::defaultSoundFont())) GTEST_SKIP() << "no General MIDI sound bank";
    const QString cue = wav("cue.wav", test::constantWav16(2, 44100, 22050, 3000));
    {
        SdlAudioOutput out({44100, 256, FluidSynthMidi::defaultSoundFont()});
        ASSERT_NE(out.synthesizer(), nullptr);
        ASSERT_TRUE(out.synthesizer()->waitUntilLoaded());
        EXPECT_EQ(out.midi().deviceCount(), 1);
        ASSERT_TRUE(out.midi().open());
        ASSERT_TRUE(out.playWavFile(cue));
        out.midi().shortMessage(0x90 | (85 << 8) | (120 << 16));
        ASSERT_TRUE(waitFor([&] { return !out.isPlaying(); }));
        out.midi().shortMessage(0x90 | (85 << 8));
    }
    const auto s = stream();
    // While the WAV plays, the piano moves the samples off its constant value.
    std::size_t nearCue = 0, offCue = 0;
    for (std::int16_t v : s) {
        if (std::abs(v - 3000) < 2500) {
            ++nearCue;
            offCue += v != 3000 ? 1 : 0;
        }
    }
    EXPECT_GT(nearCue, 10000u);
    EXPECT_GT(offCue, nearCue / 2);
}

// A cue or voice file whose header asks for an absurd conversion is refused as a
// missing file would be, before any buffer is sized from it.
TEST(SoundBounds, FilesOutsideSaneBoundsAreRefused) {
    struct Case {
        const char* what;
        QByteArray file;
        bool plays;
    };
    const Case cases[] = {
        {"1 Hz, 100 KB", test::wavBytes(16, 1, 1, QByteArray(100000, 1)), false},
        {"1 Hz, 1 KB", test::wavBytes(16, 1, 1, QByteArray(1000, 1)), false},
        {"1999 Hz", test::wavBytes(16, 1, 1999, QByteArray(1000, 1)), false},
        {"a billion Hz", test::wavBytes(16, 1, 1000000000, QByteArray(1000, 1)), false},
        {"nine channels", test::wavBytes(16, 9, 22050, QByteArray(18 * 100, 1)), false},
        {"over five minutes", test::wavBytes(8, 1, 2000, QByteArray(2000 * 301, char(0x80))), false},
        {"2000 Hz", test::wavBytes(8, 1, 2000, QByteArray(2000, char(0x80))), true},
        {"eight channels, 96 kHz", test::wavBytes(16, 8, 96000, QByteArray(16 * 960, 1)), true},
        {"empty data", test::wavBytes(16, 1, 22050, QByteArray()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SdlAudioOutput::decodeWav(c.file, 44100).has_value(), c.plays);
    }
    const std::vector<std::int16_t> samples(1000, 1);
    for (int rate : {0, 1, 1999, 384001})
        EXPECT_TRUE(SdlAudioOutput::convert(reinterpret_cast<const std::uint8_t*>(samples.data()), 2000, AUDIO_S16SYS, 1, rate, 44100).empty()) << rate;
    EXPECT_EQ(SdlAudioOutput::convert(reinterpret_cast<const std::uint8_t*>(samples.data()), 2000, AUDIO_S16SYS, 1, 22050, 44100).size(), 4000u);
}

TEST_F(DiskAudio, CueWithAOneHertzHeaderFailsLikeAMissingOne) {
    const QString bad = wav("st4.wav", test::wavBytes(16, 1, 1, QByteArray(100000, 1)));
    SdlAudioOutput out(noMidi());
    EXPECT_FALSE(out.playWavFile(bad));
    EXPECT_FALSE(out.playPcm(std::vector<std::int16_t>(50000, 1), 1));
    EXPECT_FALSE(out.isPlaying());
}

}  // namespace
}  // namespace vekora
