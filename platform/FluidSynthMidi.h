#pragma once
// The MIDI output as a FluidSynth synthesizer. The sound bank loads on a
// background thread so start-up does not wait for it; messages sent before it
// is ready wait in a queue and are played, at their own spacing, once it is.
// render() is called from the audio thread.
#include "output/MidiOut.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace vekora {

class FluidSynthMidi final : public MidiOut {
public:
    static QString defaultSoundFont() { return QStringLiteral("/usr/share/sounds/sf2/FluidR3_GM.sf2"); }

    // Starts loading soundFont in the background at once.
    FluidSynthMidi(const QString& soundFont, int sampleRate);
    ~FluidSynthMidi() override;
    FluidSynthMidi(const FluidSynthMidi&) = delete;
    FluidSynthMidi& operator=(const FluidSynthMidi&) = delete;

    int deviceCount() override;
    bool open() override;
    void shortMessage(std::uint32_t message) override;
    void close() override;

    // True once the sound bank has loaded; false while loading or after a failure.
    bool ready() const { return state_.load(std::memory_order_acquire) == State::Ready; }
    // Blocks until loading has ended; returns ready(). For tests and tools.
    bool waitUntilLoaded();
    // True while queued messages wait to be played or a voice still sounds.
    bool sounding();

    // Audio thread: writes frames of interleaved stereo float output to `stereo`.
    // Returns false, writing nothing, while no voice sounds.
    bool render(float* stereo, int frames);

private:
    enum class State { Loading, Ready, Failed };
    using Clock = std::chrono::steady_clock;
    struct Queued {
        Clock::time_point sent;
        std::uint32_t message;
    };
    // At most this many messages wait for the bank (a few jingles' worth).
    static constexpr std::size_t kMaxQueued = 256;

    void load(QString soundFont);
    // Loader thread, once the bank is ready: plays the queue keeping its spacing.
    void playQueued();
    void send(std::uint32_t message);

    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::atomic<State> state_{State::Failed};
    std::atomic<bool> open_{false};
    std::mutex queueMutex_;
    std::condition_variable queueWake_;
    std::deque<Queued> queue_;  // guarded by queueMutex_
    bool stopping_ = false;     // guarded by queueMutex_
    std::thread loader_;
};

}  // namespace vekora
