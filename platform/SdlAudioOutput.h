#pragma once
// The program's one audio output on SDL2: a single WAV channel, where a new sound
// cuts the one playing, mixed in the audio callback with the FluidSynth MIDI
// synthesizer so that MIDI and WAV sounds overlap. A small device buffer keeps a
// cue within a few milliseconds of its call. The device is open only while
// something sounds and a short while after: an idle board costs no audio work.
#include "core/Ports.h"
#include "output/MidiOut.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vekora {

class FluidSynthMidi;

class SdlAudioOutput final : public AudioSink {
public:
    struct Options {
        int sampleRate = 44100;
        int bufferFrames = 256;  // 5.8 ms at 44.1 kHz
        // Empty: no MIDI synthesizer.
        QString soundFont;
        // How long the device stays open after the last sound ended. An open
        // device wakes its thread at every buffer, and closing and opening it again
        // costs about as much as 50 ms of those wakeups: a cue that follows sooner
        // finds it open, and a board scanning once a second opens it for each cue,
        // which costs less than keeping it open (measured with SDL's dummy driver:
        // 0.28 ms for a close and open, 5.3 us for each millisecond open).
        int idleCloseMs = 50;
    };

    SdlAudioOutput();  // default options, with the General MIDI sound bank
    explicit SdlAudioOutput(const Options& options);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    // False while no audio device is open: before the first sound, once the device
    // has been idle for idleCloseMs, or when it could not be opened. Each sound or
    // MIDI message opens it again; after a failure or a lost device the next sound
    // tries again (at most every two seconds), and until then sounds fail.
    bool isOpen();
    // How many times the device has been opened (tests and benchmarks).
    int opens() const { return opens_.load(); }
    int sampleRate() const { return rate_; }
    int bufferFrames() const { return bufferFrames_; }
    // The MIDI output that plays into this stream (a silent one without a device
    // or sound bank). Its messages open the device.
    MidiOut& midi();
    // The synthesizer itself, or nullptr without one.
    FluidSynthMidi* synthesizer() { return synth_.get(); }

    bool playWavFile(const QString& path) override;
    bool playPcm(const std::vector<std::int16_t>& samples, int sampleRate) override;
    bool isPlaying() override;
    void stop() override;

    // What a sound may be: a file or buffer outside these bounds is refused like a
    // missing one, before any conversion buffer is sized from its header.
    static constexpr int kMinRate = 2000;
    static constexpr int kMaxRate = 384000;
    static constexpr int kMaxChannels = 8;
    static constexpr int kMaxSeconds = 300;
    static constexpr qsizetype kMaxFileBytes = qsizetype(1) << 24;

    // Converts samples to the device format (stereo int16 at deviceRate); empty
    // on failure or when the sound is outside the bounds above.
    static std::vector<std::int16_t> convert(const std::uint8_t* data, std::uint32_t bytes, std::uint16_t format,
                                             int channels, int rate, int deviceRate);
    // A WAV file's bytes in the device format; nothing when it cannot be played.
    static std::optional<std::vector<std::int16_t>> decodeWav(const QByteArray& bytes, int deviceRate);

    // Frames of the current sound already handed to the device (latency probes).
    std::int64_t playedFrames() const { return played_.load(std::memory_order_acquire); }

private:
    using Clock = std::chrono::steady_clock;
    // The synthesizer as the rest of the program sees it: what it is sent opens
    // the device first.
    class SynthOut final : public MidiOut {
    public:
        explicit SynthOut(SdlAudioOutput& owner) : owner_(owner) {}
        int deviceCount() override;
        bool open() override;
        void shortMessage(std::uint32_t message) override;
        void shortMessageAfter(std::uint32_t message, int delayMs) override;
        void prepare() override;
        void close() override;

    private:
        SdlAudioOutput& owner_;
    };

    // These three with deviceMutex_ held.
    void openDevice();
    void closeDevice();
    bool deviceReady();
    // Opens the device for a MIDI message.
    void wakeForMidi();
    // Closes the device once nothing has sounded for idleCloseMs.
    void watchIdle();
    static void callback(void* self, std::uint8_t* stream, int len);
    void mix(std::int16_t* out, int frames);
    void start(std::vector<std::int16_t> sound);
    static std::int64_t nowTicks() { return Clock::now().time_since_epoch().count(); }

    // The last few small files played, decoded: a scanning board plays the same
    // cue at every step. A file is taken again from disk once its size, time or
    // inode changed, so a replaced cue is heard at once.
    struct Decoded {
        QString path;
        std::int64_t size = -1, mtimeNs = -1, inode = -1;
        std::vector<std::int16_t> sound;
    };
    static constexpr std::size_t kDecodedKept = 8;
    static constexpr std::size_t kDecodedMaxSamples = std::size_t(1) << 17;  // 1.5 s of stereo at 44.1 kHz
    std::optional<std::vector<std::int16_t>> decodedFile(const QString& path);
    std::mutex decodedMutex_;
    std::vector<Decoded> decoded_;  // newest last

    bool audioInitialised_ = false;
    int rate_;
    int bufferFrames_;
    std::chrono::milliseconds idleClose_;
    std::unique_ptr<FluidSynthMidi> synth_;
    SynthOut synthOut_{*this};
    NullMidiOut noMidi_;

    std::mutex deviceMutex_;  // guards what follows, up to the audio callback's part
    std::condition_variable deviceWake_;
    std::uint32_t device_ = 0;
    bool openFailed_ = false;  // the last open failed or the device was lost
    bool quitting_ = false;
    Clock::time_point nextReopen_{};
    Clock::time_point endBy_{};
    std::atomic<int> opens_{0};
    // When something last sounded (the audio callback) or was started.
    std::atomic<std::int64_t> lastSound_{0};
    std::thread idleWatch_;

    // Owned by the audio callback; swapped under the device lock.
    std::vector<std::int16_t> sound_;
    std::size_t pos_ = 0;
    std::vector<float> synthBuffer_;
    std::atomic<std::int64_t> played_{0};
};

}  // namespace vekora
