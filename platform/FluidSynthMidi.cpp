#include "platform/FluidSynthMidi.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <fluidsynth.h>

Q_LOGGING_CATEGORY(lcMidi, "vekora.midi")

namespace vekora {

namespace {
// FluidSynth's default gain of 0.2 is too quiet next to the cue WAVs.
constexpr double kGain = 0.7;
}  // namespace

FluidSynthMidi::FluidSynthMidi(const QString& soundFont, int sampleRate) {
    if (!QFileInfo(soundFont).isFile()) {
        qCWarning(lcMidi) << "no sound bank at" << soundFont << "- MIDI cues are silent";
        return;
    }
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    settings_ = new_fluid_settings();
    if (!settings_) return;
    fluid_settings_setnum(settings_, "synth.sample-rate", sampleRate);
    fluid_settings_setnum(settings_, "synth.gain", kGain);
    // Only the piano is used: load its samples, not the whole 148 MB bank.
    fluid_settings_setint(settings_, "synth.dynamic-sample-loading", 1);
    fluid_settings_setint(settings_, "synth.reverb.active", 0);
    fluid_settings_setint(settings_, "synth.chorus.active", 0);
    fluid_settings_setint(settings_, "synth.cpu-cores", 1);
    synth_ = new_fluid_synth(settings_);
    if (!synth_) {
        qCWarning(lcMidi) << "cannot create the synthesizer - MIDI cues are silent";
        return;
    }
    state_.store(State::Loading, std::memory_order_release);
    loader_ = std::thread([this, soundFont] { load(soundFont); });
}

FluidSynthMidi::~FluidSynthMidi() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueWake_.notify_all();
    if (loader_.joinable()) loader_.join();
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
}

void FluidSynthMidi::load(QString soundFont) {
    const QByteArray path = QFile::encodeName(soundFont);
    if (fluid_synth_sfload(synth_, path.constData(), 1) == FLUID_FAILED) {
        qCWarning(lcMidi) << "cannot load the sound bank" << soundFont << "- MIDI cues are silent";
        std::lock_guard lock(queueMutex_);
        queue_.clear();
        state_.store(State::Failed, std::memory_order_release);
        return;
    }
    // Selecting the piano here loads its samples off the user-interface thread.
    fluid_synth_program_change(synth_, 0, 0);
    {
        // From now on a message goes straight to the synthesizer, unless earlier
        // ones still wait: those are played first, in order.
        std::lock_guard lock(queueMutex_);
        state_.store(State::Ready, std::memory_order_release);
    }
    playQueued();
}

void FluidSynthMidi::playQueued() {
    // The settings jingle at first start is sent while the bank still loads: it
    // is the only sign that the settings were reset, so it must sound whole.
    std::unique_lock lock(queueMutex_);
    if (queue_.empty()) return;
    const Clock::time_point firstSent = queue_.front().sent;
    const Clock::time_point start = Clock::now();
    while (!queue_.empty() && !stopping_) {
        const Queued q = queue_.front();
        const Clock::time_point due = start + (q.sent - firstSent);
        // Closing the output empties the queue: nothing more to play then.
        if (queueWake_.wait_until(lock, due, [this] { return stopping_ || queue_.empty(); })) break;
        // Sent before it leaves the queue, so a newer message cannot overtake it.
        send(q.message);
        queue_.pop_front();
    }
    queue_.clear();
}

bool FluidSynthMidi::sounding() {
    {
        std::lock_guard lock(queueMutex_);
        if (!queue_.empty()) return true;
    }
    return ready() && fluid_synth_get_active_voice_count(synth_) > 0;
}

bool FluidSynthMidi::waitUntilLoaded() {
    if (loader_.joinable()) loader_.join();
    return ready();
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

void FluidSynthMidi::shortMessage(std::uint32_t message) {
    if (!open_.load()) return;
    {
        std::lock_guard lock(queueMutex_);
        const State state = state_.load(std::memory_order_acquire);
        if (state == State::Failed) return;
        if (state == State::Loading || !queue_.empty()) {
            if (queue_.size() < kMaxQueued) queue_.push_back({Clock::now(), message});
            return;
        }
    }
    send(message);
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
