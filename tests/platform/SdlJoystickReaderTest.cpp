// SPDX-License-Identifier: GPL-3.0-or-later
// The real joystick path, headless: SDL's virtual joystick drives PollSwitches.
#include "core/QtRuntime.h"
#include "core/VirtualRuntime.h"
#include "platform/SdlJoystickReader.h"
#include "switches/SwitchPolling.h"
#include "tests/fakes/RecordingCues.h"
#include "tests/fakes/WaitFor.h"

#include <QCoreApplication>
#include <QTimer>
#include <SDL.h>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace vekora {
namespace {

using test::waitFor;

// Each test gets a freshly started SDL joystick subsystem and a virtual gamepad it can plug in,
// press and unplug; TearDown unplugs before the subsystem is shut down.
class VirtualJoystick : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint keeps SDL from installing its own signal handlers in the test process.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        // Every test here reads its switches through the joystick, so the setting is turned on
        // once for all of them.
        settings.UseJoystickSwitch = true;
    }
    void TearDown() override {
        unplug();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    void plugIn(int buttons = 12) {
        // The virtual gamepad has no axes and no hats, only `buttons` buttons. The result is the
        // device index that SDL_JoystickOpen needs, and it is negative on failure. The default of
        // 12 gives a button 12 that exists, so a test can show it is ignored.
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, buttons, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        stick = SDL_JoystickOpen(index);
        ASSERT_NE(stick, nullptr) << SDL_GetError();
    }
    void unplug() {
        // Does nothing when no stick is open, so TearDown may call it after a test that already
        // unplugged or never plugged in.
        if (!stick) return;
        SDL_JoystickClose(stick);
        stick = nullptr;
        // The handle is closed before the device is detached.
        SDL_JoystickDetachVirtual(index);
    }
    // Button numbers as the user counts them: 1 is the first.
    void press(int button) { SDL_JoystickSetVirtualButton(stick, button - 1, SDL_PRESSED); }
    // The user's 1-based number is shifted to SDL's 0-based index: button 1 is SDL button 0.
    void release(int button) { SDL_JoystickSetVirtualButton(stick, button - 1, SDL_RELEASED); }

    // Atomic because waitFor reads it on the test thread while the reader's change callback
    // increments it.
    std::atomic<int> changes{0};
    VirtualRuntime rt;
    Settings settings;
    test::RecordingCues cues;
    SDL_Joystick* stick = nullptr;
    int index = -1;
};

TEST_F(VirtualJoystick, ButtonsDrivePollSwitches) {
    plugIn();
    SdlJoystickReader reader([this] { ++changes; });
    ASSERT_TRUE(reader.isAvailable());
    SwitchPolling sw(rt, settings, cues, &reader);

    press(1);
    sw.PollSwitches();
    EXPECT_TRUE(sw.Switch1Pressed);
    EXPECT_FALSE(sw.Switch2Pressed);
    // Switch1Pressed is an edge, true only on the poll where the button went down. Switch1Held
    // stays true while the button is down.
    sw.PollSwitches();  // still held: no new edge
    EXPECT_FALSE(sw.Switch1Pressed);
    EXPECT_TRUE(sw.Switch1Held);

    release(1);
    press(3);  // any button from 2 to 11 is switch 2
    sw.PollSwitches();
    EXPECT_FALSE(sw.Switch1Held);
    EXPECT_TRUE(sw.Switch2Pressed);
    int word = -1;
    // A successful read returns 0 and fills word with a bit mask. With button 3 held the mask is 8
    // = 1 << 3, so bit n stands for button n.
    EXPECT_EQ(sw.ReadSwitchState(0, word), 0);
    EXPECT_EQ(word, 8);

    release(3);
    // Button 12 exists on the default 12-button device, yet it maps to neither switch.
    press(12);  // above 11: not seen
    sw.PollSwitches();
    EXPECT_FALSE(sw.Switch1Held);
    EXPECT_FALSE(sw.Switch2Held);
}

// The reader calls its callback on its own, with no ReadSwitchState or PollSwitches: first when it
// picks up the device, then on a press.
TEST_F(VirtualJoystick, PressWakesTheRuntimeWithoutARead) {
    plugIn();
    SdlJoystickReader reader([this] { ++changes; });
    // Waiting for the pick-up call first keeps it from being taken for the press.
    ASSERT_TRUE(waitFor([&] { return changes.load() > 0; }));  // the device was picked up
    const int before = changes.load();
    press(1);
    EXPECT_TRUE(waitFor([&] { return changes.load() > before; }));
}

// The application's runtime sleeps in yield() until something happens: a press
// on the joystick is such a thing.
TEST_F(VirtualJoystick, PressEndsASleepingYieldOfTheQtRuntime) {
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QtRuntime qrt;
    plugIn();
    // The reader's callback is the only thing here that can end a yield() early.
    SdlJoystickReader reader([&qrt] { qrt.wake(); });
    settings.UseJoystickSwitch = true;
    SwitchPolling sw(qrt, settings, cues, &reader);
    bool timedOut = false;
    // If no wake comes, the 5 s timer, run by the event loop inside yield(), ends the loop. The 2
    // s check then shows the wake came long before it.
    QTimer::singleShot(5000, [&timedOut] { timedOut = true; });
    // The press comes from another thread after 50 ms, so the loop is already asleep in yield()
    // when it arrives.
    std::thread presser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        press(1);
    });
    const auto t0 = std::chrono::steady_clock::now();
    do {
        qrt.yield();
        sw.PollSwitches();
    } while (!sw.Switch1Pressed && !timedOut);
    presser.join();
    EXPECT_FALSE(timedOut) << "the press did not wake the runtime";
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

// A press and a release that both happen between two PollSwitches calls still give one
// Switch2Pressed edge, and the poll after that sees neither a press nor a hold.
TEST_F(VirtualJoystick, ShortTapBetweenTwoReadsIsSeenOnce) {
    plugIn();
    SdlJoystickReader reader([this] { ++changes; });
    ASSERT_TRUE(waitFor([&] { return changes.load() > 0; }));  // the watcher has the device
    SwitchPolling sw(rt, settings, cues, &reader);
    sw.PollSwitches();
    ASSERT_FALSE(sw.Switch1Pressed);

    int before = changes.load();
    press(2);
    // Each wait shows the reader saw the press before the release comes, so the tap really falls
    // between the two polls.
    ASSERT_TRUE(waitFor([&] { return changes.load() > before; }));
    before = changes.load();
    release(2);
    ASSERT_TRUE(waitFor([&] { return changes.load() > before; }));

    sw.PollSwitches();
    EXPECT_TRUE(sw.Switch2Pressed) << "the tap was lost";
    sw.PollSwitches();
    EXPECT_FALSE(sw.Switch2Pressed);
    EXPECT_FALSE(sw.Switch2Held);
}

TEST_F(VirtualJoystick, JoystickPluggedInAfterStartIsPickedUp) {
    SdlJoystickReader reader([this] { ++changes; });
    SwitchPolling sw(rt, settings, cues, &reader);
    int word = -1;
    // With no device attached the read fails and the word is left at 0.
    EXPECT_NE(sw.ReadSwitchState(0, word), 0) << "no joystick yet";
    EXPECT_EQ(word, 0);

    plugIn();
    press(1);
    sw.PollSwitches();
    EXPECT_TRUE(sw.Switch1Pressed);

    unplug();
    EXPECT_EQ(sw.ReadSwitchState(0, word), SdlJoystickReader::kUnplugged);
    sw.PollSwitches();  // a failed read is no press
    EXPECT_FALSE(sw.Switch1Pressed);

    // A device attached again is found by the same reader.
    plugIn();  // and back again
    press(2);
    sw.PollSwitches();
    EXPECT_TRUE(sw.Switch2Pressed);
}

}  // namespace
}  // namespace vekora
