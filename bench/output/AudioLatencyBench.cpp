// SPDX-License-Identifier: GPL-3.0-or-later
// Audio latency of a cue: the device buffer, and the time from a play call to the
// audio callback taking the cue's first samples. Without a sound card SDL's disk
// driver paces the callback in real time into /dev/null; the hardware's own
// output latency comes on top on a real device.
#include "core/Settings.h"
#include "core/TextState.h"
#include "core/VirtualRuntime.h"
#include "output/FeedbackSounds.h"
#include "platform/SdlAudioOutput.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

void useDiskDriverIfNoDevice() {
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
}

// Arguments: device buffer frames; 1 to start each cue from a device closed while
// idle (as the first cue after a quiet spell), 0 to start it on an open one.
void BM_CueStartLatency(benchmark::State& state) {
    useDiskDriverIfNoDevice();
    const bool fromIdle = state.range(1) != 0;
    vekora::SdlAudioOutput out({44100, static_cast<int>(state.range(0)), QString(), fromIdle ? 5 : 60000});
    const auto cue = vekora::FeedbackSounds::defaultSound(vekora::FeedbackSounds::kDefaultSoundRate);
    for (auto _ : state) {
        if (fromIdle) {
            while (out.isOpen()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Closing takes about a buffer once the device is out of use: a cue in
            // that while waits for it (BM_CueCallerTime/2 times the caller then).
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        const auto t0 = std::chrono::steady_clock::now();
        if (!out.playPcm(cue, vekora::FeedbackSounds::kDefaultSoundRate)) {
            state.SkipWithError("no audio device");
            return;
        }
        while (out.playedFrames() == 0) std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["buffer_ms"] = 1000.0 * out.bufferFrames() / out.sampleRate();
}
BENCHMARK(BM_CueStartLatency)
    ->Args({256, 0})
    ->Args({256, 1})
    ->Args({512, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

// The time a cue's caller (the board's thread, on a press) spends starting it,
// when the device is 0: open; 1: closed while idle; 2: being closed after an idle
// spell (the close waits for the buffer in hand, far longer on a sound server).
// The caller waits for none of it: the device opens and closes on its own thread.
void BM_CueCallerTime(benchmark::State& state) {
    useDiskDriverIfNoDevice();
    const int when = static_cast<int>(state.range(0));
    vekora::SdlAudioOutput out({44100, 256, QString(), when == 0 ? 60000 : 0});
    const std::vector<std::int16_t> cue(441, 1000);  // 10 ms
    // The device closes four buffers after the last sound, and closing takes about one.
    const auto closing = std::chrono::microseconds(4000000LL * out.bufferFrames() / out.sampleRate() + 1000);
    double longest = 0;
    for (auto _ : state) {
        while (out.isPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (when == 1)
            while (out.isOpen()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (when == 2) std::this_thread::sleep_for(closing);
        const auto t0 = std::chrono::steady_clock::now();
        if (!out.playPcm(cue, 44100)) {
            state.SkipWithError("no audio device");
            return;
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        longest = std::max(longest, took);
        state.SetIterationTime(took);
    }
    state.counters["longest_ms"] = 1000.0 * longest;
}
BENCHMARK(BM_CueCallerTime)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);

// The work a cue does on the user-interface thread: read the WAV file, convert
// it, hand it to the callback (the cue files are read on every cue).
void BM_PlayCueFile(benchmark::State& state) {
    useDiskDriverIfNoDevice();
    const char* app = std::getenv("VEKORA_APP_DIR");
    const QString file = QString::fromLocal8Bit(app ? app : VEKORA_BENCH_APP_DIR) + "/sys/st4.wav";
    vekora::SdlAudioOutput out({44100, 256, QString()});
    for (auto _ : state)
        if (!out.playWavFile(file)) state.SkipWithError("cue file missing: build vekora_cues");
}
BENCHMARK(BM_PlayCueFile)->Unit(benchmark::kMicrosecond);

}  // namespace
