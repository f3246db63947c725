// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text-to-speech program kept running while the board needs it: started
// with the board, started again when it ends unasked, and given up on (the
// voice is then shown as unavailable) when it ends again within a minute of a
// restart, so a program that cannot run never loops.
#include "core/Runtime.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vekora {

// <app>/sys/rudora "@run", linked to the board.
class SpeechProgramPort {
public:
    virtual ~SpeechProgramPort() = default;
    // Starts it; onEnded is called from the event loop when it has ended
    // without being asked to. False when it could not be started.
    virtual bool start(std::function<void()> onEnded) = 0;
    // Asks it to end and returns at once.
    virtual void end() = 0;
};

// Starting and ending the text-to-speech program, as the session's duties ask for it.
class SpeechProgramControl {
public:
    virtual ~SpeechProgramControl() = default;
    virtual void start() = 0;
    virtual void end() = 0;
};

// No text-to-speech program.
class NullSpeechProgramControl final : public SpeechProgramControl {
public:
    void start() override {}
    void end() override {}
};

class SpeechProgramKeeper final : public SpeechProgramControl {
public:
    static constexpr int kRestartWindowMs = 60'000;

    // showUnavailable(true) when the voice is given up on, (false) when it runs again.
    SpeechProgramKeeper(Runtime& rt, SpeechProgramPort& program, std::function<void(bool)> showUnavailable);

    // The main screen loads in the text-to-speech mode: a fresh start, with a fresh restart allowance.
    void start() override;
    // The main screen unloads.
    void end() override;
    bool unavailable() const { return unavailable_; }

private:
    void ended();
    void giveUp(const char* why);

    Runtime& rt_;
    SpeechProgramPort& program_;
    std::function<void(bool)> showUnavailable_;
    bool running_ = false;
    bool unavailable_ = false;
    std::optional<std::int64_t> restartedAt_;
};

}  // namespace vekora
