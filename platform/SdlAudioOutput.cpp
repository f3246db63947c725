// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SdlAudioOutput.h"

#include "core/AtomicFile.h"
#include "platform/FluidSynthMidi.h"

#include <QFile>
#include <QLoggingCategory>
#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <pthread.h>
#include <sys/stat.h>
#include <utility>

Q_LOGGING_CATEGORY(lcAudio, "vekora.audio")

namespace vekora {

namespace {
constexpr int kChannels = 2;
// playedFrames() packs the sound's serial above its frame count.
constexpr int kSerialShift = 40;
constexpr std::uint64_t kSerialMask = (std::uint64_t(1) << (64 - kSerialShift)) - 1;
}  // namespace

SdlAudioOutput::SdlAudioOutput() : SdlAudioOutput(Options{44100, 256, FluidSynthMidi::defaultSoundFont()}) {}

SdlAudioOutput::SdlAudioOutput(const Options& options)
    : rate_(options.sampleRate > 0 ? options.sampleRate : 44100),
      bufferFrames_(std::clamp(options.bufferFrames, 64, 4096)),
      idleClose_(std::max(options.idleCloseMs, 0)) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // signals stay the program's own
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qCWarning(lcAudio) << "no audio:" << SDL_GetError();
        return;
    }
    audioInitialised_ = true;
    synthBuffer_.resize(static_cast<std::size_t>(bufferFrames_) * kChannels);
    if (!options.soundFont.isEmpty()) synth_ = std::make_unique<FluidSynthMidi>(options.soundFont, rate_);
    deviceThread_ = std::thread([this] { keepDevice(); });
}

SdlAudioOutput::~SdlAudioOutput() {
    if (!audioInitialised_) return;
    {
        std::lock_guard lock(deviceMutex_);
        quitting_ = true;
    }
    deviceWake_.notify_all();
    deviceThread_.join();  // closes the device, which stops the callback before the synthesizer goes
    synth_.reset();
    delete pending_.exchange(nullptr);
    delete retired_.exchange(nullptr);
    delete bellPending_.exchange(nullptr);
    delete bellRetired_.exchange(nullptr);
    delete bell_;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::uint32_t SdlAudioOutput::openDevice() {
    SDL_AudioSpec want{};
    want.freq = rate_;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = static_cast<Uint16>(bufferFrames_);
    want.callback = &SdlAudioOutput::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Always the same rate: the synthesizer renders at it, and SDL converts if the
    // hardware differs.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        qCWarning(lcAudio) << "cannot open the audio device:" << SDL_GetError();
        return 0;
    }
    bufferFrames_.store(have.samples);
    SDL_PauseAudioDevice(device, 0);
    return device;
}

bool SdlAudioOutput::closeDevice(std::uint32_t device) {
    SDL_CloseAudioDevice(device);  // returns once the callback has stopped
    // A sound the callback took in its last runs (started while the device closed,
    // or playing on a lost device) goes on where it stopped on the next device,
    // unless a newer one waits.
    bool resumes = false;
    if (current_ && pos_ < current_->samples.size() && current_->serial == started_.load()) {
        current_->from = pos_;
        Sound* expected = nullptr;
        resumes = pending_.compare_exchange_strong(expected, current_);
        if (resumes) current_ = nullptr;
    }
    if (current_) markFinished(current_->serial);
    delete current_;
    current_ = nullptr;
    pos_ = 0;
    delete retired_.exchange(nullptr);
    return resumes;
}

bool SdlAudioOutput::deviceWanted() {
    if (!audioInitialised_) return false;
    if (device_ != 0) {
        if (SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED) return true;
        // Unplugged, or the sound server restarted.
        lost_ = true;
    } else if (openFailed_ && Clock::now() < nextReopen_) {
        // A device that could not be opened (the sound server not up yet at login,
        // say) is tried at most every two seconds.
        return false;
    }
    openWanted_ = true;
    deviceWake_.notify_all();
    return true;
}

void SdlAudioOutput::keepDevice() {
    pthread_setname_np(pthread_self(), "audio-idle");
    std::unique_lock lock(deviceMutex_);
    for (;;) {
        if (lost_ && device_ != 0) {
            qCWarning(lcAudio) << "the audio device was lost; reopening it";
            retireDevice(lock, true);
            continue;
        }
        if (quitting_) break;
        if (device_ == 0) {
            if (!openWanted_ && bellActive_.load() != 0 && openFailed_) {
                // The bell keeps trying a device that could not be opened.
                if (Clock::now() < nextReopen_) {
                    deviceWake_.wait_until(lock, nextReopen_);
                    continue;
                }
                openWanted_ = true;
            }
            if (!openWanted_) {
                deviceWake_.wait(lock);
                continue;
            }
            openWanted_ = false;
            opening_ = true;
            lock.unlock();
            const std::uint32_t opened = openDevice();
            lock.lock();
            opening_ = false;
            if (opened == 0) {
                openFailed_ = true;
                nextReopen_ = Clock::now() + std::chrono::seconds(2);
                openWanted_ = false;  // no second try at once for a sound started during this one
                // What waited for the device will not sound.
                if (Sound* dropped = pending_.exchange(nullptr)) {
                    markFinished(dropped->serial);
                    delete dropped;
                }
                continue;
            }
            device_ = opened;
            openFailed_ = false;
            opens_.fetch_add(1);
            // The sound that waited for this device has had no chance to play until now.
            if (finished_.load() < started_.load()) endBy_ = std::max(endBy_, Clock::now() + lastLength_);
            lastSound_.store(nowTicks());
            deviceWake_.notify_all();
            continue;
        }
        // Never less than a few buffers: the last samples handed over still wait in
        // the device's queue, and closing drops them.
        const auto tail = std::max<Clock::duration>(idleClose_, std::chrono::microseconds(4000000LL * bufferFrames_.load() / rate_));
        const Clock::time_point closeAt = Clock::time_point(Clock::duration(lastSound_.load())) + tail;
        if (Clock::now() < closeAt) {
            deviceWake_.wait_until(lock, closeAt);
            continue;
        }
        // A sound the callback has not yet played whole (a busy machine may not have
        // run it since the sound started), or messages waiting for the sound bank
        // or for their time, will still sound.
        const bool alive = SDL_GetAudioDeviceStatus(device_) != SDL_AUDIO_STOPPED;
        const bool waiting =
            finished_.load() < started_.load() || (synth_ && synth_->sounding()) || bellActive_.load() != 0;
        if (alive && waiting) {
            lastSound_.store(nowTicks());
            continue;
        }
        if (!alive) qCWarning(lcAudio) << "the audio device was lost";
        retireDevice(lock, !alive && waiting);
    }
    if (device_ != 0) retireDevice(lock, false);
}

void SdlAudioOutput::retireDevice(std::unique_lock<std::mutex>& lock, bool reopen) {
    // Taken out of device_ first: a sound started while it closes has it opened again.
    const std::uint32_t device = std::exchange(device_, 0u);
    lost_ = false;
    lock.unlock();
    const bool resumes = closeDevice(device);
    lock.lock();
    openWanted_ = openWanted_ || resumes || reopen;
}

bool SdlAudioOutput::isOpen() {
    std::lock_guard lock(deviceMutex_);
    return device_ != 0;
}

void SdlAudioOutput::wakeForMidi() {
    std::lock_guard lock(deviceMutex_);
    if (deviceWanted()) lastSound_.store(nowTicks());
}

int SdlAudioOutput::SynthOut::deviceCount() { return owner_.synth_->deviceCount(); }
bool SdlAudioOutput::SynthOut::open() { return owner_.synth_->open(); }
void SdlAudioOutput::SynthOut::prepare() { owner_.synth_->prepare(); }
void SdlAudioOutput::SynthOut::close() { owner_.synth_->close(); }

void SdlAudioOutput::SynthOut::shortMessage(std::uint32_t message) {
    owner_.wakeForMidi();
    owner_.synth_->shortMessage(message);
}

void SdlAudioOutput::SynthOut::shortMessageAfter(std::uint32_t message, int delayMs) {
    owner_.wakeForMidi();
    owner_.synth_->shortMessageAfter(message, delayMs);
}

MidiOut& SdlAudioOutput::midi() {
    if (synth_) return synthOut_;
    return noMidi_;
}

void SdlAudioOutput::callback(void* self, std::uint8_t* stream, int len) {
    static_cast<SdlAudioOutput*>(self)->mix(reinterpret_cast<std::int16_t*>(stream), len / int(sizeof(std::int16_t) * kChannels));
}

void SdlAudioOutput::mix(std::int16_t* out, int frames) {
    const std::size_t samples = static_cast<std::size_t>(frames) * kChannels;
    std::fill(out, out + samples, 0);
    // A new sound cuts the one playing.
    if (Sound* next = pending_.exchange(nullptr, std::memory_order_acq_rel)) {
        if (current_) markFinished(current_->serial);
        // Given back to be freed by a caller; freed here only if the one before is still there.
        delete retired_.exchange(current_, std::memory_order_acq_rel);
        current_ = next;
        pos_ = std::min(next->from, next->samples.size());
        played_.store(((current_->serial & kSerialMask) << kSerialShift) | (pos_ / kChannels), std::memory_order_release);
    }
    // The WAV channel.
    if (current_) {
        const std::vector<std::int16_t>& sound = current_->samples;
        const std::size_t n = std::min(samples, sound.size() - pos_);
        if (n > 0) {
            std::copy_n(sound.data() + pos_, n, out);
            pos_ += n;
            played_.fetch_add(static_cast<std::uint64_t>(n / kChannels), std::memory_order_release);
            lastSound_.store(nowTicks(), std::memory_order_relaxed);
        }
        if (pos_ >= sound.size()) markFinished(current_->serial);
    }
    mixBell(out, frames);
    // The synthesizer, added on top in blocks of the scratch buffer's size.
    if (!synth_) return;
    const int block = static_cast<int>(synthBuffer_.size() / kChannels);
    for (int done = 0; done < frames; done += block) {
        const int count = std::min(block, frames - done);
        if (!synth_->render(synthBuffer_.data(), count)) return;
        lastSound_.store(nowTicks(), std::memory_order_relaxed);
        std::int16_t* dst = out + static_cast<std::size_t>(done) * kChannels;
        for (int i = 0; i < count * kChannels; ++i) {
            const float v = static_cast<float>(dst[i]) + synthBuffer_[static_cast<std::size_t>(i)] * 32767.0f;
            dst[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f));
        }
    }
}

void SdlAudioOutput::mixBell(std::int16_t* out, int frames) {
    if (Bell* next = bellPending_.exchange(nullptr, std::memory_order_acq_rel)) {
        // Given back to be freed by a caller, as the WAV channel's sounds are.
        delete bellRetired_.exchange(bell_, std::memory_order_acq_rel);
        bell_ = next;
        bellFrame_ = 0;
    }
    if (!bell_) return;
    const std::size_t soundFrames = bell_->samples.size() / kChannels;
    for (int f = 0; f < frames; ++f, ++bellFrame_) {
        if (bellFrame_ >= bell_->limitFrames) break;
        const std::size_t at = bell_->periodFrames ? bellFrame_ % bell_->periodFrames : bellFrame_;
        if (at >= soundFrames) continue;
        for (int c = 0; c < kChannels; ++c) {
            std::int16_t& dst = out[static_cast<std::size_t>(f) * kChannels + static_cast<std::size_t>(c)];
            const int v = int(dst) + int(bell_->samples[at * kChannels + static_cast<std::size_t>(c)]);
            dst = static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
        }
    }
    lastSound_.store(nowTicks(), std::memory_order_relaxed);
    if (bellFrame_ >= bell_->limitFrames) {
        // Unless a newer bell was rung meanwhile, none is sounding now.
        std::uint64_t ended = bell_->serial;
        bellActive_.compare_exchange_strong(ended, 0);
        delete bellRetired_.exchange(bell_, std::memory_order_acq_rel);
        bell_ = nullptr;
    }
}

std::vector<std::int16_t> SdlAudioOutput::convert(const std::uint8_t* data, std::uint32_t bytes, std::uint16_t format,
                                                  int channels, int rate, int deviceRate) {
    std::vector<std::int16_t> result;
    if (channels < 1 || channels > kMaxChannels || rate < kMinRate || rate > kMaxRate || deviceRate < kMinRate ||
        deviceRate > kMaxRate)
        return result;
    const std::uint64_t frameBytes = std::uint64_t(SDL_AUDIO_BITSIZE(format) / 8) * std::uint64_t(channels);
    if (frameBytes == 0 || bytes / frameBytes > std::uint64_t(rate) * kMaxSeconds) return result;
    if (bytes == 0 || data == nullptr) return result;  // silence
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS, kChannels, deviceRate);
    if (needed < 0) return result;
    if (needed == 0) {
        result.resize(bytes / sizeof(std::int16_t));
        if (!result.empty()) std::memcpy(result.data(), data, result.size() * sizeof(std::int16_t));
    } else {
        // The conversion works in place in a buffer len_mult times the input;
        // the bounds above keep it to some hundred megabytes at the very most.
        const std::uint64_t capacity = std::uint64_t(bytes) * std::uint64_t(std::max(cvt.len_mult, 1));
        if (capacity > (std::uint64_t(1) << 29)) return result;
        std::vector<std::uint8_t> work(static_cast<std::size_t>(capacity) + sizeof(std::int16_t));
        std::memcpy(work.data(), data, bytes);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) return result;
        result.resize(static_cast<std::size_t>(std::max(cvt.len_cvt, 0)) / sizeof(std::int16_t));
        if (!result.empty()) std::memcpy(result.data(), work.data(), result.size() * sizeof(std::int16_t));
    }
    // Whole frames only.
    result.resize(result.size() - result.size() % kChannels);
    return result;
}

std::optional<std::vector<std::int16_t>> SdlAudioOutput::decodeWav(const QByteArray& file, int deviceRate) {
    if (file.isEmpty() || file.size() > kMaxFileBytes) return std::nullopt;
    // Only a RIFF WAVE file: the chunk walk below counts from its 12-byte header, and
    // SDL reads on without one.
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE") return std::nullopt;
    // SDL sizes its buffer from a chunk's stated length before reading it: a
    // chunk claiming more than the file holds is cut to what is there.
    QByteArray bytes = file;
    for (qsizetype pos = 12; pos + 8 <= bytes.size();) {
        auto* len = reinterpret_cast<unsigned char*>(bytes.data() + pos + 4);
        const qint64 stated = qint64(len[0]) | qint64(len[1]) << 8 | qint64(len[2]) << 16 | qint64(len[3]) << 24;
        const qint64 left = bytes.size() - pos - 8;
        if (stated > left) {
            for (int i = 0; i < 4; ++i) len[i] = static_cast<unsigned char>(left >> (8 * i));
            break;
        }
        pos += 8 + stated + (stated & 1);
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
    if (!rw) return std::nullopt;
    SDL_AudioSpec wav{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) return std::nullopt;
    std::vector<std::int16_t> sound = convert(buffer, length, wav.format, wav.channels, wav.freq, deviceRate);
    SDL_FreeWAV(buffer);
    // An empty data chunk is a silent sound; anything else that gave nothing failed.
    if (sound.empty() && (length > 0 || wav.channels < 1 || wav.channels > kMaxChannels || wav.freq < kMinRate ||
                          wav.freq > kMaxRate))
        return std::nullopt;
    return sound;
}

void SdlAudioOutput::markFinished(std::uint64_t serial) {
    std::uint64_t seen = finished_.load(std::memory_order_relaxed);
    while (seen < serial && !finished_.compare_exchange_weak(seen, serial, std::memory_order_acq_rel)) {
    }
}

std::int64_t SdlAudioOutput::playedFrames() const {
    const std::uint64_t p = played_.load(std::memory_order_acquire);
    if ((p >> kSerialShift) != (started_.load(std::memory_order_acquire) & kSerialMask)) return 0;
    return static_cast<std::int64_t>(p & ((std::uint64_t(1) << kSerialShift) - 1));
}

bool SdlAudioOutput::start(std::vector<std::int16_t> sound) {
    std::unique_lock lock(deviceMutex_);
    if (!deviceWanted()) return false;
    // Past this moment the sound should have ended; a device that stopped taking
    // samples must not keep isPlaying() true for ever.
    lastLength_ = std::chrono::milliseconds(2000 + 1000LL * static_cast<long long>(sound.size() / kChannels) / rate_);
    endBy_ = Clock::now() + lastLength_;
    auto* next = new Sound{std::move(sound), started_.load() + 1};
    started_.store(next->serial, std::memory_order_release);
    Sound* unplayed = pending_.exchange(next, std::memory_order_acq_rel);
    Sound* retired = retired_.exchange(nullptr, std::memory_order_acq_rel);
    lastSound_.store(nowTicks());
    lock.unlock();
    // Freed outside the lock, and never on the audio thread.
    delete unplayed;
    delete retired;
    return true;
}

std::optional<std::vector<std::int16_t>> SdlAudioOutput::decodedFile(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
    const std::int64_t mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    std::lock_guard lock(decodedMutex_);
    const auto same = [&](const Decoded& d) {
        return d.path == path && d.size == st.st_size && d.mtimeNs == mtimeNs && d.inode == std::int64_t(st.st_ino);
    };
    if (auto it = std::find_if(decoded_.begin(), decoded_.end(), same); it != decoded_.end()) {
        std::rotate(it, it + 1, decoded_.end());
        return decoded_.back().sound;
    }
    const std::optional<QByteArray> bytes = readWholeFile(path, kMaxFileBytes);
    if (!bytes) return std::nullopt;
    std::optional<std::vector<std::int16_t>> sound = decodeWav(*bytes, rate_);
    if (!sound) return std::nullopt;
    std::erase_if(decoded_, [&](const Decoded& d) { return d.path == path; });
    if (sound->size() <= kDecodedMaxSamples) {
        if (decoded_.size() == kDecodedKept) decoded_.erase(decoded_.begin());
        decoded_.push_back({path, std::int64_t(st.st_size), mtimeNs, std::int64_t(st.st_ino), *sound});
    }
    return sound;
}

bool SdlAudioOutput::playWavFile(const QString& path) {
    if (!audioInitialised_) return false;
    std::optional<std::vector<std::int16_t>> sound = decodedFile(path);
    if (!sound) return false;
    return start(std::move(*sound));
}

bool SdlAudioOutput::playPcm(const std::vector<std::int16_t>& samples, int sampleRate) {
    if (!audioInitialised_ || sampleRate < kMinRate || sampleRate > kMaxRate || samples.size() > (1u << 23)) return false;
    std::vector<std::int16_t> sound;
    if (!samples.empty()) {
        sound = convert(reinterpret_cast<const std::uint8_t*>(samples.data()),
                        static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t)), AUDIO_S16SYS, 1, sampleRate, rate_);
        if (sound.empty()) return false;
    }
    return start(std::move(sound));
}

bool SdlAudioOutput::ringSound(std::vector<std::int16_t> sound, int periodMs, int limitMs) {
    auto* next = new Bell{std::move(sound), static_cast<std::size_t>(std::max(periodMs, 1)) * std::size_t(rate_) / 1000,
                          static_cast<std::size_t>(std::max(limitMs, 0)) * std::size_t(rate_) / 1000};
    std::unique_lock lock(deviceMutex_);
    if (!audioInitialised_) {
        delete next;
        return false;
    }
    next->serial = ++bellSerial_;
    bellActive_.store(next->limitFrames > 0 ? next->serial : 0);
    Bell* unplayed = bellPending_.exchange(next, std::memory_order_acq_rel);
    Bell* retired = bellRetired_.exchange(nullptr, std::memory_order_acq_rel);
    // A device that failed to open a moment ago is tried again by the device thread.
    if (next->limitFrames > 0 && !deviceWanted()) deviceWake_.notify_all();
    lastSound_.store(nowTicks());
    lock.unlock();
    delete unplayed;
    delete retired;
    return true;
}

bool SdlAudioOutput::ringWavFile(const QString& path, int periodMs, int limitMs) {
    if (!audioInitialised_) return false;
    std::optional<std::vector<std::int16_t>> sound = decodedFile(path);
    if (!sound || sound->empty()) return false;
    return ringSound(std::move(*sound), periodMs, limitMs);
}

bool SdlAudioOutput::ringPcm(const std::vector<std::int16_t>& samples, int sampleRate, int periodMs, int limitMs) {
    if (!audioInitialised_ || samples.empty() || sampleRate < kMinRate || sampleRate > kMaxRate || samples.size() > (1u << 23))
        return false;
    std::vector<std::int16_t> sound = convert(reinterpret_cast<const std::uint8_t*>(samples.data()),
                                              static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t)),
                                              AUDIO_S16SYS, 1, sampleRate, rate_);
    if (sound.empty()) return false;
    return ringSound(std::move(sound), periodMs, limitMs);
}

void SdlAudioOutput::silence() {
    if (bellActive_.load() == 0) return;
    ringSound({}, 1, 0);
}

bool SdlAudioOutput::isPlaying() {
    std::lock_guard lock(deviceMutex_);
    if (finished_.load(std::memory_order_acquire) >= started_.load()) return false;
    // A lost device plays nothing until it is reopened.
    if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED) return false;
    // Waiting for the closing device to go and a new one to open: it will play.
    if (device_ == 0 && (openWanted_ || opening_)) return true;
    return Clock::now() < endBy_;
}

void SdlAudioOutput::stop() {
    std::unique_lock lock(deviceMutex_);
    // An empty sound cuts the one playing; nothing waits for a device to open.
    const std::uint64_t serial = started_.load() + 1;
    Sound* unplayed = pending_.exchange(device_ != 0 ? new Sound{{}, serial} : nullptr, std::memory_order_acq_rel);
    if (device_ == 0) openWanted_ = false;
    started_.store(serial, std::memory_order_release);
    markFinished(serial);
    Sound* retired = retired_.exchange(nullptr, std::memory_order_acq_rel);
    lock.unlock();
    delete unplayed;
    delete retired;
}

}  // namespace vekora
