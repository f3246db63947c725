// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's runtime on Qt's event loop. yield() sleeps in the event
// dispatcher until an event, a timer or a wake() arrives; nothing spins.
#include "core/Runtime.h"

#include <QElapsedTimer>
#include <QObject>
#include <random>

namespace vekora {

class QtRuntime final : public Runtime {
public:
    QtRuntime();
    ~QtRuntime() override;

    std::int64_t nowMs() override;
    std::int64_t nowUs() override;
    QDateTime currentDateTime() override;
    double random() override;
    void seedRandom() override;
    void yield() override;
    void processPending() override;
    void sleepNoYield(int ms) override;
    void sleepNoYieldUntilUs(std::int64_t us) override;
    std::unique_ptr<RuntimeTimer> createTimer() override;
    void wake() override;

    // The waits that do not yield end early once fd is readable: the program's
    // end was asked for (a signal), and the event loop must get to it. -1: none.
    void setInterruptFd(int fd) { interruptFd_ = fd; }

private:
    // Sleeps until the clock reads `us` or the interrupt fd is readable.
    void sleepUntilUs(std::int64_t us);
    QElapsedTimer clock_;
    std::mt19937_64 rng_;
    QObject* wakeTarget_;
    int interruptFd_ = -1;
};

}  // namespace vekora
