// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/QtRuntime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QTime>
#include <cerrno>
#include <ctime>
#include <poll.h>

namespace vekora {
namespace {

class QtRuntimeTimer final : public RuntimeTimer {
public:
    QtRuntimeTimer() {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void setInterval(int ms) override {
        interval_ = ms < 0 ? 0 : ms;
        apply(true);
    }
    int interval() const override { return interval_; }
    void setEnabled(bool on) override {
        const bool was = enabled_;
        enabled_ = on;
        apply(!was && on);
    }
    bool isEnabled() const override { return enabled_; }

private:
    void apply(bool restart) {
        if (!enabled_ || interval_ == 0) {
            timer_.stop();
            return;
        }
        if (restart || !timer_.isActive()) timer_.start(interval_);
    }
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = false;
};

// Receives the posted wake-up events; handling one is all a wake needs.
class WakeTarget final : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) return true;
        return QObject::event(e);
    }
};

}  // namespace

QtRuntime::QtRuntime() : wakeTarget_(new WakeTarget) {
    clock_.start();
    seedRandom();
}

QtRuntime::~QtRuntime() { delete wakeTarget_; }

std::int64_t QtRuntime::nowMs() { return clock_.elapsed(); }

std::int64_t QtRuntime::nowUs() { return clock_.nsecsElapsed() / 1000; }

QDateTime QtRuntime::currentDateTime() { return QDateTime::currentDateTime(); }

double QtRuntime::random() { return std::uniform_real_distribution<double>(0.0, 1.0)(rng_); }

void QtRuntime::seedRandom() { rng_.seed(static_cast<std::uint64_t>(QTime::currentTime().msecsSinceStartOfDay())); }

void QtRuntime::yield() {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtRuntime::processPending() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtRuntime::sleepUntilUs(std::int64_t us) {
    for (;;) {
        const std::int64_t left = us * 1000 - clock_.nsecsElapsed();
        if (left <= 0) return;
        timespec t{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        if (interruptFd_ < 0) {
            nanosleep(&t, nullptr);  // woken early by a signal: the clock says how much is left
            continue;
        }
        pollfd p{interruptFd_, POLLIN, 0};
        const int n = ppoll(&p, 1, &t, nullptr);
        if (n > 0) return;  // the end was asked for: the caller goes on to yield
        if (n < 0 && errno != EINTR) return;
    }
}

void QtRuntime::sleepNoYield(int ms) {
    if (ms > 0) sleepUntilUs(nowUs() + std::int64_t(ms) * 1000);
}

void QtRuntime::sleepNoYieldUntilUs(std::int64_t us) {
    std::int64_t left = us * 1000 - clock_.nsecsElapsed();
    // A sleep costs a timer's slack and a wake-up, a tenth of a millisecond or
    // more: a wait shorter than that (a pause of 0 after a cue lasts until the
    // clock moves) watches the clock instead.
    constexpr std::int64_t kWatchNs = 200'000;
    while (left > 0 && left <= kWatchNs) left = us * 1000 - clock_.nsecsElapsed();
    if (left <= 0) return;
    sleepUntilUs(us);
}

std::unique_ptr<RuntimeTimer> QtRuntime::createTimer() { return std::make_unique<QtRuntimeTimer>(); }

void QtRuntime::wake() { QCoreApplication::postEvent(wakeTarget_, new QEvent(QEvent::User)); }

}  // namespace vekora
