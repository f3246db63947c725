// SPDX-License-Identifier: GPL-3.0-or-later
// WAV files: cue and voice files through to the device format, and the
// voice-set reader; no header can ask for an unbounded buffer.
#include "fuzz/FuzzCheck.h"
#include "platform/SdlAudioOutput.h"
#include "tts/WavPcm.h"

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    for (int deviceRate : {44100, 48000}) {
        if (const auto sound = SdlAudioOutput::decodeWav(bytes, deviceRate)) {
            fuzz::expect(sound->size() % 2 == 0, "whole stereo frames");
            fuzz::expect(sound->size() <= std::size_t(deviceRate) * 2 * (SdlAudioOutput::kMaxSeconds + 1),
                         "no sound longer than the bound");
        }
    }
    if (const auto pcm = parseWav(bytes)) {
        fuzz::expect(pcm->samples.size() <= std::size_t(size), "no more samples than bytes");
        const auto again = parseWav(toWav(*pcm));
        fuzz::expect(again && again->samples == pcm->samples && again->sampleRate == pcm->sampleRate,
                     "a written file reads back unchanged");
        if (pcm->sampleRate >= SdlAudioOutput::kMinRate && pcm->sampleRate <= SdlAudioOutput::kMaxRate &&
            !pcm->samples.empty() && pcm->seconds() <= SdlAudioOutput::kMaxSeconds) {
            const auto converted = SdlAudioOutput::convert(reinterpret_cast<const std::uint8_t*>(pcm->samples.data()),
                                                           std::uint32_t(pcm->samples.size() * 2), 0x8010 /* AUDIO_S16LSB */,
                                                           1, pcm->sampleRate, 44100);
            // A sound within bounds converts to about its length at the device rate
            // (a few samples may come out as none).
            fuzz::expect(converted.size() <= 2 * (std::size_t(pcm->seconds() * 44100) + 64), "conversion keeps the length");
        }
    }
    return 0;
}
