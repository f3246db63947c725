// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A Speaker that makes speech with a SpeechEngine on a thread of its own and
// plays it through the audio output piece by piece. The caller's loop goes on
// while speech is made: rudora serves the clipboard at once, however long the text.
#include "core/Ports.h"
#include "core/Runtime.h"
#include "tts/RudoraServer.h"
#include "tts/SpeechEngine.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace vekora {

class EngineSpeaker final : public Speaker {
public:
    // How often the end of a sounding piece is checked, on the caller's thread.
    static constexpr int kPlayCheckMs = 20;
    // Pieces made ahead of the one sounding: enough that the next starts at once,
    // few enough that a very long text does not sit in memory as sound.
    static constexpr int kMadeAhead = 2;

    // The engine is used only on the speaker's thread; the audio output and the
    // runtime only on the caller's.
    EngineSpeaker(Runtime& rt, SpeechEngine& engine, AudioSink& audio);
    // Waits for the piece being made; what is left unsaid is dropped.
    ~EngineSpeaker() override;
    EngineSpeaker(const EngineSpeaker&) = delete;
    EngineSpeaker& operator=(const EngineSpeaker&) = delete;

    // Queues the text behind what is still to be said and returns at once.
    void speak(const QString& text) override;
    // True until every queued text has been made and has finished sounding.
    bool busy() override;

private:
    void work();
    // Starts the next made piece once the one before has ended.
    void playNextIfFree();

    SpeechEngine& engine_;
    AudioSink& audio_;
    std::unique_ptr<RuntimeTimer> playCheck_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<QString> toMake_;
    std::deque<Pcm> made_;
    bool making_ = false;
    bool stopping_ = false;
    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace vekora
