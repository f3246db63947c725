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
