// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The feedback sounds: a short cue for every scan step and every choice, as a
// WAV file, a MIDI note, the internal voice reading the item, or silence
// (setting FeedbackSound), each followed by the SystemWait pause. Also the MIDI
// output that the main screen opens and closes, and the settings jingle.
#include "core/Cues.h"
#include "core/Ports.h"
#include "core/Runtime.h"
#include "core/Settings.h"
#include "core/TextState.h"
#include "output/MidiOut.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace vekora {

class FeedbackSounds final : public Cues {
public:

    // sysDir is <app>/sys, where the cue WAV files are.
    FeedbackSounds(Runtime& rt, const Settings& settings, const TextState& text, AudioSink& audio, MidiOut& midi,
                   QString sysDir);

    // Null: items read aloud sound the cue files instead.
    void setVoice(ItemVoice* voice) { voice_ = voice; }

    // Cues.
    void StepCue(const QString& item) override;
    void SelectCue(const QString& item) override;
    void ListStepCue(const QString& item) override;
    void StageCue(const QString& item) override;
    void SpeakCue() override;
    void NoCandidateCue() override;
    void SettingsJingle() override;

    // MIDI output, open while the main screen is loaded.
    void MidiOpen();
    void MidiClose();
    void MidiClick();
    void MidiProgramChange(int n);
    void MidiNoteOn(int n);
    void MidiNoteOff(int n);
    bool MidiAvailable() const { return MidiAvailable_; }

    // Waits SystemWaitSeconds without handling any input.
    void SystemWait();

    // Played in place of a cue file that is missing or cannot be read.
    static std::vector<std::int16_t> defaultSound(int sampleRate);
    static constexpr int kDefaultSoundRate = 22050;

private:
    void itemCue(const char16_t* file, const QString& item);
    void plainCue(const char16_t* file);
    void playCueFile(const char16_t* file);
    // Waits until the clock reads more than `seconds` after now, without yielding.
    void waitMoreThan(double seconds);

    Runtime& rt_;
    const Settings& settings_;
    const TextState& text_;
    AudioSink& audio_;
    MidiOut& midi_;
    QString sysDir_;
    ItemVoice* voice_ = nullptr;
    std::vector<std::int16_t> defaultSound_;
    bool MidiAvailable_ = false;
};

}  // namespace vekora
