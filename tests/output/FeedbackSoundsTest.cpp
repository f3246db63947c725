// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/FeedbackSounds.h"
#include "core/Modes.h"

#include "core/QtRuntime.h"
#include "core/VirtualRuntime.h"
#include "platform/FluidSynthMidi.h"
#include "platform/SdlAudioOutput.h"
#include "tests/fakes/RecordingMidi.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/WaitFor.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace vekora {
namespace {

using test::RecordingAudio;
using test::RecordingMidi;

constexpr std::uint32_t kPiano = 0xC0;
constexpr std::uint32_t on(int note) { return 0x90u | std::uint32_t(note) << 8 | 120u << 16; }
constexpr std::uint32_t off(int note) { return 0x90u | std::uint32_t(note) << 8; }

class Feedback : public ::testing::Test, public ItemVoice {
protected:
    Feedback() : midi(rt), fb(rt, settings, text, audio, midi, QStringLiteral("/app/sys")) {
        // The internal voice as the feedback sees it: a file for か only; the pause
        // sound starts whenever nothing matches.
        fb.setVoice(this);
    }
    void 発声処理3(QString& t) override {
        voiceCalls << t;
        if (t.startsWith(u'か')) {
            audio.playWavFile(QStringLiteral("/app/koe/zirvo/か.wav"));
            t = QStringLiteral("か.wav");
        } else {
            audio.playWavFile(QStringLiteral("/app/koe/zirvo/katto.wav"));
            t.clear();
        }
    }

    VirtualRuntime rt;
    Settings settings;
    TextState text;
    RecordingAudio audio;
    RecordingMidi midi;
    FeedbackSounds fb;
    QStringList voiceCalls;
};

const QString kSys = QStringLiteral("/app/sys/");
const std::vector<std::uint32_t> kClick = {kPiano, on(85), off(85)};

TEST_F(Feedback, EachCuePlaysItsOwnFile) {
    const std::pair<std::function<void(FeedbackSounds&)>, const char*> cues[] = {
        {[](FeedbackSounds& f) { f.StepCue(QString()); }, "st4.wav"},
        {[](FeedbackSounds& f) { f.SelectCue(QString()); }, "st5.wav"},
        {[](FeedbackSounds& f) { f.ListStepCue(QString()); }, "st2.wav"},
        {[](FeedbackSounds& f) { f.StageCue(QString()); }, "st1b.wav"},
        {[](FeedbackSounds& f) { f.SpeakCue(); }, "st6a.wav"},
        {[](FeedbackSounds& f) { f.NoCandidateCue(); }, "st7.wav"},
    };
    for (const auto& [cue, file] : cues) {
        audio.played.clear();
        cue(fb);
        EXPECT_EQ(audio.played, QStringList{kSys + QLatin1String(file)});
    }
}

TEST_F(Feedback, RoutingByFeedbackSoundAndVoiceFile) {
    struct Case {
        const char* what;
        int feedbackSound;
        const char* playingVoiceFile;
        std::function<void(FeedbackSounds&)> cue;
        QStringList sounds;
        QStringList voiceCalls;
        bool click;
    };
    const QString st4 = kSys + "st4.wav";
    const QString katto = QStringLiteral("/app/koe/zirvo/katto.wav");
    const auto step = [](const char* item) { return [item](FeedbackSounds& f) { f.StepCue(QString::fromUtf8(item)); }; };
    const auto speak = [](FeedbackSounds& f) { f.SpeakCue(); };
    const Case cases[] = {
        {"wav", 0, "", step("か"), {st4}, {}, false},
        {"wav while the voice reads", 0, "あ.wav", step("か"), {}, {}, false},
        {"plain cue while the voice reads", 0, "あ.wav", speak, {}, {}, false},
        {"midi", 1, "", step("か"), {}, {}, true},
        {"midi ignores the voice", 1, "あ.wav", speak, {}, {}, true},
        {"read aloud: voice file found", 2, "", step("か"), {"/app/koe/zirvo/か.wav"}, {"か"}, false},
        {"read aloud: no voice file", 2, "", step("s1"), {katto, st4}, {"s1"}, false},
        {"read aloud: no item", 2, "", step(""), {katto, st4}, {""}, false},
        {"read aloud while the voice reads", 2, "あ.wav", step("か"), {}, {}, false},
        {"read aloud of a cue without item", 2, "", speak, {kSys + "st6a.wav"}, {}, false},
        {"off", 3, "", step("か"), {}, {}, false},
        {"unknown value is off", 7, "", speak, {}, {}, false},
    };
    fb.MidiOpen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.FeedbackSound = c.feedbackSound;
        text.読上ファイル = QString::fromUtf8(c.playingVoiceFile);
        audio.played.clear();
        voiceCalls.clear();
        midi.messages.clear();
        c.cue(fb);
        EXPECT_EQ(audio.played, c.sounds);
        EXPECT_EQ(voiceCalls, c.voiceCalls);
        EXPECT_EQ(midi.sent(), c.click ? kClick : std::vector<std::uint32_t>{});
    }
}

TEST_F(Feedback, ReadAloudWithoutAVoiceWiredPlaysTheCueFile) {
    FeedbackSounds bare(rt, settings, text, audio, midi, QStringLiteral("/app/sys"));
    settings.FeedbackSound = feedbackSound::ReadAloud;
    bare.ListStepCue(QStringLiteral("か"));
    EXPECT_EQ(audio.played, QStringList{kSys + "st2.wav"});
}

TEST_F(Feedback, MissingCueFilePlaysTheBuiltInSound) {
    audio.failFiles = true;
    fb.SelectCue(QString());
    const auto sound = FeedbackSounds::defaultSound(FeedbackSounds::kDefaultSoundRate);
    EXPECT_EQ(audio.played, QStringList{QStringLiteral("pcm:%1").arg(sound.size())});
    // Short, audible, never clipping, and it starts and ends softly.
    EXPECT_LT(sound.size(), size_t(FeedbackSounds::kDefaultSoundRate / 5));
    const auto peak = *std::max_element(sound.begin(), sound.end(), [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_GT(std::abs(peak), 4000);
    EXPECT_LT(std::abs(peak), 32000);
    EXPECT_LT(std::abs(sound.front()), 200);
    EXPECT_LT(std::abs(sound.back()), 200);
}

// The pause after every cue: it never yields (no input is handled) and it sleeps.
TEST_F(Feedback, SystemWaitFollowsEveryCueAndNeverYields) {
    struct Case {
        int feedbackSound;
        double seconds;
        int midiDevices;
        std::int64_t expectedMs;
    };
    const Case cases[] = {
        {3, 1.5, 1, 1501},   // silent, still pausing
        {0, 0.0, 1, 1},      // ends as soon as the clock has moved
        {0, 0.25, 1, 251},
        {1, 0.0, 1, 102},    // the note's own 0.1 s, then the clock tick
        {1, 0.0, 0, 102},    // no synthesizer: silent, same pauses
        {0, -3.0, 1, 1},     // a negative setting waits as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "FeedbackSound " << c.feedbackSound << ", " << c.seconds << " s");
        settings.FeedbackSound = c.feedbackSound;
        settings.SystemWaitSeconds = c.seconds;
        midi.devices = c.midiDevices;
        fb.MidiOpen();
        midi.messages.clear();
        for (auto cue : {&FeedbackSounds::SpeakCue, &FeedbackSounds::NoCandidateCue}) {
            const std::int64_t t0 = rt.nowMs();
            (fb.*cue)();
            EXPECT_EQ(rt.nowMs() - t0, c.expectedMs);
        }
        if (c.midiDevices == 0) {
            EXPECT_TRUE(midi.messages.empty());
        }
    }
    EXPECT_EQ(rt.yields(), 0);
    EXPECT_EQ(rt.sleptMs(), rt.nowMs());
}

TEST_F(Feedback, MidiClickIsOneShortPianoNote) {
    fb.MidiOpen();
    EXPECT_TRUE(fb.MidiAvailable());
    EXPECT_TRUE(midi.isOpen);
    fb.MidiClick();
    ASSERT_EQ(midi.sent(), kClick);
    // Program change 0 on channel 1, note 85 at velocity 120, then a note-on at velocity 0.
    EXPECT_EQ(midi.messages[0].message, 0x0000C0u);
    EXPECT_EQ(midi.messages[1].message, 0x785590u);
    EXPECT_EQ(midi.messages[2].message, 0x005590u);
    EXPECT_GT(midi.messages[2].ms - midi.messages[1].ms, 100);
}

// The jingle is handed to the output with its timing: the board does not wait for it.
TEST_F(Feedback, SettingsJinglePlaysFiveNotesWithoutWaiting) {
    fb.MidiOpen();
    const std::int64_t t0 = rt.nowMs();
    fb.SettingsJingle();
    const std::vector<std::uint32_t> expected = {kPiano,  on(85),  off(85), on(86), off(86), on(85),
                                                 off(85), on(86), off(86), on(87), off(87)};
    ASSERT_EQ(midi.sent(), expected);
    for (size_t i = 1; i + 1 < midi.messages.size(); i += 2)
        EXPECT_EQ(midi.messages[i + 1].ms - midi.messages[i].ms, 100) << "note " << i / 2;
    for (size_t i = 2; i + 1 < midi.messages.size(); i += 2)
        EXPECT_EQ(midi.messages[i + 1].ms, midi.messages[i].ms) << "no pause between notes";
    EXPECT_EQ(midi.messages.back().ms - t0, 500);
    EXPECT_EQ(rt.nowMs(), t0);
    EXPECT_EQ(rt.yields(), 0);
}

TEST_F(Feedback, MidiBeforeOpenAndWithoutDeviceSendsNothing) {
    fb.SettingsJingle();  // before the first open: nothing at all
    EXPECT_TRUE(midi.messages.empty());

    midi.devices = 0;
    fb.MidiOpen();
    EXPECT_FALSE(fb.MidiAvailable());
    EXPECT_EQ(midi.opens, 1) << "the open is tried even without a device";
    fb.MidiClick();
    fb.SettingsJingle();
    EXPECT_TRUE(midi.messages.empty());
}

// The large sound bank is asked for only by the setting that plays MIDI.
TEST_F(Feedback, OnlyTheMidiSettingPreparesTheSynthesizer) {
    for (int sound : {0, 2, 3, 1}) {
        settings.FeedbackSound = sound;
        fb.MidiOpen();
        fb.MidiClose();
        EXPECT_EQ(midi.prepares, sound == 1 ? 1 : 0) << sound;
    }
}

TEST_F(Feedback, MidiAvailableOutlivesTheClose) {
    fb.MidiOpen();
    fb.MidiClose();
    EXPECT_EQ(midi.closes, 1);
    EXPECT_TRUE(fb.MidiAvailable());
    fb.MidiClick();  // sent, and the closed output ignores it
    ASSERT_EQ(midi.messages.size(), 3u);
    EXPECT_FALSE(midi.messages[0].whileOpen);
}

// The real synthesizer behind the same calls: the click is heard.
TEST(FeedbackWithFluidSynth, MidiClickRendersSound) {
    if (!QFile::exists(FluidSynthMidi::defaultSoundFont())) GTEST_SKIP() << "no General MIDI sound bank";
    VirtualRuntime rt;
    Settings settings;
    settings.FeedbackSound = feedbackSound::MidiClick;
    TextState text;
    RecordingAudio audio;
    FluidSynthMidi synth(FluidSynthMidi::defaultSoundFont(), 44100);
    ASSERT_TRUE(synth.waitUntilLoaded());
    FeedbackSounds fb(rt, settings, text, audio, synth, QStringLiteral("/app/sys"));
    fb.MidiOpen();
    fb.StepCue(QStringLiteral("か"));
    std::vector<float> buf(2 * 4410);
    ASSERT_TRUE(synth.render(buf.data(), 4410));
    float peak = 0;
    for (float v : buf) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.01f);
    EXPECT_TRUE(audio.played.isEmpty());
}

// The notes of a stream, in order: for each stretch of sound, which of the given
// MIDI notes is loudest (Goertzel power at its fundamental), runs merged.
std::vector<int> notesHeard(const std::vector<std::int16_t>& stereo, int rate, const std::vector<int>& notes) {
    constexpr int kWindow = 2048;
    std::vector<std::pair<int, double>> windows;  // (loudest note, its power)
    double loudest = 0;
    for (std::size_t at = 0; at + 2 * kWindow <= stereo.size(); at += kWindow) {  // half-overlapping (stereo)
        int best = -1;
        double bestPower = 0;
        for (int n : notes) {
            const double f = 440.0 * std::pow(2.0, (n - 69) / 12.0);
            const double k = 2 * std::cos(2 * 3.14159265358979323846 * f / rate);
            double s1 = 0, s2 = 0;
            for (int i = 0; i < kWindow; ++i) {
                const double s0 = stereo[at + 2 * static_cast<std::size_t>(i)] + k * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
            if (power > bestPower) {
                bestPower = power;
                best = n;
            }
        }
        windows.push_back({best, bestPower});
        loudest = std::max(loudest, bestPower);
    }
    std::vector<int> heard;
    int run = 0, runNote = -1;
    for (const auto& [note, power] : windows) {
        const int n = power > loudest * 0.05 ? note : -1;
        run = n == runNote ? run + 1 : 1;
        runNote = n;
        // A note counts once it holds for two windows; silence between notes does not split a run.
        if (run == 2 && n >= 0 && (heard.empty() || heard.back() != n)) heard.push_back(n);
    }
    return heard;
}

// At the first start the settings jingle is sent while the sound bank is still
// loading in the background: it must still sound whole, all five notes in order.
TEST(FeedbackOnDiskAudio, TheJingleSoundsWholeWhileTheSoundBankLoads) {
    if (!QFile::exists(FluidSynthMidi::defaultSoundFont())) GTEST_SKIP() << "no General MIDI sound bank";
    test::TempDir dir;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir.file("stream.raw")).constData(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    QtRuntime rt;  // the jingle's note lengths are real time
    Settings settings;
    TextState text;
    int rate = 0;
    {
        SdlAudioOutput out({44100, 256, FluidSynthMidi::defaultSoundFont()});
        ASSERT_NE(out.synthesizer(), nullptr);
        rate = out.sampleRate();
        FeedbackSounds fb(rt, settings, text, out, out.midi(), dir.path());
        // As the main screen's load: open the MIDI output, then read the (missing) settings.
        fb.MidiOpen();
        EXPECT_FALSE(out.synthesizer()->loadStarted()) << "the default sound setting plays no MIDI";
        fb.SettingsJingle();
        ASSERT_TRUE(test::waitFor([&] { return out.isOpen(); })) << "the device was never opened";
        ASSERT_TRUE(out.synthesizer()->waitUntilLoaded());
        ASSERT_TRUE(test::waitFor([&] { return !out.synthesizer()->sounding(); }, 15000));
    }
    const QByteArray b = dir.read("stream.raw");
    std::vector<std::int16_t> stream(static_cast<std::size_t>(b.size() / 2));
    for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = qFromLittleEndian<std::int16_t>(b.constData() + 2 * i);
    EXPECT_EQ(notesHeard(stream, rate, {85, 86, 87}), (std::vector<int>{85, 86, 85, 86, 87}));
}

}  // namespace
}  // namespace vekora
