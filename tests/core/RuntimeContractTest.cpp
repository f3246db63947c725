// SPDX-License-Identifier: GPL-3.0-or-later
// The same contract runs on the application's runtime and on virtual time.
#include "core/QtRuntime.h"
#include "core/VirtualRuntime.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <unistd.h>
#include <atomic>
#include <thread>

using namespace vekora;

namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "runtime_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

template <class R>
std::unique_ptr<Runtime> make() {
    app();
    return std::make_unique<R>();
}

// Yields until `done` or until `limitMs` of the runtime's own clock have passed.
template <class F>
void yieldUntil(Runtime& rt, F done, std::int64_t limitMs = 3000) {
    const auto start = rt.nowMs();
    while (!done() && rt.nowMs() - start < limitMs) rt.yield();
}

}  // namespace

template <class R>
class RuntimeContract : public ::testing::Test {
protected:
    std::unique_ptr<Runtime> rt = make<R>();
};

using Implementations = ::testing::Types<VirtualRuntime, QtRuntime>;
TYPED_TEST_SUITE(RuntimeContract, Implementations);

TYPED_TEST(RuntimeContract, TimersFireOnlyInsideYield) {
    auto t = this->rt->createTimer();
    int ticks = 0;
    t->setOnTick([&] { ++ticks; });
    t->setInterval(20);
    t->setEnabled(true);
    this->rt->sleepNoYield(60);
    EXPECT_EQ(ticks, 0);
    yieldUntil(*this->rt, [&] { return ticks > 0; });
    EXPECT_GE(ticks, 1);
}

TYPED_TEST(RuntimeContract, ShorterTimerFiresFirstAndDisabledOrZeroNeverFires) {
    auto fast = this->rt->createTimer(), slow = this->rt->createTimer(), off = this->rt->createTimer(),
         zero = this->rt->createTimer();
    std::vector<char> order;
    fast->setOnTick([&] { order.push_back('f'); fast->setEnabled(false); });
    slow->setOnTick([&] { order.push_back('s'); slow->setEnabled(false); });
    off->setOnTick([&] { order.push_back('o'); });
    zero->setOnTick([&] { order.push_back('z'); });
    slow->setInterval(80);
    fast->setInterval(20);
    off->setInterval(10);
    zero->setInterval(0);
    zero->setEnabled(true);
    slow->setEnabled(true);
    fast->setEnabled(true);
    yieldUntil(*this->rt, [&] { return order.size() >= 2; });
    EXPECT_EQ(order, (std::vector<char>{'f', 's'}));
    EXPECT_FALSE(fast->isEnabled());
    EXPECT_EQ(zero->interval(), 0);
}

TYPED_TEST(RuntimeContract, TimerMayChangeItsOwnIntervalInItsTick) {
    auto t = this->rt->createTimer();
    std::vector<std::int64_t> at;
    const auto start = this->rt->nowMs();
    t->setOnTick([&] {
        at.push_back(this->rt->nowMs() - start);
        t->setInterval(30);
    });
    t->setInterval(60);
    t->setEnabled(true);
    yieldUntil(*this->rt, [&] { return at.size() >= 3; });
    ASSERT_GE(at.size(), 3u);
    EXPECT_GE(at[0], 60);
    EXPECT_GE(at[1] - at[0], 30);
    t->setEnabled(false);
}

TYPED_TEST(RuntimeContract, ReenablingRestartsTheCountdown) {
    auto t = this->rt->createTimer();
    int ticks = 0;
    t->setOnTick([&] { ++ticks; });
    t->setInterval(50);
    t->setEnabled(true);
    this->rt->sleepNoYield(30);
    t->setEnabled(false);
    t->setEnabled(true);
    const auto restarted = this->rt->nowMs();
    std::int64_t firedAt = -1;
    t->setOnTick([&] { firedAt = this->rt->nowMs(); t->setEnabled(false); });
    yieldUntil(*this->rt, [&] { return firedAt >= 0; });
    EXPECT_GE(firedAt - restarted, 50);
}

// A wait for the clock reading ends once it reads the target, and at once for a
// target already passed; timers do not fire meanwhile.
TYPED_TEST(RuntimeContract, SleepUntilEndsWhenTheClockReadsTheTarget) {
    auto t = this->rt->createTimer();
    int ticks = 0;
    t->setOnTick([&] { ++ticks; });
    t->setInterval(1);
    t->setEnabled(true);
    for (int i = 0; i < 20; ++i) {
        const std::int64_t target = this->rt->nowUs() + 1 + (i % 3) * 700;
        this->rt->sleepNoYieldUntilUs(target);
        ASSERT_GE(this->rt->nowUs(), target);
        // One clock read two ways.
        const std::int64_t before = this->rt->nowUs();
        const std::int64_t ms = this->rt->nowMs();
        ASSERT_GE(ms, before / 1000);
        ASSERT_LE(ms, this->rt->nowUs() / 1000);
    }
    const auto now = this->rt->nowUs();
    this->rt->sleepNoYieldUntilUs(now - 5000);
    EXPECT_GE(this->rt->nowUs(), now);
    EXPECT_EQ(ticks, 0);
    t->setEnabled(false);
}

TYPED_TEST(RuntimeContract, ClockMovesWithSleepAndRandomIsInRange) {
    const auto a = this->rt->nowMs();
    this->rt->sleepNoYield(25);
    EXPECT_GE(this->rt->nowMs() - a, 25);
    this->rt->seedRandom();
    for (int i = 0; i < 1000; ++i) {
        const double r = this->rt->random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
    EXPECT_TRUE(this->rt->currentDateTime().isValid());
}

TEST(QtRuntime, WakeFromAnotherThreadEndsASleepingYield) {
    app();
    QtRuntime rt;
    // Without a working wake the yield would sleep for ever: a guard timer ends it
    // so the test fails at once instead of hanging until the suite's time-out.
    constexpr int kGuardMs = 10000;
    const std::unique_ptr<RuntimeTimer> guard = rt.createTimer();
    bool guardFired = false;
    guard->setOnTick([&] {
        guardFired = true;
        guard->setEnabled(false);
    });
    guard->setInterval(kGuardMs);
    guard->setEnabled(true);

    std::atomic<bool> yielding{false};
    std::thread other([&] {
        while (!yielding.load()) std::this_thread::yield();
        rt.wake();
    });
    const auto start = rt.nowMs();
    yielding.store(true);
    rt.yield();
    other.join();
    EXPECT_FALSE(guardFired) << "the wake did not end the yield";
    EXPECT_LT(rt.nowMs() - start, kGuardMs);
}

// A signal that ends the program is pending (its pipe is readable): the waits
// that do not yield end at once, so the event loop gets to the end; without
// one they last their full length.
TEST(QtRuntime, PendingEndCutsTheWaitsThatDoNotYield) {
    QtRuntime rt;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    rt.setInterruptFd(fds[0]);
    auto t = rt.nowMs();
    rt.sleepNoYield(40);
    EXPECT_GE(rt.nowMs() - t, 40);  // nothing pending: the whole wait

    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    constexpr int kLongMs = 20000;
    t = rt.nowMs();
    rt.sleepNoYield(kLongMs);
    rt.sleepNoYieldUntilUs(rt.nowUs() + std::int64_t(kLongMs) * 1000);
    EXPECT_LT(rt.nowMs() - t, kLongMs);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(VirtualRuntime, JumpsToScriptedEventsAndRefusesToWaitForever) {
    VirtualRuntime rt;
    bool pressed = false;
    rt.at(1500, [&] { pressed = true; });
    rt.yield();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(rt.nowMs(), 1500);
    EXPECT_THROW(rt.yield(), VirtualTimeExhausted);
    rt.setDateTime(QDateTime(QDate(2024, 3, 14), QTime(12, 30)));
    rt.sleepNoYield(60000);
    EXPECT_EQ(rt.currentDateTime().time(), QTime(12, 31));
    rt.queueRandom({0.25});
    EXPECT_EQ(rt.random(), 0.25);
}
