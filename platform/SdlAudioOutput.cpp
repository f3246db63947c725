#include "platform/SdlAudioOutput.h"

#include "platform/FluidSynthMidi.h"

#include <QFile>
#include <QLoggingCategory>
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcAudio, "vekora.audio")

namespace vekora {

namespace {
constexpr int kChannels = 2;
}

SdlAudioOutput::SdlAudioOutput() : SdlAudioOutput(Options{44100, 256, FluidSynthMidi::defaultSoundFont()}) {}

SdlAudioOutput::SdlAudioOutput(const Options& options) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals stay the program's own
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qCWarning(lcAudio) << "no audio:" << SDL_GetError();
        return;
    }
    SDL_AudioSpec want{};
    want.freq = options.sampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = static_cast<Uint16>(std::clamp(options.bufferFrames, 64, 4096));
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // The device's own rate saves a resampling step; format and channels stay ours.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        qCWarning(lcAudio) << "cannot open the audio device:" << SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    rate_ = have.freq;
    bufferFrames_ = have.samples;
    synthBuffer_.resize(static_cast<std::size_t>(bufferFrames_) * kChannels);
    if (!options.soundFont.isEmpty()) synth_ = std::make_unique<FluidSynthMidi>(options.soundFont, rate_);
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);  // stops the callback before the synthesizer goes
    synth_.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MidiOut& SdlAudioOutput::midi() {
    if (synth_) return *synth_;
    return noMidi_;
}

void SdlAudioOutput::callback(void* self, std::uint8_t* stream, int len) {
    static_cast<SdlAudioOutput*>(self)->mix(reinterpret_cast<std::int16_t*>(stream), len / int(sizeof(std::int16_t) * kChannels));
}

void SdlAudioOutput::mix(std::int16_t* out, int frames) {
    const std::size_t samples = static_cast<std::size_t>(frames) * kChannels;
    std::fill(out, out + samples, 0);
    // The WAV channel.
    const std::size_t n = std::min(samples, sound_.size() - pos_);
    if (n > 0) {
        std::copy_n(sound_.data() + pos_, n, out);
        pos_ += n;
        played_.fetch_add(static_cast<std::int64_t>(n / kChannels), std::memory_order_release);
    }
    // The synthesizer, added on top in blocks of the scratch buffer's size.
    if (!synth_) return;
    const int block = static_cast<int>(synthBuffer_.size() / kChannels);
    for (int done = 0; done < frames; done += block) {
        const int count = std::min(block, frames - done);
        if (!synth_->render(synthBuffer_.data(), count)) return;
        std::int16_t* dst = out + static_cast<std::size_t>(done) * kChannels;
        for (int i = 0; i < count * kChannels; ++i) {
            const float v = static_cast<float>(dst[i]) + synthBuffer_[static_cast<std::size_t>(i)] * 32767.0f;
            dst[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        }
    }
}

std::vector<std::int16_t> SdlAudioOutput::convert(const std::uint8_t* data, std::uint32_t bytes, std::uint16_t format,
                                                  int channels, int rate) const {
    std::vector<std::int16_t> result;
    if (channels <= 0 || channels > 8 || rate <= 0) return result;
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, kChannels, rate_);
    if (needed < 0) return result;
    if (needed == 0) {
        result.resize(bytes / sizeof(std::int16_t));
        std::memcpy(result.data(), data, result.size() * sizeof(std::int16_t));
    } else {
        // The conversion works in place in a buffer len_mult times the input.
        const std::size_t capacity = static_cast<std::size_t>(bytes) * static_cast<std::size_t>(cvt.len_mult);
        std::vector<std::uint8_t> work(capacity + sizeof(std::int16_t));
        std::memcpy(work.data(), data, bytes);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) return result;
        result.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(std::int16_t));
        std::memcpy(result.data(), work.data(), result.size() * sizeof(std::int16_t));
    }
    // Whole frames only.
    result.resize(result.size() - result.size() % kChannels);
    return result;
}

void SdlAudioOutput::start(std::vector<std::int16_t> sound) {
    SDL_LockAudioDevice(device_);
    sound_.swap(sound);
    pos_ = 0;
    played_.store(0, std::memory_order_release);
    SDL_UnlockAudioDevice(device_);
    // The old sound is freed here, outside the audio lock.
}

bool SdlAudioOutput::playWavFile(const QString& path) {
    if (device_ == 0) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || bytes.size() > (1 << 24)) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) return false;
    std::vector<std::int16_t> sound = convert(buffer, length, spec.format, spec.channels, spec.freq);
    SDL_FreeWAV(buffer);
    if (sound.empty() && length > 0) return false;
    start(std::move(sound));
    return true;
}

bool SdlAudioOutput::playPcm(const std::vector<std::int16_t>& samples, int sampleRate) {
    if (device_ == 0 || sampleRate <= 0 || samples.size() > (1u << 23)) return false;
    std::vector<std::int16_t> sound;
    if (!samples.empty()) {
        sound = convert(reinterpret_cast<const std::uint8_t*>(samples.data()),
                        static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t)), AUDIO_S16SYS, 1, sampleRate);
        if (sound.empty()) return false;
    }
    start(std::move(sound));
    return true;
}

bool SdlAudioOutput::isPlaying() {
    if (device_ == 0) return false;
    SDL_LockAudioDevice(device_);
    const bool playing = pos_ < sound_.size();
    SDL_UnlockAudioDevice(device_);
    return playing;
}

void SdlAudioOutput::stop() {
    if (device_ != 0) start({});
}

}  // namespace vekora
