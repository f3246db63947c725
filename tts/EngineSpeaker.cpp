// SPDX-License-Identifier: GPL-3.0-or-later
#include "tts/EngineSpeaker.h"

#include "tts/SpeechText.h"

namespace vekora {

// The timer calls playNextIfFree on the caller's thread every kPlayCheckMs once speak has enabled
// it.
EngineSpeaker::EngineSpeaker(Runtime& rt, SpeechEngine& engine, AudioSink& audio)
    : engine_(engine), audio_(audio), playCheck_(rt.createTimer()), worker_([this] { work(); }) {
    playCheck_->setOnTick([this] { playNextIfFree(); });
    playCheck_->setInterval(kPlayCheckMs);
}

EngineSpeaker::~EngineSpeaker() {
    {
        // stopping_ is set under the mutex so the worker cannot check its wait condition and then
        // miss the notify.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void EngineSpeaker::speak(const QString& text) {
    const QStringList pieces = splitForSpeech(text);
    if (pieces.isEmpty()) return;
    {
        std::lock_guard lock(mutex_);
        toMake_.insert(toMake_.end(), pieces.begin(), pieces.end());
    }
    changed_.notify_all();
    if (!playCheck_->isEnabled()) playCheck_->setEnabled(true);
}

// making_ covers the piece taken from toMake_ but not yet in made_. Without it, busy would report
// false while the last piece is being made.
bool EngineSpeaker::busy() {
    {
        std::lock_guard lock(mutex_);
        if (making_ || !toMake_.empty() || !made_.empty()) return true;
    }
    return audio_.isPlaying();
}

void EngineSpeaker::work() {
    for (;;) {
        QString piece;
        {
            std::unique_lock lock(mutex_);
            // Making pauses while kMadeAhead pieces wait; playNextIfFree notifies after it takes
            // one.
            changed_.wait(lock, [this] { return stopping_ || (!toMake_.empty() && made_.size() < static_cast<std::size_t>(kMadeAhead)); });
            if (stopping_) return;
            piece = std::move(toMake_.front());
            toMake_.pop_front();
            making_ = true;
        }
        // Synthesis runs outside the lock, so speak and playNextIfFree are not held up by it.
        std::optional<Pcm> pcm = engine_.synthesize(piece);
        {
            std::lock_guard lock(mutex_);
            making_ = false;
            // A piece the engine could not make is left out; the rest is still said.
            if (pcm && !pcm->samples.empty()) made_.push_back(std::move(*pcm));
        }
    }
}

void EngineSpeaker::playNextIfFree() {
    if (audio_.isPlaying()) return;
    std::optional<Pcm> next;
    bool more = false;
    {
        std::lock_guard lock(mutex_);
        if (!made_.empty()) {
            next = std::move(made_.front());
            made_.pop_front();
        }
        more = making_ || !toMake_.empty() || !made_.empty();
    }
    if (next) {
        changed_.notify_all();  // room to make the next piece
        audio_.playPcm(next->samples, next->sampleRate);
        return;
    }
    // With nothing made, being made or queued, the timer stops itself; speak starts it again.
    if (!more) playCheck_->setEnabled(false);
}

}  // namespace vekora
