// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one seam for time and waiting. Routines that "yield to the window system"
// call yield(); clocks, random numbers, non-yielding waits and window timers all
// come from here, so tests can run them on virtual time.
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace vekora {

// A window timer. It fires only inside Runtime::yield(), as on the old platform.
class RuntimeTimer {
public:
    virtual ~RuntimeTimer() = default;
    // Interval 0 means "off" (the timer does not fire even when enabled).
    // Changing the interval of an enabled timer restarts its countdown.
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    // Enabling (from disabled) starts a new countdown; disabling stops it.
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() const = 0;
    void setOnTick(std::function<void()> f) { onTick_ = std::move(f); }

protected:
    void tick() {
        if (onTick_) onTick_();
    }

private:
    std::function<void()> onTick_;
};

class Runtime {
public:
    virtual ~Runtime() = default;

    // Milliseconds on a monotonic clock.
    virtual std::int64_t nowMs() = 0;
    // Microseconds on the same clock, as finely as it reads (nowMs() is nowUs() / 1000):
    // the pause after a cue waits for this clock to advance, and a wait for the
    // millisecond clock to advance would add up to a millisecond to every press.
    virtual std::int64_t nowUs() = 0;
    // Local wall-clock date and time (the scenes, the word log, the opening).
    virtual QDateTime currentDateTime() = 0;
    // Uniform number in [0, 1).
    virtual double random() = 0;
    // Seeds random() from the time of day.
    virtual void seedRandom() = 0;

    // Handles what is pending (window events, due timers, switch changes). When
    // nothing is pending it sleeps until something happens; it never spins.
    virtual void yield() = 0;
    // Handles what is already pending and returns at once, never sleeping
    // (a routine that only lets the window repaint before it waits itself).
    virtual void processPending() = 0;
    // Waits without handling any event or timer (the short pauses after cues).
    virtual void sleepNoYield(int ms) = 0;
    // Waits without handling any event or timer until nowUs() reads at least us.
    virtual void sleepNoYieldUntilUs(std::int64_t us) = 0;

    virtual std::unique_ptr<RuntimeTimer> createTimer() = 0;

    // Thread-safe: makes a sleeping yield() return (a switch changed).
    virtual void wake() = 0;
};

}  // namespace vekora
