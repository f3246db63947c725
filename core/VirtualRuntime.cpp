// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/VirtualRuntime.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

namespace vekora {

// A timer that exists only in virtual time: it adds itself to the runtime when built and takes
// itself out when destroyed, so yield() only sees live timers, and it fires only while enabled
// with an interval above zero.
class VirtualTimer final : public RuntimeTimer {
public:
    explicit VirtualTimer(VirtualRuntime* rt) : rt_(rt) { rt_->add(this); }
    ~VirtualTimer() override { rt_->remove(this); }
    void setInterval(int ms) override {
        // A negative interval counts as 0, which disarms the timer; setting the interval restarts
        // the count from the current virtual time (at now 500, setInterval(200) makes it due at
        // 700).
        interval_ = ms < 0 ? 0 : ms;
        deadline_ = rt_->now_ + interval_;
    }
    int interval() const override { return interval_; }
    void setEnabled(bool on) override {
        // Enabling a stopped timer starts a fresh count; enabling one already running keeps its
        // deadline.
        if (on && !enabled_) deadline_ = rt_->now_ + interval_;
        enabled_ = on;
    }
    bool isEnabled() const override { return enabled_; }

    bool armed() const { return enabled_ && interval_ > 0; }
    std::int64_t deadline() const { return deadline_; }
    void fire() {
        // The next deadline is set before tick(), so a tick that changes the interval or stops the
        // timer has the last word; a timer left late by sleepNoYield fires once, not once per
        // missed interval.
        deadline_ = rt_->now_ + interval_;
        tick();
    }

private:
    VirtualRuntime* rt_;
    int interval_ = 0;
    bool enabled_ = false;
    std::int64_t deadline_ = 0;
};

VirtualRuntime::VirtualRuntime() : epoch_(QDate(2026, 1, 5), QTime(10, 0)) {}

VirtualRuntime::~VirtualRuntime() = default;

QDateTime VirtualRuntime::currentDateTime() { return epoch_.addMSecs(now_); }

void VirtualRuntime::setDateTime(const QDateTime& t) { epoch_ = t.addMSecs(-now_); }

void VirtualRuntime::queueRandom(std::vector<double> values) {
    for (double v : values) randoms_.push_back(v);
}

double VirtualRuntime::random() {
    if (!randoms_.empty()) {
        double v = randoms_.front();
        randoms_.pop_front();
        return v;
    }
    // With nothing queued, a fixed-seed 64-bit linear congruential step gives the same sequence
    // every run; its top 53 bits over 2^53 give a value in [0, 1).
    lcg_ = lcg_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(lcg_ >> 11) / static_cast<double>(1ULL << 53);
}

void VirtualRuntime::remove(VirtualTimer* t) { timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end()); }

bool VirtualRuntime::alive(VirtualTimer* t) const { return std::find(timers_.begin(), timers_.end(), t) != timers_.end(); }

void VirtualRuntime::at(std::int64_t ms, std::function<void()> event) {
    // An event scripted for the past runs at the current time; seq_ keeps events of one instant in
    // the order they were scripted.
    events_.emplace(std::make_pair(std::max(ms, now_), seq_++), std::move(event));
}

void VirtualRuntime::yield() {
    ++yields_;
    if (QCoreApplication::instance()) QCoreApplication::processEvents();

    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (VirtualTimer* t : timers_)
        if (t->armed()) next = std::min(next, std::max(t->deadline(), now_));
    if (!events_.empty()) next = std::min(next, events_.begin()->first.first);
    if (next == std::numeric_limits<std::int64_t>::max())
        throw VirtualTimeExhausted("yield() with no timer and no scripted event: the loop would wait forever");
    if (next > limit_) throw VirtualTimeExhausted("virtual time limit reached");
    now_ = next;

    // Timers due now fire first, in deadline order; then the scripted events of this instant.
    std::vector<VirtualTimer*> due;
    for (VirtualTimer* t : timers_)
        if (t->armed() && t->deadline() <= now_) due.push_back(t);
    std::stable_sort(due.begin(), due.end(), [](VirtualTimer* a, VirtualTimer* b) { return a->deadline() < b->deadline(); });
    // Checked again before each firing, since an earlier timer's tick may have destroyed, stopped
    // or rescheduled this one.
    for (VirtualTimer* t : due)
        if (alive(t) && t->armed() && t->deadline() <= now_) t->fire();
    while (!events_.empty() && events_.begin()->first.first <= now_) {
        // Taken out of the map before it runs, so an event that schedules another for this instant
        // sees it run in this same loop.
        auto fn = std::move(events_.begin()->second);
        events_.erase(events_.begin());
        fn();
    }
}

void VirtualRuntime::processPending() {
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

void VirtualRuntime::sleepNoYield(int ms) {
    if (ms <= 0) return;
    now_ += ms;
    slept_ += ms;
}

void VirtualRuntime::sleepNoYieldUntilUs(std::int64_t us) {
    // To the first whole millisecond that reads at least us.
    const std::int64_t ms = us <= 0 ? us / 1000 : (us + 999) / 1000;
    if (ms > now_) sleepNoYield(static_cast<int>(std::min<std::int64_t>(ms - now_, std::numeric_limits<int>::max())));
}

std::unique_ptr<RuntimeTimer> VirtualRuntime::createTimer() { return std::make_unique<VirtualTimer>(this); }

}  // namespace vekora
