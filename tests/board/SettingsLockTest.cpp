// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/SettingsLock.h"

#include "core/VirtualRuntime.h"

#include <gtest/gtest.h>
#include <vector>

using namespace vekora;

namespace {

struct Harness : SettingsLockView {
    VirtualRuntime rt;
    Options options;
    std::vector<std::int64_t> opened;  // when the settings screen was asked for
    bool padShown = false;
    QStringList padLines, notices;
    SettingsLock lock{rt, options, *this};

    void open() override { opened.push_back(rt.nowMs()); }
    void showPad(bool shown) override { padShown = shown; }
    void padText(const QString& t) override { padLines << t; }
    void notice(const QString& t) override { notices << t; }
    std::vector<std::pair<std::int64_t, double>> progress;  // when, how far
    void holdProgress(double f) override { progress.push_back({rt.nowMs(), f}); }
    // A press of the settings button held for `ms`, starting at `at`; a click
    // follows the release, as a push button sends it.
    void press(std::int64_t at, std::int64_t ms) {
        rt.at(at, [this] { lock.buttonPressed(); });
        rt.at(at + ms, [this] {
            lock.buttonReleased();
            lock.buttonClicked();
        });
    }
    void runUntil(std::int64_t end) {
        bool done = false;
        rt.at(end, [&done] { done = true; });
        while (!done) rt.yield();
    }
    void type(const QString& digits) {
        for (QChar c : digits) lock.digit(c.digitValue());
    }
};

}  // namespace

TEST(SettingsLock, OffOpensAtOnce) {
    Harness h;
    h.press(100, 50);
    h.runUntil(1000);
    EXPECT_EQ(h.opened, std::vector<std::int64_t>{150});
    EXPECT_FALSE(h.padShown);
}

TEST(SettingsLock, HoldOpensOnlyAfterTheFullHold) {
    Harness h;
    h.options.SettingsLock = SettingsLock::Hold;
    h.press(100, 50);                               // a click
    h.press(1000, SettingsLock::kHoldMs - 1);       // just too short
    h.press(10000, SettingsLock::kHoldMs + 2000);   // held long enough: opens while still held
    h.runUntil(20000);
    EXPECT_EQ(h.opened, std::vector<std::int64_t>{10000 + SettingsLock::kHoldMs});
    EXPECT_EQ(h.notices.size(), 2) << "each short press says how the button opens";
    EXPECT_EQ(h.notices.value(0), SettingsLock::holdNotice());
}

// A carer holding the button sees the hold fill up; it goes away at the release
// or when the screen opens. Off and code locks show none.
TEST(SettingsLock, AHoldShowsItsProgressUntilItEnds) {
    Harness h;
    h.options.SettingsLock = SettingsLock::Hold;
    h.press(1000, SettingsLock::kHoldMs + 500);  // opens at 4000
    h.runUntil(6000);
    ASSERT_EQ(h.opened, std::vector<std::int64_t>{1000 + SettingsLock::kHoldMs});
    ASSERT_GE(h.progress.size(), 3u);
    EXPECT_EQ(h.progress.front(), (std::pair<std::int64_t, double>{1000, 0.0}));
    EXPECT_EQ(h.progress.back(), (std::pair<std::int64_t, double>{4000, -1.0}));
    for (size_t i = 1; i + 1 < h.progress.size(); ++i) {
        const auto [at, f] = h.progress[i];
        EXPECT_DOUBLE_EQ(f, static_cast<double>(at - 1000) / SettingsLock::kHoldMs);
        EXPECT_GT(f, h.progress[i - 1].second);
        EXPECT_LE(at - h.progress[i - 1].first, SettingsLock::kProgressStepMs);
    }
    EXPECT_GE(h.progress[h.progress.size() - 2].second, 0.9);

    h.progress.clear();
    h.press(10000, 1000);  // let go after a third
    h.runUntil(15000);
    ASSERT_FALSE(h.progress.empty());
    EXPECT_EQ(h.progress.back(), (std::pair<std::int64_t, double>{11000, -1.0}));
    EXPECT_EQ(h.opened.size(), 1u);

    for (int mode : {SettingsLock::Off, SettingsLock::Code}) {
        Harness o;
        o.options.SettingsLock = mode;
        o.press(100, 4000);
        o.runUntil(5000);
        EXPECT_TRUE(o.progress.empty()) << mode;
    }
    EXPECT_EQ(SettingsLock::holdProgressText(0.5).count(u'■'), 6);
    EXPECT_EQ(SettingsLock::holdProgressText(0.5).count(u'□'), 6);
}

TEST(SettingsLock, CodeRefusesAWrongCodeAndLetsTheRightOneIn) {
    Harness h;
    h.options.SettingsLock = SettingsLock::Code;
    h.options.SettingsLockCode = 42;  // entered as 0042
    h.press(100, 3 * SettingsLock::kHoldMs);  // a long hold does not open a code lock
    h.runUntil(20000);
    EXPECT_TRUE(h.opened.empty());
    ASSERT_TRUE(h.padShown);
    EXPECT_EQ(h.padLines.last(), QStringLiteral("○○○○"));

    h.type("004");
    EXPECT_EQ(h.padLines.last(), QStringLiteral("●●●○"));
    h.type("1");
    EXPECT_TRUE(h.opened.empty());
    EXPECT_TRUE(h.padShown) << "a wrong code leaves the keypad up for another try";
    EXPECT_EQ(h.padLines.last(), SettingsLock::wrongCodeText());
    h.type("42");  // "42" alone is too short
    EXPECT_TRUE(h.opened.empty());
    h.lock.cancelPad();
    EXPECT_FALSE(h.padShown);
    h.type("0042");  // no keypad, no entry
    EXPECT_TRUE(h.opened.empty());

    h.press(30000, 50);
    h.runUntil(31000);
    ASSERT_TRUE(h.padShown);
    EXPECT_EQ(h.padLines.last(), QStringLiteral("○○○○")) << "a new keypad starts empty";
    h.type("0042");
    EXPECT_EQ(h.opened.size(), 1u);
    EXPECT_FALSE(h.padShown);
}

TEST(SettingsLock, AChangedOptionCountsFromTheNextPress) {
    Harness h;
    h.options.SettingsLock = SettingsLock::Hold;
    h.press(100, 50);
    h.rt.at(500, [&h] { h.options.SettingsLock = SettingsLock::Off; });
    h.press(1000, 50);
    h.runUntil(5000);
    EXPECT_EQ(h.opened, std::vector<std::int64_t>{1050});
}
