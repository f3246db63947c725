// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's one audio output on SDL2: a single WAV channel, where a new sound
// cuts the one playing, mixed in the audio callback with the FluidSynth MIDI
// synthesizer so that MIDI and WAV sounds overlap. A small device buffer keeps a
// cue within a few milliseconds of its call. The device is open only while
// something sounds and a short while after: an idle board costs no audio work.
// Callers never wait for the device: a sound is handed to the audio callback
// without a lock, and the device is opened and closed on a thread of its own
// (a sound server may take milliseconds to open a stream and far longer to
// close one), so a press is never held up by the sound it starts.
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

class SdlAudioOutput final : public AudioSink, public BellPort {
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
    // MIDI message has it opened again (on the device thread: a sound plays as soon
    // as it is open); after a failure the next sound tries again (at most every two
    // seconds), and until then sounds fail. A lost device is reopened at once.
    bool isOpen();
    // How many times the device has been opened (tests and benchmarks).
    int opens() const { return opens_.load(); }
    int sampleRate() const { return rate_; }
    int bufferFrames() const { return bufferFrames_.load(); }
    // The MIDI output that plays into this stream (a silent one without a device
    // or sound bank). Its messages open the device.
    MidiOut& midi();
    // The synthesizer itself, or nullptr without one.
    FluidSynthMidi* synthesizer() { return synth_.get(); }

    bool playWavFile(const QString& path) override;
    bool playPcm(const std::vector<std::int16_t>& samples, int sampleRate) override;
    bool isPlaying() override;
    void stop() override;

    // The call bell: its own voice, added on top of the WAV channel and the
    // synthesizer and cut by neither; the callback repeats and ends it.
    bool ringWavFile(const QString& path, int periodMs, int limitMs) override;
    bool ringPcm(const std::vector<std::int16_t>& samples, int sampleRate, int periodMs, int limitMs) override;
    void silence() override;
    // True from a ring until the bell was silenced or its time was up (tests).
    bool bellRinging() const { return bellActive_.load() != 0; }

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

    // Frames of the sound started last already handed to the device (latency probes).
    std::int64_t playedFrames() const;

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

    // A sound handed to the audio callback; serials count the sounds started.
    struct Sound {
        std::vector<std::int16_t> samples;
        std::uint64_t serial = 0;
        std::size_t from = 0;  // where it goes on, after a device closed under it
    };

    // The device thread's own: opening and closing the device, with deviceMutex_
    // not held.
    std::uint32_t openDevice();
    // True when the sound the callback held waits to go on on the next device.
    bool closeDevice(std::uint32_t device);
    // With deviceMutex_ held by lock: takes the device out of use and closes it
    // with the lock let go; then has it opened again if reopen, or if a sound waits.
    void retireDevice(std::unique_lock<std::mutex>& lock, bool reopen);
    // With deviceMutex_ held: false while sounds fail (the last open failed less
    // than two seconds ago); otherwise has the device opened if it is not.
    bool deviceWanted();
    // Opens the device for a MIDI message.
    void wakeForMidi();
    // The device thread: opens the device when a sound wants it, and closes it
    // once nothing has sounded for idleCloseMs.
    void keepDevice();
    // The sound started last, and every one before it, has ended or was cut.
    void markFinished(std::uint64_t serial);
    static void callback(void* self, std::uint8_t* stream, int len);
    void mix(std::int16_t* out, int frames);
    bool start(std::vector<std::int16_t> sound);
    static std::int64_t nowTicks() { return Clock::now().time_since_epoch().count(); }

    // A bell handed to the callback; an empty one silences the bell ringing.
    struct Bell {
        std::vector<std::int16_t> samples;  // device format
        std::size_t periodFrames = 0;
        std::size_t limitFrames = 0;
        std::uint64_t serial = 0;
    };
    bool ringSound(std::vector<std::int16_t> sound, int periodMs, int limitMs);
    void mixBell(std::int16_t* out, int frames);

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
    std::atomic<int> bufferFrames_;  // as the device gave it
    std::chrono::milliseconds idleClose_;
    std::unique_ptr<FluidSynthMidi> synth_;
    SynthOut synthOut_{*this};
    NullMidiOut noMidi_;

    std::mutex deviceMutex_;  // guards what follows, up to the atomics; never held while SDL opens or closes
    std::condition_variable deviceWake_;
    std::uint32_t device_ = 0;
    bool openWanted_ = false;  // a sound waits for the device
    bool lost_ = false;        // the open device stopped: the device thread reopens it
    bool openFailed_ = false;  // the last open failed
    bool quitting_ = false;
    bool opening_ = false;     // the device thread is opening the device
    Clock::time_point nextReopen_{};
    // Past this moment the last sound should have ended; counted from when a device
    // could take it, so a sound waiting out a slow close and open still plays.
    Clock::time_point endBy_{};
    Clock::duration lastLength_{};  // of the last sound started, plus the margin

    std::atomic<int> opens_{0};
    // When something last sounded (the audio callback) or was started.
    std::atomic<std::int64_t> lastSound_{0};
    std::atomic<std::uint64_t> started_{0};   // the serial of the last sound started; written under deviceMutex_
    std::atomic<std::uint64_t> finished_{0};  // the highest serial that has ended or was cut
    // A sound on its way to the callback, and one it has let go of (freed by callers,
    // not on the audio thread).
    std::atomic<Sound*> pending_{nullptr};
    std::atomic<Sound*> retired_{nullptr};
    // Frames handed to the device of the sound playing, with its serial in the top bits.
    std::atomic<std::uint64_t> played_{0};
    std::atomic<Bell*> bellPending_{nullptr};
    std::atomic<Bell*> bellRetired_{nullptr};
    std::uint64_t bellSerial_ = 0;  // under deviceMutex_
    // The serial of the bell that should be sounding, 0 for none.
    std::atomic<std::uint64_t> bellActive_{0};
    std::thread deviceThread_;

    // Owned by the audio callback (and by the device thread while no device is open).
    Sound* current_ = nullptr;
    std::size_t pos_ = 0;
    std::vector<float> synthBuffer_;
    // Owned by the callback; it lives on across a device closed and opened again.
    Bell* bell_ = nullptr;
    std::size_t bellFrame_ = 0;
};

}  // namespace vekora
