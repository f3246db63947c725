#pragma once
// A Speaker that synthesizes with a SpeechEngine and plays through the audio output.
#include "core/Ports.h"
#include "tts/RudoraServer.h"
#include "tts/SpeechEngine.h"

namespace vekora {

class EngineSpeaker final : public Speaker {
public:
    EngineSpeaker(SpeechEngine& engine, AudioSink& audio) : engine_(engine), audio_(audio) {}
    void speak(const QString& text) override {
        if (text.trimmed().isEmpty()) return;
        if (auto pcm = engine_.synthesize(text); pcm && !pcm->samples.empty())
            audio_.playPcm(pcm->samples, pcm->sampleRate);
    }
    bool busy() override { return audio_.isPlaying(); }

private:
    SpeechEngine& engine_;
    AudioSink& audio_;
};

}  // namespace vekora
