// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Auditory scanning and waiting for speech: the scan prompts spoken with the
// internal voice set, one voice file per VoiceInterval like the reading itself,
// and whether the board's voice or rudora is still speaking.
#include "core/Ports.h"
#include "core/Runtime.h"
#include "core/ScanPacing.h"
#include "core/Settings.h"
#include "core/TextState.h"
#include "output/SpeechOutput.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace vekora {

class ScanVoice final : public ScanPrompts {
public:
    ScanVoice(Runtime& rt, const Settings& settings, const TextState& text, AudioSink& audio,
              const SpeechOutput& speech, ClipboardPort& clipboard);

    void prompt(const QString& text) override;
    int holdMs() override;

    // The board's own voice is reading, or a speak request waits for rudora.
    bool speaking();

private:
    void playNext();
    void startWhenCueEnds();

    Runtime& rt_;
    const Settings& settings_;
    const TextState& text_;
    AudioSink& audio_;
    const SpeechOutput& speech_;
    ClipboardPort& clipboard_;
    std::unique_ptr<RuntimeTimer> timer_;
    QString rest_;               // what the prompt has still to say
    std::int64_t endsAt_ = 0;    // when the prompt's last file has had its time
    bool waitingForCue_ = false; // the prompt waits for the sound playing when it came
    std::int64_t promptAt_ = 0;
};

}  // namespace vekora
