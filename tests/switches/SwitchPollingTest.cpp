// SPDX-License-Identifier: GPL-3.0-or-later
// Switch polling on virtual time: the edge flags, the gesture codes, the long
// press and failed joystick reads.
#include "switches/SwitchPolling.h"

#include "core/Modes.h"
#include "core/VirtualRuntime.h"
#include "tests/fakes/FakeJoystick.h"
#include "tests/fakes/RecordingCues.h"

#include <gtest/gtest.h>
#include <vector>

namespace vekora {
namespace {

using test::FakeJoystick;

// Records when each StageCue sounded.
class TimedCues : public test::RecordingCues {
public:
    explicit TimedCues(Runtime& rt) : rt_(rt) {}
    std::vector<std::int64_t> stageTimes;
    void StageCue(const QString& item) override {
        RecordingCues::StageCue(item);
        stageTimes.push_back(rt_.nowMs());
    }

private:
    Runtime& rt_;
};

class Switches : public ::testing::Test {
protected:
    Switches() : cues(rt), sw(rt, settings, cues, &joystick) { settings.UseJoystickSwitch = false; }

    VirtualRuntime rt;
    Settings settings;
    TimedCues cues;
    FakeJoystick joystick;
    SwitchPolling sw;
};

struct Flags {
    bool pressed1, pressed2, held1, held2;
    bool operator==(const Flags&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Flags& f) {
    return os << "{pressed " << f.pressed1 << f.pressed2 << ", held " << f.held1 << f.held2 << "}";
}
Flags flagsOf(const SwitchPolling& s) { return {s.Switch1Pressed, s.Switch2Pressed, s.Switch1Held, s.Switch2Held}; }

TEST_F(Switches, ReadSwitchStateWords) {
    struct Case {
        bool joystick;
        std::uint32_t buttons;
        bool left, right;
        int word;
    };
    const Case cases[] = {
        {false, 0, false, false, 0}, {false, 0, true, false, 2},  {false, 0, false, true, 4},
        {false, 0, true, true, 6},   {false, 1, false, false, 0},  // the mouse mode ignores the joystick
        {true, 0b1, false, false, 2}, {true, 0b10, false, false, 4}, {true, 0b100, false, false, 8},
        {true, 1u << 10, false, false, 2048},                          // button 11
        {true, 1u << 11, false, false, 0},                             // button 12 is not seen
        {true, 0b11, true, true, 6},                                   // the joystick mode ignores the mouse
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "joystick " << c.joystick << " buttons " << c.buttons);
        settings.UseJoystickSwitch = c.joystick;
        joystick.bits = c.buttons;
        sw.LeftButtonDown = c.left;
        sw.RightButtonDown = c.right;
        int word = -1;
        EXPECT_EQ(sw.ReadSwitchState(0, word), 0);
        EXPECT_EQ(word, c.word);
    }
}

TEST_F(Switches, EdgeFlagsOverRepeatedPolls) {
    // A switch already down at the first poll counts as a press.
    sw.mouseButton(1, true);
    for (int i = 0; i < 10; ++i) {
        sw.PollSwitches();
        EXPECT_EQ(flagsOf(sw), (Flags{i == 0, false, true, false})) << "poll " << i;
    }
    sw.mouseButton(2, true);  // both down: word 6
    sw.PollSwitches();
    EXPECT_EQ(flagsOf(sw), (Flags{false, true, true, true}));
    sw.mouseButton(1, false);
    sw.mouseButton(2, false);
    sw.PollSwitches();
    EXPECT_EQ(flagsOf(sw), (Flags{false, false, false, false}));
    sw.mouseButton(1, true);
    sw.mouseButton(2, true);  // both at once: both edges rise together
    sw.PollSwitches();
    EXPECT_EQ(flagsOf(sw), (Flags{true, true, true, true}));

    // Joystick button 3 alone is switch 2.
    settings.UseJoystickSwitch = true;
    joystick.bits = 0;
    sw.PollSwitches();
    joystick.bits = 0b100;
    sw.PollSwitches();
    EXPECT_EQ(flagsOf(sw), (Flags{false, true, false, true}));
}

TEST_F(Switches, QuickClickBetweenTwoPollsIsOnePress) {
    sw.PollSwitches();
    sw.mouseButton(1, true);
    sw.mouseButton(1, false);
    sw.PollSwitches();
    EXPECT_EQ(flagsOf(sw), (Flags{true, false, true, false}));
    sw.PollSwitches();
    EXPECT_EQ(flagsOf(sw), (Flags{false, false, false, false}));
}

TEST_F(Switches, FailedReadIsNoPress) {
    settings.UseJoystickSwitch = true;
    joystick.bits = 0b1;
    sw.PollSwitches();
    ASSERT_TRUE(sw.Switch1Pressed);
    joystick.error = 167;
    int word = -1;
    EXPECT_EQ(sw.ReadSwitchState(0, word), 167);
    EXPECT_EQ(word, 0);
    for (int i = 0; i < 3; ++i) {
        sw.PollSwitches();
        // Edges cleared, so no caller repeats the last press; held flags kept.
        EXPECT_EQ(flagsOf(sw), (Flags{false, false, true, false})) << "poll " << i;
    }
    joystick.error = 0;  // readable again, still held: not a new press
    sw.PollSwitches();
    EXPECT_EQ(flagsOf(sw), (Flags{false, false, true, false}));

    // No joystick at all, and the mouse does not stand in for it.
    SwitchPolling none(rt, settings, cues, nullptr);
    none.LeftButtonDown = true;
    EXPECT_NE(none.ReadSwitchState(0, word), 0);
    none.PollSwitches();
    EXPECT_FALSE(none.Switch1Pressed);
}

// One gesture: the switches' state when the wait begins, then timed changes.
struct Step {
    std::int64_t ms;
    int button;  // 1 or 2
    bool down;
};
struct GestureCase {
    const char* what;
    bool leftAtStart, rightAtStart;
    std::vector<Step> steps;
    int code;
    int stageCues;
};

TEST_F(Switches, GestureCodes) {
    const GestureCase cases[] = {
        {"1 alone", false, false, {{100, 1, true}, {200, 1, false}}, 1, 0},
        {"2 alone", false, false, {{100, 2, true}, {200, 2, false}}, 2, 0},
        {"1 while 2 is held from before", false, true, {{100, 1, true}, {200, 1, false}}, 7, 0},
        {"2 while 1 is held from before", true, false, {{100, 2, true}, {200, 2, false}}, 8, 0},
        {"1 held from before, let go, then 2", true, false, {{50, 1, false}, {100, 2, true}, {200, 2, false}}, 2, 0},
        {"1 held from before, let go, pressed again", true, false, {{50, 1, false}, {100, 1, true}, {200, 1, false}}, 1, 0},
        {"1 then 2, 1 let go", false, false, {{100, 1, true}, {150, 2, true}, {200, 1, false}}, 3, 0},
        {"1 then 2, 2 let go", false, false, {{100, 1, true}, {150, 2, true}, {200, 2, false}}, 4, 0},
        {"2 then 1, 1 let go", false, false, {{100, 2, true}, {150, 1, true}, {200, 1, false}}, 5, 0},
        {"2 then 1, 2 let go", false, false, {{100, 2, true}, {150, 1, true}, {200, 2, false}}, 6, 0},
        {"both let go at once: switch 1 ends it",
         false, false, {{100, 2, true}, {150, 1, true}, {200, 1, false}, {200, 2, false}}, 5, 0},
        {"1 held 0.8 s", false, false, {{100, 1, true}, {900, 1, false}}, 1, 1},
        {"2 held 0.8 s while 1 is held from before", true, false, {{100, 2, true}, {900, 2, false}}, 8, 1},
        {"1 held 0.4 s", false, false, {{100, 1, true}, {500, 1, false}}, 1, 0},
        {"both held long: no cue", false, false, {{100, 1, true}, {150, 2, true}, {1500, 2, false}}, 4, 0},
    };
    for (const GestureCase& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualRuntime vrt;
        TimedCues tc(vrt);
        SwitchPolling s(vrt, settings, tc, nullptr);
        s.mouseButton(1, c.leftAtStart);
        s.mouseButton(2, c.rightAtStart);
        s.PollSwitches();  // whatever is down now was down before the wait
        for (const Step& st : c.steps) vrt.at(st.ms, [&s, st] { s.mouseButton(st.button, st.down); });
        ASSERT_TRUE(s.WaitSwitchGesture([] { return false; }));
        EXPECT_EQ(s.SwitchGesture, c.code);
        EXPECT_EQ(tc.count(QStringLiteral("Stage:")), c.stageCues);
        EXPECT_EQ(vrt.nowMs(), c.steps.back().ms) << "the gesture ended at the release";
    }
}

TEST_F(Switches, LongPressCueSoundsWhileTheSwitchIsHeld) {
    // No other timer runs: the wait itself must wake up to sound the cue.
    rt.at(100, [this] { sw.mouseButton(1, true); });
    rt.at(900, [this] { sw.mouseButton(1, false); });
    ASSERT_TRUE(sw.WaitSwitchGesture([] { return false; }));
    ASSERT_EQ(cues.stageTimes.size(), 1u);
    EXPECT_GT(cues.stageTimes[0], 600);
    EXPECT_LT(cues.stageTimes[0], 700);
    EXPECT_EQ(sw.SwitchGesture, switchGesture::Switch1);
}

TEST_F(Switches, WaitKeepsWaitingThroughFailedReads) {
    settings.UseJoystickSwitch = true;
    joystick.error = 167;
    joystick.bits = 0b1;  // what the failed reads would hide
    rt.at(100, [] {});
    rt.at(200, [this] { joystick.error = 0; joystick.bits = 0; });
    rt.at(300, [this] { joystick.bits = 0b1; });
    rt.at(400, [this] { joystick.error = 167; });  // a failed read is no release
    rt.at(500, [this] { joystick.error = 0; });
    rt.at(600, [this] { joystick.bits = 0; });
    ASSERT_TRUE(sw.WaitSwitchGesture([] { return false; }));
    EXPECT_EQ(rt.nowMs(), 600);
    EXPECT_EQ(sw.SwitchGesture, switchGesture::Switch1);
}

TEST_F(Switches, WaitEndsWithoutAGestureWhenTheScreenCloses) {
    settings.UseJoystickSwitch = true;
    joystick.error = 167;  // a board without a readable joystick
    sw.SwitchGesture = switchGesture::Both1FirstRelease2;
    bool closing = false;
    rt.at(100, [] {});
    rt.at(5000, [&closing] { closing = true; });
    EXPECT_FALSE(sw.WaitSwitchGesture([&closing] { return closing; }));
    EXPECT_EQ(rt.nowMs(), 5000);
    EXPECT_EQ(sw.SwitchGesture, switchGesture::Both1FirstRelease2) << "no gesture: the previous code stays";

    // Also in the middle of a gesture.
    settings.UseJoystickSwitch = false;
    closing = false;
    rt.after(100, [this] { sw.mouseButton(1, true); });
    rt.after(200, [&closing] { closing = true; });
    EXPECT_FALSE(sw.WaitSwitchGesture([&closing] { return closing; }));
    EXPECT_EQ(sw.SwitchGesture, switchGesture::Both1FirstRelease2);
}

// What counts as a press: the acceptance, post-acceptance and release times,
// on a routine that polls whenever its yield returns (and nothing else wakes it).
struct FilterCase {
    const char* what;
    Options options;
    std::vector<Step> steps;                // switch 1 on the mouse, or joystick button 1
    std::vector<std::int64_t> pressTimes;  // when Switch1Pressed rose
};

TEST_F(Switches, FilteringDecidesWhatIsAPress) {
    const FilterCase cases[] = {
        {"defaults: a bounce is two presses", {},
         {{0, 1, true}, {200, 1, false}, {250, 1, true}, {600, 1, false}}, {0, 250}},
        {"a 50 ms bounce with ReleaseTime 100 is one press", {.ReleaseTime = 100},
         {{0, 1, true}, {200, 1, false}, {250, 1, true}, {600, 1, false}}, {0}},
        {"a 150 ms release with ReleaseTime 100 ends the press", {.ReleaseTime = 100},
         {{0, 1, true}, {200, 1, false}, {350, 1, true}, {600, 1, false}}, {0, 350}},
        {"a 100 ms tap with AcceptanceTime 300 is no press", {.AcceptanceTime = 300},
         {{0, 1, true}, {100, 1, false}}, {}},
        {"a 400 ms hold with AcceptanceTime 300 is one press, when it reaches 300", {.AcceptanceTime = 300},
         {{0, 1, true}, {400, 1, false}}, {300}},
        {"a bounce during the hold does not restart it", {.AcceptanceTime = 300, .ReleaseTime = 100},
         {{0, 1, true}, {150, 1, false}, {180, 1, true}, {400, 1, false}}, {300}},
        {"a second press within PostAcceptanceDelay does nothing", {.PostAcceptanceDelay = 1000},
         {{0, 1, true}, {100, 1, false}, {500, 1, true}, {1100, 1, false}, {1200, 1, true}, {1300, 1, false}},
         {0, 1200}},
    };
    for (const bool joystickSwitch : {false, true}) {
        for (const FilterCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (joystickSwitch ? " (joystick)" : " (mouse)"));
            VirtualRuntime vrt;
            Settings set;
            set.UseJoystickSwitch = joystickSwitch;
            set.options = c.options;
            FakeJoystick joy;
            TimedCues tc(vrt);
            SwitchPolling s(vrt, set, tc, &joy);
            s.PollSwitches();
            for (const Step& st : c.steps)
                vrt.at(st.ms, [&, st] {
                    if (joystickSwitch)
                        joy.bits = st.down ? 1 : 0;
                    else
                        s.mouseButton(st.button, st.down);
                });
            vrt.at(3000, [] {});
            std::vector<std::int64_t> presses;
            while (vrt.nowMs() < 3000) {
                vrt.yield();
                s.PollSwitches();
                if (s.Switch1Pressed) presses.push_back(vrt.nowMs());
            }
            EXPECT_EQ(presses, c.pressTimes);
        }
    }
}

TEST_F(Switches, FilteringAppliesToGestures) {
    // A bounce in the middle of a press is one gesture of switch 1, ended by the real release.
    settings.options.ReleaseTime = 100;
    for (const Step& st : std::vector<Step>{{0, 1, true}, {200, 1, false}, {250, 1, true}, {400, 1, false}})
        rt.at(st.ms, [this, st] { sw.mouseButton(st.button, st.down); });
    ASSERT_TRUE(sw.WaitSwitchGesture([] { return false; }));
    EXPECT_EQ(sw.SwitchGesture, switchGesture::Switch1);
    EXPECT_EQ(rt.nowMs(), 500);

    // A short touch of switch 2 does not join the gesture when it was not held AcceptanceTime.
    settings.options = {.AcceptanceTime = 300};
    const std::int64_t t = rt.nowMs();
    for (const Step& st : std::vector<Step>{{100, 2, true}, {150, 2, false}, {200, 1, true}, {800, 1, false}})
        rt.at(t + st.ms, [this, st] { sw.mouseButton(st.button, st.down); });
    ASSERT_TRUE(sw.WaitSwitchGesture([] { return false; }));
    EXPECT_EQ(sw.SwitchGesture, switchGesture::Switch1);
    EXPECT_EQ(rt.nowMs(), t + 800);
}

// The call bell as the switches see it: when it rang and was silenced.
class TimedBell : public CallBellControl {
public:
    explicit TimedBell(Runtime& rt) : rt_(rt) {}
    void ring() override {
        rings.push_back(rt_.nowMs());
        on = true;
    }
    void silence() override {
        silences.push_back(rt_.nowMs());
        on = false;
    }
    bool ringing() const override { return on; }
    std::vector<std::int64_t> rings, silences;
    bool on = false;

private:
    Runtime& rt_;
};

// A hold of switch 1 rings the bell at CallBellHold, whatever reads the switches:
// a routine that polls after every yield, or for the mouse none at all (mouse
// mode); the hold's own timer wakes the board. The next press silences it and is
// no press.
struct BellCase {
    const char* what;
    int hold;
    std::vector<Step> steps;  // switch 1 on the mouse, or joystick button 1
    std::vector<std::int64_t> rings, silences;
    std::vector<std::int64_t> pressTimes;  // seen by the polling routine
    int acceptanceTime = 0;
};

TEST_F(Switches, HoldingSwitchOneRingsTheBell) {
    const BellCase cases[] = {
        {"held past the hold", 2000, {{100, 1, true}, {2600, 1, false}, {4000, 1, true}, {4200, 1, false},
                                      {5000, 1, true}, {5100, 1, false}},
         {2100}, {4000}, {100, 5000}},
        {"let go just before", 2000, {{100, 1, true}, {2099, 1, false}}, {}, {}, {100}},
        {"a release starts the hold anew", 1000,
         {{100, 1, true}, {900, 1, false}, {1000, 1, true}, {1900, 1, false}}, {}, {}, {100, 1000}},
        {"off", 0, {{100, 1, true}, {9000, 1, false}}, {}, {}, {100}},
        {"a long press that silences does not ring again", 1000,
         {{100, 1, true}, {1500, 1, false}, {2000, 1, true}, {4000, 1, false}}, {1100}, {2000}, {100}},
        // A hold that rings before AcceptanceTime took it as a press is no press at all.
        // (Without that it would be taken at 1600.)
        {"rang before it was accepted", 1000, {{100, 1, true}, {3000, 1, false}, {4000, 1, true}, {4100, 1, false}},
         {1100}, {4000}, {}, 1500},
    };
    for (const bool joystickSwitch : {false, true})
        for (const bool polling : {true, false})
            for (const BellCase& c : cases) {
                // Every routine that runs with the joystick as the switch reads it.
                if (joystickSwitch && !polling) continue;
                SCOPED_TRACE(testing::Message() << c.what << (joystickSwitch ? " (joystick)" : " (mouse)")
                                                << (polling ? ", polled" : ", nothing polls"));
                VirtualRuntime vrt;
                Settings set;
                set.UseJoystickSwitch = joystickSwitch;
                set.OperationMode = operationMode::XYScan;
                set.options.CallBellHold = c.hold;
                set.options.AcceptanceTime = c.acceptanceTime;
                FakeJoystick joy;
                TimedCues tc(vrt);
                TimedBell bell(vrt);
                SwitchPolling s(vrt, set, tc, &joy);
                s.setCallBell(&bell);
                s.PollSwitches();
                for (const Step& st : c.steps)
                    vrt.at(st.ms, [&, st] {
                        if (joystickSwitch)
                            joy.bits = st.down ? 1 : 0;
                        else
                            s.mouseButton(st.button, st.down);
                    });
                vrt.at(10000, [] {});
                std::vector<std::int64_t> presses;
                while (vrt.nowMs() < 10000) {
                    vrt.yield();
                    if (!polling) continue;
                    s.PollSwitches();
                    if (s.Switch1Pressed) presses.push_back(vrt.nowMs());
                }
                EXPECT_EQ(bell.rings, c.rings);
                EXPECT_EQ(bell.silences, c.silences);
                if (polling) {
                    EXPECT_EQ(presses, c.pressTimes);
                }
            }
}

TEST_F(Switches, BellSilencedByTheOtherSwitchOrAClickOnAnyDevice) {
    settings.UseJoystickSwitch = true;
    settings.OperationMode = operationMode::XYScan;
    TimedBell bell(rt);
    sw.setCallBell(&bell);
    sw.PollSwitches();
    // A "呼" panel rang it; switch 2 silences it, and that press is no press.
    sw.callBell();
    rt.at(500, [this] { joystick.bits = 0b10; });
    rt.at(600, [this] { joystick.bits = 0; });
    rt.at(800, [this] { joystick.bits = 0b10; });
    rt.at(900, [] {});
    std::vector<std::int64_t> presses2;
    while (rt.nowMs() < 900) {
        rt.yield();
        sw.PollSwitches();
        if (sw.Switch2Pressed) presses2.push_back(rt.nowMs());
    }
    EXPECT_EQ(bell.silences, (std::vector<std::int64_t>{500}));
    EXPECT_EQ(presses2, (std::vector<std::int64_t>{800}));

    // With the joystick as the switch, a click still silences it; the joystick's
    // next press is a press.
    joystick.bits = 0;
    sw.PollSwitches();
    sw.callBell();
    sw.mouseButton(1, true);
    EXPECT_FALSE(bell.on);
    EXPECT_TRUE(sw.mouseTakenByBell());
    sw.mouseButton(1, false);
    joystick.bits = 0b1;
    sw.PollSwitches();
    EXPECT_TRUE(sw.Switch1Pressed);

    // In mouse mode nothing reads the joystick: while the bell rings, it looks
    // at the joystick itself every 50 ms.
    settings.OperationMode = operationMode::MouseDirect;
    joystick.bits = 0;
    sw.PollSwitches();
    bell.silences.clear();
    sw.callBell();
    const std::int64_t t = rt.nowMs();
    rt.at(t + 500, [this] { joystick.bits = 0b1; });
    rt.at(t + 600, [this] { joystick.bits = 0; });
    rt.at(t + 1000, [] {});
    while (rt.nowMs() < t + 1000) rt.yield();
    ASSERT_EQ(bell.silences.size(), 1u);
    EXPECT_GE(bell.silences[0], t + 500);
    EXPECT_LE(bell.silences[0], t + 550);
}

TEST_F(Switches, MouseModeClicksThatRingOrSilenceTheBellAreTaken) {
    settings.OperationMode = operationMode::MouseDirect;
    settings.UseJoystickSwitch = true;  // the left button is the bell's switch in mouse mode all the same
    settings.options.CallBellHold = 1500;
    TimedBell bell(rt);
    sw.setCallBell(&bell);
    std::vector<std::pair<std::int64_t, bool>> taken;  // at each release
    auto click = [&](std::int64_t down, std::int64_t up) {
        rt.at(down, [this] { sw.mouseButton(1, true); });
        rt.at(up, [&, this] {
            sw.mouseButton(1, false);
            taken.emplace_back(rt.nowMs(), sw.mouseTakenByBell());
        });
    };
    click(100, 200);    // a click
    click(300, 2000);   // rings at 1800
    click(2500, 2600);  // silences
    click(3000, 3100);  // a click again
    rt.at(4000, [] {});
    while (rt.nowMs() < 4000) rt.yield();  // mouse mode reads no switches
    EXPECT_EQ(bell.rings, (std::vector<std::int64_t>{1800}));
    EXPECT_EQ(bell.silences, (std::vector<std::int64_t>{2500}));
    EXPECT_EQ(taken, (std::vector<std::pair<std::int64_t, bool>>{{200, false}, {2000, true}, {2600, true}, {3100, false}}));
}

TEST_F(Switches, GestureUnderWayWhenTheBellRingsStartsOver) {
    settings.options.CallBellHold = 2000;
    TimedBell bell(rt);
    sw.setCallBell(&bell);
    // Switch 1 held to ring: its release is no gesture; switch 2's press silences
    // the bell and is none either; its next press and release is the gesture.
    for (const Step& st : std::vector<Step>{{100, 1, true}, {2500, 1, false}, {3000, 2, true}, {3100, 2, false},
                                            {3500, 2, true}, {3600, 2, false}})
        rt.at(st.ms, [this, st] { sw.mouseButton(st.button, st.down); });
    ASSERT_TRUE(sw.WaitSwitchGesture([] { return false; }));
    EXPECT_EQ(bell.rings, (std::vector<std::int64_t>{2100}));
    EXPECT_EQ(bell.silences, (std::vector<std::int64_t>{3000}));
    EXPECT_EQ(sw.SwitchGesture, switchGesture::Switch2);
    EXPECT_EQ(rt.nowMs(), 3600);
}

}  // namespace
}  // namespace vekora
