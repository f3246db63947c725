// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Dwell.h"
#include "core/Modes.h"
#include "core/VirtualRuntime.h"
#include "tests/fakes/RecordingCues.h"

#include <gtest/gtest.h>
#include <cstdint>
#include <functional>
#include <set>

using namespace vekora;
using namespace vekora::test;

namespace {

// Targets are compared by place and index, so panel(3) given twice names the same target; kNone is
// the default-constructed target used for "outside every panel".
DwellTarget panel(int i) { return {DwellPlace::Panel, i}; }
const DwellTarget kNone{};
const DwellTarget kTextLine{DwellPlace::TextLine, 0};

// Gives the short labels that appear in the log, such as "P3" and "text"; any other place prints
// as "?" plus the index, so a CandidateRow target with index 0 logs as "?0".
QString name(const DwellTarget& t) {
    switch (t.place) {
    case DwellPlace::Panel: return QStringLiteral("P%1").arg(t.index);
    case DwellPlace::TextLine: return QStringLiteral("text");
    default: return QStringLiteral("?%1").arg(t.index);
    }
}

// Records what dwelling does, with the virtual time of each step.
struct RecordingTargets : DwellTargets {
    explicit RecordingTargets(VirtualRuntime& rt) : rt(rt) {}
    VirtualRuntime& rt;
    // One entry per visible step, each prefixed with the runtime's virtual time in milliseconds,
    // so whole sequences can be compared as one list.
    QStringList log;             // "1000 choose P3", "250 show P3", "1500 hide", "2000 rest on"
    std::set<int> unchoosable;   // panels a click would do nothing on now
    // showingOn holds the label of the target whose progress is shown, empty once hidden; fraction
    // is -1 while nothing is shown, so the first value on a new target always passes the
    // never-goes-back check.
    QString showingOn;
    double fraction = -1;
    int shows = 0;
    // Looks only at the index, so an index in unchoosable refuses that number whatever the
    // target's place.
    bool choosable(const DwellTarget& t) override { return !unchoosable.count(t.index); }
    void choose(const DwellTarget& t) override { log << QStringLiteral("%1 choose %2").arg(rt.nowMs()).arg(name(t)); }
    // Logs "show" only when the target changes, so the many progress steps on one target leave a
    // single line while shows counts them all.
    void showProgress(const DwellTarget& t, double f) override {
        if (showingOn != name(t)) log << QStringLiteral("%1 show %2").arg(rt.nowMs()).arg(name(t));
        showingOn = name(t);
        EXPECT_GE(f, fraction - 1e-9) << "progress never goes back on one target";
        fraction = f;
        ++shows;
    }
    void hideProgress() override {
        log << QStringLiteral("%1 hide").arg(rt.nowMs());
        showingOn.clear();
        // Resetting to -1 lets the next target's progress start from any value without failing the
        // check above.
        fraction = -1;
    }
    void restChanged(bool resting) override {
        log << QStringLiteral("%1 rest %2").arg(rt.nowMs()).arg(resting ? "on" : "off");
    }
    // Keeps only the choose entries, so tests can ignore show, hide and rest lines.
    QStringList chosen() const { return log.filter(QStringLiteral(" choose ")); }
};

class DwellTest : public ::testing::Test {
protected:
    // With these values a rest from 0 shows progress at 250 (lock-on) and chooses at 1000; a
    // pointer away for up to 750 ms keeps its progress.
    DwellTest() {
        settings.OperationMode = operationMode::MouseDirect;
        settings.options.DwellTime = 1000;
        settings.options.DwellLockOn = 250;
        settings.options.DwellResume = 750;
    }
    // The pointer at t on target `to`, at x (pixels along a row of the board).
    void at(std::int64_t t, DwellTarget to, int x = 500) {
        // Only x varies between calls; y stays 300, so distances moved are along x alone.
        rt.at(t, [this, to, x] { dwell.pointerAt(to, {x, 300}); });
    }
    // Schedules a marker at t and yields until it runs, so every step already scheduled before t
    // has happened when this returns.
    void runUntil(std::int64_t t) {
        bool done = false;
        rt.at(t, [&done] { done = true; });
        while (!done) rt.yield();
    }

    VirtualRuntime rt;
    Settings settings;
    RecordingCues cues;
    RecordingTargets targets{rt};
    // Declared last because it takes references to the four members above, which must be
    // constructed first.
    DwellSelector dwell{rt, settings, cues, targets};
};

TEST_F(DwellTest, RestingChoosesOnceAfterLockOnWithTheProgressShownInBetween) {
    settings.options.DwellCue = 1;
    at(0, panel(3));
    runUntil(20000);
    EXPECT_EQ(targets.log, (QStringList{"250 show P3", "1000 hide", "1000 choose P3"}));
    EXPECT_EQ(cues.log, (QStringList{"Step:"}));  // when the progress starts; the click's own cue is the panel's
    // It filled in steps from empty to full, and the timer stopped with the choice.
    EXPECT_GE(targets.shows, (1000 - 250) / DwellSelector::kProgressStepMs);
    EXPECT_FALSE(dwell.timerRunning());
}

TEST_F(DwellTest, APointerSweepingAcrossTheBoardChoosesNothing) {
    // 200 ms a panel, slower than most sweeps, across the board and back again.
    for (int i = 0; i < 10; ++i) at(200 * i, panel(6 * i), 60 + 120 * i);
    at(2000, kNone, 1300);
    for (int i = 0; i < 10; ++i) at(4000 + 200 * i, panel(6 * (9 - i) + 1), 60 + 120 * (9 - i));
    at(6000, kNone, 0);
    runUntil(20000);
    EXPECT_TRUE(targets.log.isEmpty()) << targets.log.join(" | ").toStdString();
    EXPECT_FALSE(dwell.timerRunning());
}

TEST_F(DwellTest, LeavingAndComingBackWithinTheResumeTimeKeepsTheProgress) {
    struct Case {
        const char* what;
        std::int64_t away;       // from 600 ms on the panel
        DwellTarget awayOn;
        QStringList expected;
    };
    const Case cases[] = {
        // 600 ms rested; the 400 ms left come after the pointer is back.
        {"off the board and back within 750 ms", 500, kNone, {"250 show P3", "1500 hide", "1500 choose P3"}},
        {"onto the neighbour and back (jitter at the edge)", 100, panel(4), {"250 show P3", "1100 hide", "1100 choose P3"}},
        // Away too long: the indicator goes when the resume time ends, and the rest starts again.
        {"away 800 ms", 800, kNone, {"250 show P3", "1350 hide", "1650 show P3", "2400 hide", "2400 choose P3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own runtime, targets and selector so its times start from zero; the
        // settings and cues are the fixture's.
        VirtualRuntime rt2;
        RecordingTargets t2(rt2);
        DwellSelector d(rt2, settings, cues, t2);
        rt2.at(0, [&] { d.pointerAt(panel(3), {500, 300}); });
        rt2.at(600, [&] { d.pointerAt(c.awayOn, {560, 300}); });
        rt2.at(600 + c.away, [&] { d.pointerAt(panel(3), {555, 300}); });
        bool done = false;
        rt2.at(10000, [&] { done = true; });
        while (!done) rt2.yield();
        EXPECT_EQ(t2.log, c.expected);
    }
}

TEST_F(DwellTest, AfterAChoiceTheSamePanelWaitsUntilThePointerHasLeftIt) {
    at(0, panel(3));
    // Moving 3 px within panel 3 does not count as leaving it, so no second choice comes at 2500.
    at(1500, panel(3), 503);  // moves within the panel: still the same
    at(3000, panel(9), 620);
    // Panel 9 for 100 ms never locks on; back on panel 3 at 3100, a full dwell gives the second
    // choice at 4100.
    at(3100, panel(3), 540);
    runUntil(10000);
    EXPECT_EQ(targets.chosen(), (QStringList{"1000 choose P3", "4100 choose P3"}));
}

TEST_F(DwellTest, AClickTakesThePanelFromDwelling) {
    at(0, panel(3));
    rt.at(600, [this] { dwell.pressed(); });
    runUntil(10000);
    // The press hides the progress at 600 and nothing is chosen afterwards, though the pointer
    // never leaves panel 3.
    EXPECT_EQ(targets.log, (QStringList{"250 show P3", "600 hide"}));
}

TEST_F(DwellTest, AfterAWindowOpensOrClosesNothingIsChosenUntilThePointerMovesAFewPixels) {
    at(0, panel(3), 500);
    // The position passed here is where the distance is measured from: one pixel short of
    // kArmDistancePx stays disarmed, exactly kArmDistancePx arms it, and the dwell then runs 6000
    // to 7000.
    rt.at(500, [this] { dwell.windowChanged({500, 300}); });
    at(600, {DwellPlace::CandidateRow, 0}, 500);  // the new window under the still pointer
    at(3000, {DwellPlace::CandidateRow, 0}, 500 + DwellSelector::kArmDistancePx - 1);
    at(6000, {DwellPlace::CandidateRow, 0}, 500 + DwellSelector::kArmDistancePx);
    runUntil(12000);
    EXPECT_EQ(targets.log, (QStringList{"250 show P3", "500 hide", "6250 show ?0", "7000 hide", "7000 choose ?0"}));
}

TEST_F(DwellTest, RestingOnTheTextLinePausesAndResumesDwelling) {
    at(0, kTextLine, 400);
    at(2000, panel(3), 500);
    at(5000, kTextLine, 400);
    at(7000, panel(3), 500);
    runUntil(12000);
    // Dwelling on the text line pauses (rest on) instead of choosing; the panel at 2000 is then
    // ignored until a second dwell on the text line resumes, after which panel 3 is chosen
    // normally.
    EXPECT_EQ(targets.log, (QStringList{"250 show text", "1000 hide", "1000 rest on", "5250 show text", "6000 hide",
                                        "6000 rest off", "7250 show P3", "8000 hide", "8000 choose P3"}));
    EXPECT_FALSE(dwell.resting());
    EXPECT_EQ(cues.count("Select:"), 2);  // pausing and resuming are heard
}

TEST_F(DwellTest, NoTimerRunsWhereNothingCanBeChosen) {
    struct Case {
        const char* what;
        std::function<void(Settings&, RecordingTargets&)> set;
        DwellTarget where;
    };
    const Case cases[] = {
        {"outside every panel", [](Settings&, RecordingTargets&) {}, kNone},
        {"dwell off", [](Settings& s, RecordingTargets&) { s.options.DwellTime = 0; }, panel(3)},
        {"a switch mode", [](Settings& s, RecordingTargets&) { s.OperationMode = operationMode::XYScan; }, panel(3)},
        {"a panel a click would not take now", [](Settings&, RecordingTargets& t) { t.unchoosable = {3}; }, panel(3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes its own copy, so the fixture's settings stay as the constructor set
        // them.
        Settings s = settings;
        VirtualRuntime rt2;
        RecordingTargets t2(rt2);
        c.set(s, t2);
        DwellSelector d(rt2, s, cues, t2);
        d.pointerAt(c.where, {500, 300});
        EXPECT_FALSE(d.timerRunning());
        // Yielding with nothing scheduled throws, which shows no timer of any kind was started.
        EXPECT_THROW(rt2.yield(), VirtualTimeExhausted);  // nothing at all is due
        EXPECT_TRUE(t2.log.isEmpty());
    }
}

TEST_F(DwellTest, ALockOnLongerThanTheDwellTimeChoosesAtTheLockOnWithoutProgress) {
    settings.options.DwellTime = 300;
    settings.options.DwellLockOn = 1000;
    at(0, panel(3));
    // Leaving panel 3 at 900, before the 1000 ms lock-on, drops it; panel 4 locks on at 1900 and
    // is chosen then, with no show or hide lines.
    at(900, panel(4), 620);
    runUntil(5000);
    EXPECT_EQ(targets.log, (QStringList{"1900 choose P4"}));
}

TEST_F(DwellTest, TurningDwellOffMidRestStopsEverything) {
    at(0, kTextLine, 400);
    at(1200, panel(3), 500);
    // Changed after the selector was built; the expected "1600 rest off" shows the change takes
    // effect at the next pointer report, which also ends the rest.
    rt.at(1500, [this] { settings.options.DwellTime = 0; });
    at(1600, panel(4), 620);
    runUntil(5000);
    EXPECT_EQ(targets.log, (QStringList{"250 show text", "1000 hide", "1000 rest on", "1600 rest off"}));
    EXPECT_FALSE(dwell.timerRunning());
}

}  // namespace
