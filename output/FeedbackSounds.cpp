// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/FeedbackSounds.h"

#include <algorithm>
#include <cmath>

namespace vekora {

namespace {

constexpr int kMidiBase = 48;
constexpr int kMidiVelocity = 120;
constexpr double kMidiNoteSeconds = 0.1;

constexpr std::uint32_t shortMessage(int status, int data1, int data2) {
    return static_cast<std::uint32_t>(status) | (static_cast<std::uint32_t>(data1 & 0x7F) << 8) |
           (static_cast<std::uint32_t>(data2 & 0x7F) << 16);
}

}  // namespace

FeedbackSounds::FeedbackSounds(Runtime& rt, const Settings& settings, const TextState& text, AudioSink& audio,
                               MidiOut& midi, QString sysDir)
    : rt_(rt),
      settings_(settings),
      text_(text),
      audio_(audio),
      midi_(midi),
      sysDir_(std::move(sysDir)),
      defaultSound_(defaultSound(kDefaultSoundRate)) {}

// A soft two-partial "ding" of 150 ms: what plays when a cue file is missing.
std::vector<std::int16_t> FeedbackSounds::defaultSound(int sampleRate) {
    const int n = sampleRate * 150 / 1000;
    std::vector<std::int16_t> s(static_cast<size_t>(n));
    constexpr double kPi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / sampleRate;
        const double attack = std::min(1.0, t / 0.005);
        const double release = std::min(1.0, double(n - 1 - i) / (sampleRate * 0.01));
        const double env = attack * release * std::exp(-t * 18.0);
        const double v = 0.7 * std::sin(2 * kPi * 660 * t) + 0.3 * std::sin(2 * kPi * 1320 * t);
        s[static_cast<size_t>(i)] = static_cast<std::int16_t>(std::lround(v * env * 0.45 * 32767));
    }
    return s;
}

void FeedbackSounds::StepCue(const QString& item) { itemCue(u"st4.wav", item); }
void FeedbackSounds::SelectCue(const QString& item) { itemCue(u"st5.wav", item); }
void FeedbackSounds::ListStepCue(const QString& item) { itemCue(u"st2.wav", item); }
void FeedbackSounds::StageCue(const QString& item) { itemCue(u"st1b.wav", item); }
void FeedbackSounds::SpeakCue() { plainCue(u"st6a.wav"); }
void FeedbackSounds::NoCandidateCue() { plainCue(u"st7.wav"); }

void FeedbackSounds::itemCue(const char16_t* file, const QString& item) {
    switch (settings_.FeedbackSound) {
    case feedbackSound::WavCues:
        if (text_.読上ファイル.isEmpty()) playCueFile(file);
        break;
    case feedbackSound::MidiClick:
        MidiClick();
        break;
    case feedbackSound::ReadAloud:
        // The voice never cuts into the internal voice's reading either.
        if (text_.読上ファイル.isEmpty()) {
            QString matched = item;
            if (voice_) voice_->発声処理3(matched);
            else matched.clear();
            // No voice file: the cue's own sound replaces the pause just started.
            if (matched.isEmpty()) playCueFile(file);
        }
        break;
    default:
        break;
    }
    SystemWait();
}

void FeedbackSounds::plainCue(const char16_t* file) {
    switch (settings_.FeedbackSound) {
    case feedbackSound::WavCues:
    case feedbackSound::ReadAloud:
        if (text_.読上ファイル.isEmpty()) playCueFile(file);
        break;
    case feedbackSound::MidiClick:
        MidiClick();
        break;
    default:
        break;
    }
    SystemWait();
}

void FeedbackSounds::playCueFile(const char16_t* file) {
    // Read from disk each time: a replaced cue file is heard at once.
    if (!audio_.playWavFile(sysDir_ + u'/' + QString::fromUtf16(file))) audio_.playPcm(defaultSound_, kDefaultSoundRate);
}

void FeedbackSounds::SystemWait() { waitMoreThan(settings_.SystemWaitSeconds); }

void FeedbackSounds::waitMoreThan(double seconds) {
    // Negative or not-a-number waits as 0; an absurd setting cannot overflow the clock.
    const double us = std::clamp(std::isnan(seconds) ? 0.0 : seconds, 0.0, 1e6) * 1e6;
    const std::int64_t t0 = rt_.nowUs();
    const std::int64_t last = t0 + static_cast<std::int64_t>(std::floor(us));  // the latest reading that is not "more"
    while (double(rt_.nowUs() - t0) <= us) rt_.sleepNoYieldUntilUs(last + 1);
}

void FeedbackSounds::MidiOpen() {
    MidiAvailable_ = midi_.deviceCount() >= 1;
    midi_.open();  // tried even without a device; the result does not matter
    // The sound bank is loaded only for a setting that plays MIDI; the jingle
    // loads it when it is sent.
    if (settings_.FeedbackSound == 1) midi_.prepare();
}

void FeedbackSounds::MidiClose() { midi_.close(); }

void FeedbackSounds::MidiProgramChange(int n) {
    if (MidiAvailable_) midi_.shortMessage(shortMessage(0xC0, n, 0));
}

void FeedbackSounds::MidiNoteOn(int n) {
    if (MidiAvailable_) midi_.shortMessage(shortMessage(0x90, kMidiBase + n, kMidiVelocity));
}

void FeedbackSounds::MidiNoteOff(int n) {
    // A note-on with velocity 0, as every MIDI device understands it.
    if (MidiAvailable_) midi_.shortMessage(shortMessage(0x90, kMidiBase + n, 0));
}

void FeedbackSounds::MidiClick() {
    MidiProgramChange(0);
    MidiNoteOn(37);
    waitMoreThan(kMidiNoteSeconds);
    MidiNoteOff(37);
}

void FeedbackSounds::SettingsJingle() {
    // Timed by the output itself: the board goes on while it sounds.
    if (!MidiAvailable_) return;
    constexpr int kNoteMs = static_cast<int>(kMidiNoteSeconds * 1000);
    MidiProgramChange(0);
    int at = 0;
    for (int n : {37, 38, 37, 38, 39}) {
        midi_.shortMessageAfter(shortMessage(0x90, kMidiBase + n, kMidiVelocity), at);
        at += kNoteMs;
        midi_.shortMessageAfter(shortMessage(0x90, kMidiBase + n, 0), at);
    }
}

}  // namespace vekora
