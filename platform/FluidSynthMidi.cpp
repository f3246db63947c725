// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FluidSynthMidi.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <algorithm>
#include <fluidsynth.h>
#include <pthread.h>
#include <utility>

Q_LOGGING_CATEGORY(lcMidi, "vekora.midi")

namespace vekora {

namespace {
// FluidSynth's default gain of 0.2 is too quiet next to the cue WAVs.
constexpr double kGain = 0.7;
}  // namespace

FluidSynthMidi::FluidSynthMidi(const QString& soundFont, int sampleRate) : soundFont_(soundFont), sampleRate_(sampleRate) {
    if (!QFileInfo(soundFont).isFile()) {
        qCWarning(lcMidi) << "no sound bank at" << soundFont << "- MIDI cues are silent";
        return;
    }
    state_.store(State::Idle, std::memory_order_release);
}

FluidSynthMidi::~FluidSynthMidi() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueWake_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

void FluidSynthMidi::startLoading() {
    if (state_.load(std::memory_order_acquire) != State::Idle) return;
    if (held_) {
        loadWanted_ = true;
        return;
    }
    state_.store(State::Loading, std::memory_order_release);
    thread_ = std::thread([this] { run(); });
}

void FluidSynthMidi::prepare() {
    std::lock_guard lock(queueMutex_);
    startLoading();
}

void FluidSynthMidi::holdLoading() {
    std::lock_guard lock(queueMutex_);
    held_ = true;
}

void FluidSynthMidi::releaseLoading() {
    std::lock_guard lock(queueMutex_);
    held_ = false;
    if (std::exchange(loadWanted_, false)) startLoading();
}

bool FluidSynthMidi::waitUntilLoaded() {
    std::unique_lock lock(queueMutex_);
    held_ = false;
    loadWanted_ = false;
    startLoading();
    queueWake_.wait(lock, [this] { return state_.load(std::memory_order_acquire) != State::Loading; });
    return ready();
}

bool FluidSynthMidi::load() {
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    settings_ = new_fluid_settings();
    if (!settings_) return false;
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate_);
    fluid_settings_setnum(settings_, "synth.gain", kGain);
    // Only the piano is used: load its samples, not the whole 148 MB bank.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    // A click or a jingle sounds a few notes at once, not the default 256.
    fluid_settings_setint(settings_, "synth.polyphony", 32);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
        qCWarning(lcMidi) << "cannot create the synthesizer - MIDI cues are silent";
        return false;
    }
    const QByteArray path = QFile::encodeName(soundFont_);
    if (fluid_synth_sfload(synth_, path.constData(), 1) == FLUID_FAILED) {
        qCWarning(lcMidi) << "cannot load the sound bank" << soundFont_ << "- MIDI cues are silent";
        return false;
    }
    // Selecting the piano here loads its samples before the first note.
    fluid_synth_program_change(synth_, 0, 0);
    return true;
}

void FluidSynthMidi::run() {
    pthread_setname_np(pthread_self(), "midi");
    const bool loaded = load();
    std::unique_lock lock(queueMutex_);
    state_.store(loaded ? State::Ready : State::Failed, std::memory_order_release);
    queueWake_.notify_all();
    if (!loaded) {
        queue_.clear();
        return;
    }
    // Messages that waited for the bank keep their spacing: a run of queued
    // messages is played late by as much as its first one was. The settings
    // jingle at first start is sent while the bank still loads: it is the only
    // sign that the settings were reset, so it must sound whole.
    Clock::duration lag{};
    bool inRun = false;
    while (!stopping_) {
        if (queue_.empty()) {
            inRun = false;
            queueWake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            continue;
        }
        if (!inRun) {
            lag = std::max(Clock::duration::zero(), Clock::now() - queue_.front().due);
            inRun = true;
        }
        const Clock::time_point at = queue_.front().due + lag;
        if (Clock::now() < at) {
            queueWake_.wait_until(lock, at);  // a newer, earlier message or a close may come first
            continue;
        }
        // Sent before it leaves the queue, so a newer message cannot overtake it.
        send(queue_.front().message);
        queue_.pop_front();
    }
}

bool FluidSynthMidi::sounding() {
    {
        std::lock_guard lock(queueMutex_);
        if (!queue_.empty()) return true;
    }
    return ready() && fluid_synth_get_active_voice_count(synth_) > 0;
}

int FluidSynthMidi::deviceCount() { return state_.load(std::memory_order_acquire) == State::Failed ? 0 : 1; }

bool FluidSynthMidi::open() {
    if (deviceCount() == 0) return false;
    open_.store(true);
    return true;
}

void FluidSynthMidi::close() {
    if (!open_.exchange(false)) return;
    {
        std::lock_guard lock(queueMutex_);
        queue_.clear();
    }
    queueWake_.notify_all();
    // Nothing may ring on after the output is closed.
    if (ready()) fluid_synth_all_notes_off(synth_, -1);
}

void FluidSynthMidi::enqueue(Clock::time_point due, std::uint32_t message) {
    if (queue_.size() >= kMaxQueued) return;
    // After every message due no later: equal times keep the order they were sent in.
    const auto at = std::upper_bound(queue_.begin(), queue_.end(), due, [](Clock::time_point t, const Queued& q) { return t < q.due; });
    queue_.insert(at, {due, message});
    startLoading();
    queueWake_.notify_all();
}

void FluidSynthMidi::shortMessage(std::uint32_t message) {
    if (!open_.load()) return;
    {
        std::lock_guard lock(queueMutex_);
        const State state = state_.load(std::memory_order_acquire);
        if (state == State::Failed) return;
        if (state != State::Ready || !queue_.empty()) {
            enqueue(Clock::now(), message);
            return;
        }
    }
    send(message);
}

void FluidSynthMidi::shortMessageAfter(std::uint32_t message, int delayMs) {
    if (!open_.load()) return;
    std::lock_guard lock(queueMutex_);
    if (state_.load(std::memory_order_acquire) == State::Failed) return;
    enqueue(Clock::now() + std::chrono::milliseconds(std::max(delayMs, 0)), message);
}

void FluidSynthMidi::send(std::uint32_t message) {
    const int status = static_cast<int>(message & 0xF0);
    const int channel = static_cast<int>(message & 0x0F);
    const int data1 = static_cast<int>((message >> 8) & 0x7F);
    const int data2 = static_cast<int>((message >> 16) & 0x7F);
    switch (status) {
    case 0x80: fluid_synth_noteoff(synth_, channel, data1); break;
    case 0x90: fluid_synth_noteon(synth_, channel, data1, data2); break;  // velocity 0 is a note-off
    case 0xB0: fluid_synth_cc(synth_, channel, data1, data2); break;
    case 0xC0: fluid_synth_program_change(synth_, channel, data1); break;
    case 0xE0: fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7)); break;
    default: break;
    }
}

bool FluidSynthMidi::render(float* stereo, int frames) {
    if (!ready() || frames <= 0) return false;
    if (fluid_synth_get_active_voice_count(synth_) == 0) return false;
    return fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2) == FLUID_OK;
}

}  // namespace vekora
