// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Virtual time for tests: yield() jumps the clock to the next timer deadline or
// scripted event and fires it. Minutes of scanning run in milliseconds, and the
// same way every time.
#include "core/Runtime.h"

#include <deque>
#include <map>
#include <stdexcept>
#include <vector>

namespace vekora {

// Thrown by yield() when nothing is left to happen, or the time limit is passed:
// a loop that waits forever ends the test instead of hanging it.
struct VirtualTimeExhausted : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class VirtualTimer;

class VirtualRuntime final : public Runtime {
public:
    VirtualRuntime();
    ~VirtualRuntime() override;

    std::int64_t nowMs() override { return now_; }
    // Virtual time moves in whole milliseconds: a clock that reads that coarsely.
    std::int64_t nowUs() override { return now_ * 1000; }
    QDateTime currentDateTime() override;
    double random() override;
    void seedRandom() override { ++seeds_; }
    void yield() override;
    void processPending() override;
    void sleepNoYield(int ms) override;
    void sleepNoYieldUntilUs(std::int64_t us) override;
    std::unique_ptr<RuntimeTimer> createTimer() override;
    // Virtual time has no sleeping thread to wake: yield() always finds the next event.
    void wake() override {}

    // Scripting.
    void at(std::int64_t ms, std::function<void()> event);
    void after(std::int64_t ms, std::function<void()> event) { at(now_ + ms, std::move(event)); }
    void setDateTime(const QDateTime& t);        // the wall clock reads t now
    void queueRandom(std::vector<double> values);  // the next random() results
    void setTimeLimit(std::int64_t ms) { limit_ = ms; }

    // Observations.
    std::int64_t yields() const { return yields_; }
    std::int64_t sleptMs() const { return slept_; }
    int seeds() const { return seeds_; }

private:
    friend class VirtualTimer;
    void add(VirtualTimer* t) { timers_.push_back(t); }
    void remove(VirtualTimer* t);
    bool alive(VirtualTimer* t) const;

    std::int64_t now_ = 0;
    std::int64_t limit_ = 24LL * 3600 * 1000;
    std::int64_t yields_ = 0;
    std::int64_t slept_ = 0;
    std::int64_t seq_ = 0;
    int seeds_ = 0;
    QDateTime epoch_;
    std::deque<double> randoms_;
    std::uint64_t lcg_ = 0x9E3779B97F4A7C15ULL;
    std::vector<VirtualTimer*> timers_;
    std::multimap<std::pair<std::int64_t, std::int64_t>, std::function<void()>> events_;
};

}  // namespace vekora
