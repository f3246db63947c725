// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The MIDI output as a FluidSynth synthesizer. The sound bank is large: it loads
// only once a message needs it (or prepare() asks), on the synthesizer's own
// thread, so nothing waits for it. Messages sent before it is ready wait in a
// queue and are played, at their own spacing, once it is; the same thread plays
// messages sent for later. render() is called from the audio thread.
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

    // Loads nothing yet: the sound bank loads when first needed.
    FluidSynthMidi(const QString& soundFont, int sampleRate);
    ~FluidSynthMidi() override;
    FluidSynthMidi(const FluidSynthMidi&) = delete;
    FluidSynthMidi& operator=(const FluidSynthMidi&) = delete;

    int deviceCount() override;
    bool open() override;
    void shortMessage(std::uint32_t message) override;
    void shortMessageAfter(std::uint32_t message, int delayMs) override;
    // Starts loading the sound bank in the background, once.
    void prepare() override;
    // While held, a load that is needed waits (its messages queue, as they do
    // while it loads) and begins at the release: a board starting up paints its
    // window before the bank competes with it for the machine.
    void holdLoading();
    void releaseLoading();
    void close() override;

    // True once the sound bank has loaded; false before, while loading or after a failure.
    bool ready() const { return state_.load(std::memory_order_acquire) == State::Ready; }
    // True once loading the sound bank has begun (or failed).
    bool loadStarted() const { return state_.load(std::memory_order_acquire) != State::Idle; }
    // Loads the sound bank if that has not begun (a hold is released), and blocks
    // until loading has ended; returns ready(). For tests and tools.
    bool waitUntilLoaded();
    // True while queued messages wait to be played or a voice still sounds.
    bool sounding();

    // Audio thread: writes frames of interleaved stereo float output to `stereo`.
    // Returns false, writing nothing, while no voice sounds.
    bool render(float* stereo, int frames);

private:
    enum class State { Idle, Loading, Ready, Failed };
    using Clock = std::chrono::steady_clock;
    struct Queued {
        Clock::time_point due;
        std::uint32_t message;
    };
    // At most this many messages wait (a few jingles' worth).
    static constexpr std::size_t kMaxQueued = 256;

    // Caller holds queueMutex_.
    void startLoading();
    void enqueue(Clock::time_point due, std::uint32_t message);
    // The synthesizer's thread: loads the bank, then plays queued messages when due.
    void run();
    bool load();
    void send(std::uint32_t message);

    QString soundFont_;
    int sampleRate_;
    _fluid_hashtable_t* settings_ = nullptr;
    _fluid_synth_t* synth_ = nullptr;
    std::atomic<State> state_{State::Failed};
    std::atomic<bool> open_{false};
    std::mutex queueMutex_;
    std::condition_variable queueWake_;
    std::deque<Queued> queue_;  // guarded by queueMutex_, in order of due time
    bool stopping_ = false;     // guarded by queueMutex_
    bool held_ = false;         // guarded by queueMutex_
    bool loadWanted_ = false;   // guarded by queueMutex_: asked for while held
    std::thread thread_;        // started by startLoading()
};

}  // namespace vekora
