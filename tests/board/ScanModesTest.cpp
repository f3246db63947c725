// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ScanModes.h"
#include "core/Modes.h"
#include "core/VirtualRuntime.h"
#include "output/ScanVoice.h"
#include "output/SpeechOutput.h"
#include "switches/SwitchPolling.h"
#include "tests/fakes/QtPrinters.h"
#include "tests/fakes/NoSessionDuties.h"
#include "tests/fakes/RecordingMainScreenView.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace vekora;
using namespace vekora::test;

namespace {

struct RecordingRemote : RemoteView {
    std::array<QString, 4> captions;
    std::array<Rgb, 4> colors{};
    TwipRect rect{0, 0, 3000, 2000};
    bool visible = false;
    void layout(const std::array<TwipRect, 4>&, double w, double h, int, const Rgb&, const Rgb&) override {
        rect.width = w;
        rect.height = h;
    }
    void setButtonCaption(int i, const QString& c) override { captions[static_cast<size_t>(i)] = c; }
    void setButtonColor(int i, const Rgb& c) override { colors[static_cast<size_t>(i)] = c; }
    void showWindow() override { visible = true; }
    void hideWindow() override { visible = false; }
    TwipRect windowRectTwips() const override { return rect; }
    void moveTo(double l, double t) override {
        rect.left = l;
        rect.top = t;
    }
    int lit() const {
        for (int i = 0; i < 4; ++i)
            if (colors[static_cast<size_t>(i)] == Rgb{255, 90, 90}) return i;
        return -1;
    }
};

struct RecordingPanels : PanelActions {
    QStringList picked;
    int undos = 0;
    // What the panel's processing does beyond being recorded (a chooser, the quick menu).
    std::function<void(const QString&)> then;
    void 入力処理1(const QString& c) override {
        picked << c;
        if (then) then(c);
    }
    void undoStep() override { ++undos; }
    void テキスト表示() override {}
    void clearTexts() override {}
    void ensureRemoteLoaded() override { ++remoteLoads; }
    int remoteLoads = 0;
};

// Cues that remember, at each cue, which panels the board shows highlighted.
struct BoardCues : Cues {
    std::function<QString()> snapshot;
    QStringList log;
    QStringList shownAtStep;  // the highlighted range at each StepCue/SelectCue (what was shown before it)
    std::function<void(int)> onStep;
    int steps = 0;
    void StepCue(const QString& item) override {
        log << "Step:" + item;
        if (snapshot) shownAtStep << snapshot();
        if (onStep) onStep(++steps);
    }
    void SelectCue(const QString& item) override {
        log << "Select:" + item;
        if (snapshot) shownAtStep << snapshot();
    }
    void ListStepCue(const QString& item) override { log << "ListStep:" + item; }
    void StageCue(const QString& item) override { log << "Stage:" + item; }
    void SpeakCue() override {}
    void NoCandidateCue() override {}
    void SettingsJingle() override {}
};

struct Harness {
    TempDir dir;
    VirtualRuntime rt;
    Settings settings;
    BoardCues cues;
    SettingsFile file{dir.path(), dir.file("sys/sysfile.ini"), {}};
    SwitchPolling switches{rt, settings, cues, nullptr};
    TextState text;
    RecordingMainScreenView view;
    NoSessionDuties duties;
    NullMainScreenParts parts;
    QString next;
    MainScreen fm{rt, settings, file, cues, switches, text, view, duties, parts, next};
    RecordingRemote remoteView;
    RemoteControl frm{rt, settings, cues, switches, remoteView};
    RecordingPanels panels;
    ScanModes modes{fm, frm, switches, cues, panels};

    explicit Harness(int mode) {
        settings.OperationMode = mode;
        settings.UseJoystickSwitch = false;  // the mouse buttons are the switches
        fm.画面設定();
        fm.paintAllNormal();
        frm.load(fm.geometry().panels[0].rect, fm.geometry().panels[0].fontPt);
        cues.snapshot = [this] { return highlighted(); };
        rt.setTimeLimit(600000);
    }
    // A press and release of switch 1 (left) or 2 (right) at time t.
    void tap(std::int64_t t, int sw, int holdMs = 50) {
        rt.at(t, [this, sw] { (sw == 1 ? switches.LeftButtonDown : switches.RightButtonDown) = true; });
        rt.at(t + holdMs, [this, sw] { (sw == 1 ? switches.LeftButtonDown : switches.RightButtonDown) = false; });
    }
    // Highlighted panels as "a-b" (a run) or "" when none.
    QString highlighted() const {
        int lo = -1, hi = -1;
        for (int i = 0; i < 60; ++i)
            if (view.colors[static_cast<size_t>(i)] == settings.color(4)) {
                if (lo < 0) lo = i;
                hi = i;
            }
        if (lo < 0) return {};
        return lo == hi ? QString::number(lo) : QStringLiteral("%1-%2").arg(lo).arg(hi);
    }
    // Ends the routine at time t as the settings button does: every window's closing flag.
    void closeAt(std::int64_t t) {
        rt.at(t, [this] {
            fm.me_r = true;
            frm.me_r = true;
        });
    }
};

}  // namespace

TEST(TwoSplit, FirstHalfFiveTimesPicksPanelZero) {
    Harness h(operationMode::TwoSplit);
    // A press 100 ms into every half offered: after each choice the next offer is a first half.
    h.cues.onStep = [&](int) { h.tap(h.rt.nowMs() + 100, 1); };
    h.closeAt(30000);
    h.modes.runRoutine();
    ASSERT_FALSE(h.panels.picked.isEmpty());
    EXPECT_EQ(h.panels.picked.first(), "♪");
    // Each StepCue snapshots what was shown before it; the Select snapshot holds the last first half.
    const QStringList expect{"", "0-27", "0-11", "0-3", "0-1", "0"};
    EXPECT_EQ(h.cues.shownAtStep.mid(0, 6), expect);
}

TEST(TwoSplit, SecondHalfSixTimesPicksPanel59AndNoPressOffersTheTopAgain) {
    {
        Harness h(operationMode::TwoSplit);
        h.cues.onStep = [&](int n) {
            if (n % 2 == 0) h.tap(h.rt.nowMs() + 100, 2);
        };
        h.closeAt(30000);
        h.modes.runRoutine();
        ASSERT_FALSE(h.panels.picked.isEmpty());
        EXPECT_EQ(h.panels.picked.first(), "ろ");
        EXPECT_EQ(h.fm.座標x, 9);
        EXPECT_EQ(h.fm.座標y, 5);
    }
    {
        Harness h(operationMode::TwoSplit);
        h.closeAt(9500);
        h.modes.runRoutine();
        EXPECT_TRUE(h.panels.picked.isEmpty());
        // Halves alternate every second, twice each, then the same two again.
        EXPECT_EQ(h.cues.shownAtStep.mid(1, 8),
                  (QStringList{"0-27", "28-59", "0-27", "28-59", "0-27", "28-59", "0-27", "28-59"}));
        EXPECT_EQ(h.rt.nowMs(), 9500);
    }
}

TEST(XYScan, ColumnCuesRowRestartAndDoubledFirstStep) {
    Harness h(operationMode::XYScan);
    // Columns light every second from column 0; press in column 0's second visit (10 s), then row 1.
    h.tap(10500, 1);
    h.tap(12200, 2);
    h.closeAt(13000);
    h.modes.runRoutine();
    QStringList columnCues;
    for (const QString& c : h.cues.log)
        if (c.startsWith("Step:")) columnCues << c.mid(5);
    ASSERT_GE(columnCues.size(), 11);
    EXPECT_EQ(columnCues.mid(0, 10), (QStringList{"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "s1"}));
    EXPECT_EQ(columnCues[10], "s1");  // the row scan names the panel
    EXPECT_EQ(h.panels.picked, QStringList{"s1"});
    EXPECT_EQ(h.fm.座標x, 0);
    EXPECT_EQ(h.fm.座標y, 0);  // the row scan starts again at the top
    EXPECT_EQ(h.highlighted(), "0-5");

    Harness p(operationMode::XYScan);
    p.settings.PauseOnAxisChange = true;
    std::vector<std::int64_t> at;
    p.cues.onStep = [&](int) { at.push_back(p.rt.nowMs()); };
    p.tap(3100, 1);
    p.closeAt(7000);
    p.modes.runRoutine();
    // Columns: 2000 then every 1000; rows after the press at 3100: 2000 later, then 1000.
    ASSERT_GE(at.size(), 4u);
    EXPECT_EQ(at[0], 2000);
    EXPECT_EQ(at[1], 3000);
    EXPECT_EQ(at[2], 3100 + 2000);
    EXPECT_EQ(at[3], 3100 + 3000);
}

TEST(TwoSwitchDirect, GesturesMoveAndPick) {
    Harness h(operationMode::TwoSwitchDirect);
    h.tap(100, 1);   // down
    h.tap(300, 1);   // down
    h.tap(500, 2);   // right
    // Both switches: switch 1 then switch 2, released in either order: pick.
    h.rt.at(700, [&] { h.switches.LeftButtonDown = true; });
    h.rt.at(750, [&] { h.switches.RightButtonDown = true; });
    h.rt.at(800, [&] { h.switches.LeftButtonDown = false; });
    h.rt.at(850, [&] { h.switches.RightButtonDown = false; });
    h.tap(1000, 1); h.tap(1200, 1); h.tap(1400, 1); h.tap(1600, 1);  // rows 3, 4, 5, back to 0
    h.closeAt(2000);
    h.tap(2100, 2);  // the closing is noticed by the gesture wait
    h.modes.runRoutine();
    EXPECT_EQ(h.panels.picked, QStringList{"い"});  // column 1, row 2
    EXPECT_EQ(h.fm.座標x, 1);
    EXPECT_EQ(h.fm.座標y, 0);
}

TEST(RemoteModes, ManicResetsAndSequentialKeepsTheHighlight) {
    for (int mode : {operationMode::TwoSwitchSequential, operationMode::TwoSwitchManic}) {
        Harness h(mode);
        // Mode 2 starts on "戻" (0): switch 2 steps to "→", switch 1 picks it; the next
        // wait starts on "→" again, one step to "決". Mode 3 starts on "→" and, after
        // "→", there again: two steps to "決".
        int t = 100;
        if (mode == operationMode::TwoSwitchSequential) { h.tap(t, 2); t += 200; }
        h.tap(t, 1); t += 200;  // → : column 1
        h.tap(t, 2); t += 200;
        if (mode == operationMode::TwoSwitchManic) { h.tap(t, 2); t += 200; }
        h.tap(t, 1); t += 200;  // 決 on (1,0) = 確
        h.closeAt(t + 500);
        h.modes.runRoutine();
        EXPECT_EQ(h.panels.picked, QStringList{"確"}) << mode;
        // The remote window is made sure of before each of the three waits on it.
        EXPECT_EQ(h.panels.remoteLoads, 3) << mode;
        if (mode == operationMode::TwoSwitchManic) {
            EXPECT_EQ(h.fm.座標x, 0);
            EXPECT_EQ(h.fm.座標y, 0);
            EXPECT_EQ(h.frm.RemoteIndex, 0);  // after 決 the wait starts again on →
        } else {
            EXPECT_EQ(h.fm.座標x, 1);
            EXPECT_EQ(h.fm.座標y, 0);
            EXPECT_EQ(h.frm.RemoteIndex, 2);
            EXPECT_EQ(h.remoteView.captions, (std::array<QString, 4>{"戻", "→", "決", "↓"}));
        }
    }
}

TEST(RemoteModes, ScanLightsEachButtonThenADarkGapAndAPressInTheGapRelights) {
    Harness h(operationMode::RemoteScan);
    std::vector<std::pair<std::int64_t, int>> lit;
    for (int t = 0; t <= 6000; t += 250) h.rt.at(t, [&, t] { lit.push_back({t, h.remoteView.lit()}); });
    h.tap(6100, 1);  // during the dark gap after "戻" (index 3: lit 4500..5500, dark 5500..6000)? see below
    h.closeAt(9000);
    h.modes.runRoutine();
    // Lit 1000 ms, dark 500 ms: index 0 at 0..1000, 1 at 1500..2500, 2 at 3000..4000, 3 at 4500..5500, 0 at 6000.
    auto litAt = [&](std::int64_t t) {
        for (auto& [when, i] : lit)
            if (when == t) return i;
        return -2;
    };
    EXPECT_EQ(litAt(500), 0);
    EXPECT_EQ(litAt(1250), -1);
    EXPECT_EQ(litAt(1750), 1);
    EXPECT_EQ(litAt(3250), 2);
    EXPECT_EQ(litAt(4750), 3);
    EXPECT_EQ(litAt(5750), -1);
    // The press at 6100 falls on "→" lit again at 6000: it moves right.
    EXPECT_EQ(h.fm.座標x, 1);

    Harness g(operationMode::RemoteScan);
    g.tap(1200, 1);  // in the gap after "→": it lights "→" again, and does not pick
    g.tap(1500, 1);  // now lit: picks "→"
    g.closeAt(2000);
    g.modes.runRoutine();
    EXPECT_EQ(g.fm.座標x, 1);
    EXPECT_EQ(g.cues.log.count("Step:"), 1);
}

TEST(RemoteModes, PlacementMovesOffThePanelAndStaysInsideTheBoard) {
    Harness h(operationMode::TwoSwitchSequential);
    BoardPlacement p;
    p.mainWindow = {0, 0, 15000, 12000};
    p.clientWidth = 15000;
    p.clientHeight = 12000;
    p.panel = {1500, 3000, 1400, 1200};
    h.remoteView.rect = {-9000, 20000, 3000, 2000};
    h.frm.画面位置調整(p);
    // Pulled inside, then moved right in 1000-twip steps until clear of the panel.
    EXPECT_EQ(h.remoteView.rect.top, 0);
    EXPECT_EQ(h.remoteView.rect.left, 0);  // does not meet the panel at top 0..2000 vs 3000..4200
    h.remoteView.rect = {1000, 3500, 3000, 2000};
    h.frm.画面位置調整(p);
    EXPECT_EQ(h.remoteView.rect.left, 3000);
    // Pushed past the right edge: back to the left edge.
    p.panel = {12500, 3000, 2400, 1200};
    h.remoteView.rect = {12000, 3500, 3000, 2000};
    h.frm.画面位置調整(p);
    EXPECT_EQ(h.remoteView.rect.left, 0);
}

TEST(MouseMode, ClicksPickAndEndPanelEndsTheRoutine) {
    Harness h(operationMode::MouseDirect);
    h.rt.at(100, [&] { h.modes.panelClicked(7); });
    h.rt.at(200, [&] { h.modes.pictureClicked(u's', 4); });
    h.rt.at(300, [&] { h.modes.panelClicked(54); });  // 終
    h.rt.at(5000, [] {});
    h.modes.runRoutine();
    EXPECT_EQ(h.panels.picked, (QStringList{"あ", "s4", "終"}));
    EXPECT_EQ(h.cues.log.count("Select:"), 2);  // the picture click has no cue
    EXPECT_EQ(h.rt.nowMs(), 300);
}

// The quick menu changes OperationMode while the routine runs: the board and the
// remote must both act in the new mode from the next pick on.
TEST(RemoteModes, AModeChangedByThePanelsIsUsedAtOnce) {
    struct Case {
        int from, to;
        std::vector<std::pair<int, int>> taps;  // (time, switch)
        QStringList picked;
        int x, y;
    };
    const Case cases[] = {
        // Mode 2: step to "→" and take it; step to "決" and take 確, which switches to
        // mode 3: the cursor goes back to the corner. Mode 3 starts again on "→":
        // take it, step twice to "決" and take 確 again, and back to the corner.
        {operationMode::TwoSwitchSequential, operationMode::TwoSwitchManic, {{100, 2}, {300, 1}, {500, 2}, {700, 1}, {900, 1}, {1100, 2}, {1300, 2}, {1500, 1}}, {"確", "確"}, 0, 0},
        // Mode 3: take "→", step twice to "決" and take 確, which switches to mode 2:
        // the cursor stays on 確, and the next wait starts on "決", which takes 確 again.
        {operationMode::TwoSwitchManic, operationMode::TwoSwitchSequential, {{100, 1}, {300, 2}, {500, 2}, {700, 1}, {900, 1}}, {"確", "確"}, 1, 0},
    };
    for (const Case& c : cases) {
        Harness h(c.from);
        h.panels.then = [&](const QString& caption) {
            if (caption == QStringLiteral("確")) h.settings.OperationMode = c.to;
        };
        for (const auto& [t, sw] : c.taps) h.tap(t, sw);
        h.closeAt(c.taps.back().first + 500);
        h.modes.runRoutine();
        EXPECT_EQ(h.panels.picked, c.picked) << c.from << "->" << c.to;
        EXPECT_EQ(h.fm.座標x, c.x) << c.from << "->" << c.to;
        EXPECT_EQ(h.fm.座標y, c.y) << c.from << "->" << c.to;
    }
}

// While a panel's processing waits for a choice (the candidate window), clicks on
// panels and on their pictures alike are ignored.
TEST(MouseMode, PictureClicksWaitLikePanelClicksWhileAChoiceIsPending) {
    Harness h(operationMode::MouseDirect);
    h.panels.then = [&](const QString& caption) {
        if (caption != QStringLiteral("い")) return;
        h.rt.at(500, [] {});
        while (h.rt.nowMs() < 500) h.rt.yield();  // the chooser's wait
    };
    h.rt.at(100, [&] { h.modes.panelClicked(8); });  // い
    h.rt.at(200, [&] { h.modes.pictureClicked(u's', 1); });
    h.rt.at(300, [&] { h.modes.panelClicked(13); });
    h.rt.at(400, [&] { h.modes.pictureClicked(u'k', 2); });
    h.rt.at(600, [&] { h.modes.pictureClicked(u's', 1); });  // after the choice: taken
    h.rt.at(700, [&] { h.modes.panelClicked(54); });         // 終
    h.modes.runRoutine();
    EXPECT_EQ(h.panels.picked, (QStringList{"い", "s1", "終"}));
    EXPECT_TRUE(h.fm.PanelClickReady);
}

// Whatever the file holds, the scan steps: at least every 100 ms, and a doubled
// first step of the largest interval does not overflow into a stopped timer.
TEST(ScanInterval, ZeroNegativeAndLargestIntervalsStillScan) {
    const int kMax = std::numeric_limits<int>::max();
    struct Case {
        int interval;
        bool pause;
        int first, later;
    };
    const Case cases[] = {{0, false, 100, 100},           {-500, false, 100, 100},   {0, true, 200, 100},
                          {-500, true, 200, 100},         {kMax, false, kMax, kMax}, {kMax, true, kMax, kMax},
                          {1073741824, true, kMax, 1073741824}, {1500, true, 3000, 1500}};
    for (const Case& c : cases) {
        Harness h(operationMode::XYScan);
        h.settings.ScanInterval = c.interval;
        h.settings.PauseOnAxisChange = c.pause;
        h.modes.Sub_Timer2ReSet();
        EXPECT_EQ(h.fm.Timer2().interval(), c.first) << c.interval << " " << c.pause;
        EXPECT_TRUE(h.fm.Timer2().isEnabled());
        EXPECT_EQ(scanStepMs(h.settings), c.later) << c.interval;
        EXPECT_EQ(h.settings.ScanInterval, c.interval);  // the setting itself is kept
    }
    // The XY scan and the remote's light move with a stored 0 or -500.
    for (int interval : {0, -500}) {
        Harness xy(5);
        xy.settings.ScanInterval = interval;
        xy.closeAt(2000);
        xy.modes.runRoutine();
        EXPECT_GE(xy.cues.log.filter(QStringLiteral("Step:")).size(), 15) << interval;

        Harness remote(1);
        remote.settings.ScanInterval = interval;
        remote.closeAt(2000);
        remote.modes.runRoutine();
        EXPECT_GE(remote.cues.log.count(QStringLiteral("ListStep:")), 3) << interval;
    }
}

// The remote opens below the text line, and the placement, which only moves it
// sideways, keeps it there: the sentence stays readable and a click on the
// settings button reaches it, whatever panel the cursor is on.
TEST(RemoteModes, TheWindowNeverCoversTheTextLineOrTheSettingsButton) {
    auto overlaps = [](const TwipRect& a, const TwipRect& b) {
        return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
    };
    for (int output : {voiceOutput::InternalVoice, voiceOutput::KeyBord}) {  // the maximized board, and the normal-size one of the keyboard modes
        for (bool parked : {false, true}) {
            Harness h(operationMode::TwoSwitchSequential);
            h.settings.VoiceOutput = output;
            h.fm.画面設定();
            h.frm.load(h.fm.geometry().panels[0].rect, h.fm.geometry().panels[0].fontPt);
            EXPECT_EQ(h.remoteView.rect.left, 7755);
            EXPECT_EQ(h.remoteView.rect.top, 4320);
            if (parked) h.remoteView.rect = {-h.remoteView.rect.width - 100, -h.remoteView.rect.height - 100,
                                             h.remoteView.rect.width, h.remoteView.rect.height};
            const BoardGeometry& g = h.fm.geometry();
            // Every panel in turn, the window keeping its place from one wait to the next.
            for (int round = 0; round < 2; ++round) {
                for (int p = 0; p < 60; ++p) {
                    const BoardPlacement place = h.fm.placementFor(p);
                    h.frm.画面位置調整(place);
                    const TwipRect& w = h.remoteView.rect;
                    const auto at = [&](TwipRect r) {
                        r.left += place.mainWindow.left;
                        r.top += place.mainWindow.top;
                        return r;
                    };
                    EXPECT_FALSE(overlaps(w, at(g.text1))) << output << parked << " panel " << p << " top " << w.top;
                    EXPECT_FALSE(overlaps(w, at(g.command1))) << output << parked << " panel " << p;
                    EXPECT_LE(w.bottom(), place.mainWindow.top + place.clientHeight) << output << " panel " << p;
                }
            }
        }
    }
}

// Pacing options on the real routines: extra time on the first step, pausing
// after passes without a press, holding steps while speech goes on, and
// auditory scanning through the internal voice.
namespace {

struct StatusSink : SpeechStatusView {
    void setLabel1(const QString&) override {}
    void setLabel3(const QString&) override {}
};

// The internal voice, with a voice set holding a file for each board kana,
// recording what it plays and when.
struct Voice {
    Harness& h;
    // Every sound lasts soundMs, then the channel is free.
    struct TimedAudio : RecordingAudio {
        Runtime* rt = nullptr;
        std::int64_t soundMs = 120;
        std::int64_t endsAt = 0;
        std::vector<std::pair<std::int64_t, QString>> timeline;
        bool playWavFile(const QString& path) override {
            timeline.push_back({rt->nowMs(), QFileInfo(path).completeBaseName()});
            endsAt = rt->nowMs() + soundMs;
            return RecordingAudio::playWavFile(path);
        }
        bool isPlaying() override { return rt->nowMs() < endsAt; }
    } audio;
    MemoryClipboard clipboard;
    StatusSink status;
    std::unique_ptr<SpeechOutput> speech;
    std::unique_ptr<ScanVoice> voice;

    explicit Voice(Harness& harness) : h(harness) {
        audio.rt = &h.rt;
        for (const char* k : {"あ", "か", "さ", "た", "な", "は", "ま", "や", "ら", "い", "う", "え", "み", "ぎ"})
            h.dir.write(QStringLiteral("koe/zirvo/") + QString::fromUtf8(k) + ".wav", "RIFF");
        speech = std::make_unique<SpeechOutput>(h.rt, h.settings, h.text, audio, clipboard, status, h.dir.file("koe"));
        speech->音声ファイル検索();
        speech->Timer1().setEnabled(false);  // only the prompts speak here
        voice = std::make_unique<ScanVoice>(h.rt, h.settings, h.text, audio, *speech, clipboard);
        h.modes.pacing().setPrompts(voice.get());
        h.frm.pacing().setPrompts(voice.get());
    }
};

}  // namespace

TEST(Pacing, FirstStepExtraLengthensTheFirstStepOfEachScan) {
    {
        Harness h(operationMode::XYScan);
        h.settings.options.FirstStepExtra = 500;
        std::vector<std::int64_t> at;
        h.cues.onStep = [&](int) { at.push_back(h.rt.nowMs()); };
        h.tap(3100, 1);
        h.closeAt(7000);
        h.modes.runRoutine();
        // Columns at 1500, then every 1000; rows after the press at 3100: 1500 later, then 1000.
        ASSERT_GE(at.size(), 4u);
        EXPECT_EQ(std::vector<std::int64_t>(at.begin(), at.begin() + 4),
                  (std::vector<std::int64_t>{1500, 2500, 3100 + 1500, 3100 + 2500}));
    }
    {
        Harness h(operationMode::RemoteScan);
        h.settings.options.FirstStepExtra = 500;
        std::vector<std::pair<std::int64_t, int>> lit;
        for (int t : {1250, 1750, 2250, 2750}) h.rt.at(t, [&, t] { lit.push_back({t, h.remoteView.lit()}); });
        h.closeAt(3000);
        h.modes.runRoutine();
        // "→" lit 1500 ms, dark 500 ms, then "↓" lit the plain 1000 ms.
        EXPECT_EQ(lit, (std::vector<std::pair<std::int64_t, int>>{{1250, 0}, {1750, -1}, {2250, 1}, {2750, 1}}));
    }
}

TEST(Pacing, XYScanPausesAfterItsPassesAndAPressResumesFromTheTop) {
    Harness h(operationMode::XYScan);
    h.settings.options.ScanLoopsBeforePause = 2;
    h.fm.座標x = 3;
    std::vector<std::int64_t> at;
    h.cues.onStep = [&](int) { at.push_back(h.rt.nowMs()); };
    bool pausedAt25s = false;
    QString shownAt25s;
    h.rt.at(25000, [&] {
        pausedAt25s = h.view.scanPaused;
        shownAt25s = h.highlighted();
    });
    h.tap(30000, 1);  // only wakes the scan
    h.closeAt(32500);
    h.modes.runRoutine();
    // Two passes of ten columns, one a second; then nothing until the press.
    ASSERT_EQ(at.size(), 22u);
    EXPECT_EQ(at[19], 20000);
    EXPECT_EQ(at[20], 31000);
    EXPECT_EQ(at[21], 32000);
    EXPECT_TRUE(pausedAt25s);
    EXPECT_EQ(shownAt25s, "");  // no column lit while paused
    EXPECT_FALSE(h.view.scanPaused);
    // It starts again at the first column: its second step lights column 2.
    EXPECT_EQ(h.fm.座標x, 2);
    EXPECT_TRUE(h.panels.picked.isEmpty());
}

TEST(Pacing, TwoSplitAndRemoteScanPauseAndResume) {
    {
        Harness h(operationMode::TwoSplit);
        h.settings.options.ScanLoopsBeforePause = 1;
        std::vector<std::int64_t> at;
        h.cues.onStep = [&](int) { at.push_back(h.rt.nowMs()); };
        bool paused = false;
        h.rt.at(4000, [&] { paused = h.view.scanPaused; });
        h.tap(5000, 1);
        h.closeAt(6500);
        h.modes.runRoutine();
        // Both halves once (0 and 1000); paused at 2000; the press offers the top block again.
        EXPECT_EQ(at, (std::vector<std::int64_t>{0, 1000, 5000, 6000}));
        EXPECT_TRUE(paused);
        EXPECT_EQ(h.highlighted(), "28-59");
        EXPECT_TRUE(h.panels.picked.isEmpty());
    }
    {
        Harness h(operationMode::RemoteScan);
        h.settings.options.ScanLoopsBeforePause = 1;
        std::vector<std::pair<std::int64_t, int>> lit;
        for (int t : {4750, 6000, 7500, 8250}) h.rt.at(t, [&, t] { lit.push_back({t, h.remoteView.lit()}); });
        bool pausedAt7500 = false;
        h.rt.at(7500, [&] { pausedAt7500 = h.frm.paused(); });
        h.tap(8000, 2);  // wakes the scan on "→"
        h.tap(8500, 1);  // picks "→"
        h.closeAt(9000);
        h.modes.runRoutine();
        // Four buttons once each, then all dark until the press lights the first one.
        EXPECT_EQ(lit, (std::vector<std::pair<std::int64_t, int>>{{4750, 3}, {6000, -1}, {7500, -1}, {8250, 0}}));
        EXPECT_TRUE(pausedAt7500);
        EXPECT_EQ(h.fm.座標x, 1);
    }
}

TEST(Pacing, AuditoryScanningSpeaksEachLitItemAndTheStepWaitsForTheVoice) {
    {
        Harness h(operationMode::XYScan);
        Voice v(h);
        h.fm.座標x = 1;
        h.settings.options.AuditoryScanning = 1;
        h.settings.VoiceInterval = 250;
        h.closeAt(3500);
        h.modes.runRoutine();
        // Each column is named as it lights, in step with the highlight.
        EXPECT_EQ(v.audio.timeline, (std::vector<std::pair<std::int64_t, QString>>{
                                        {0, "あ"}, {1000, "か"}, {2000, "さ"}, {3000, "た"}}));
    }
    {
        // A prompt longer than the interval holds the step until it has been said.
        Harness h(operationMode::XYScan);
        Voice v(h);
        h.fm.座標x = 1;
        h.settings.options.AuditoryScanning = 1;
        h.settings.VoiceInterval = 1500;
        h.closeAt(5000);
        h.modes.runRoutine();
        EXPECT_EQ(v.audio.timeline, (std::vector<std::pair<std::int64_t, QString>>{
                                        {0, "あ"}, {1500, "か"}, {3000, "さ"}, {4500, "た"}}));
    }
    {
        // Level 1 leaves the remote buttons silent; level 2 names them, word by word
        // in the voice's segments, each cut by the next step.
        for (int level : {1, 2}) {
            Harness h(operationMode::RemoteScan);
            Voice v(h);
            h.settings.options.AuditoryScanning = level;
            h.settings.VoiceInterval = 200;
            h.closeAt(1600);
            h.modes.runRoutine();
            // "→" is "みぎ"; "↓" lights at 1500 as "した", whose "し" has no file in
            // this set: a silence, with "た" due only after the end.
            std::vector<std::pair<std::int64_t, QString>> expect;
            if (level == 2) expect = {{0, "み"}, {200, "ぎ"}};
            EXPECT_EQ(v.audio.timeline, expect) << "level " << level;
        }
    }
}

// The step's cue and the prompt share one channel: the prompt starts when the
// cue has ended, not in the same millisecond; a cue longer than kMaxCueWaitMs
// (500) is cut so that the prompt is not lost.
TEST(Pacing, TheAuditoryPromptFollowsTheStepCue) {
    const struct {
        std::int64_t cueMs;
        std::int64_t promptAfter;
    } cases[] = {{120, 120}, {300, 300}, {2000, 500}};
    for (const auto& c : cases) {
        Harness h(operationMode::XYScan);
        Voice v(h);
        v.audio.soundMs = c.cueMs;
        h.cues.onStep = [&](int) { v.audio.playWavFile(QStringLiteral("st4.wav")); };
        h.fm.座標x = 1;
        h.settings.options.AuditoryScanning = 1;
        h.settings.VoiceInterval = 250;
        h.closeAt(2900);
        h.modes.runRoutine();
        const std::int64_t d = c.promptAfter;
        EXPECT_EQ(v.audio.timeline, (std::vector<std::pair<std::int64_t, QString>>{
                                        {0, "あ"}, {1000, "st4"}, {1000 + d, "か"}, {2000, "st4"}, {2000 + d, "さ"}}))
            << "cue of " << c.cueMs << " ms";
    }
}

TEST(Pacing, PauseWhileSpeakingHoldsTheHighlight) {
    Harness h(operationMode::XYScan);
    Voice v(h);
    h.settings.options.PauseWhileSpeaking = 1;
    std::vector<std::int64_t> at;
    h.cues.onStep = [&](int) { at.push_back(h.rt.nowMs()); };
    h.rt.at(500, [&] { h.text.読上ファイル = "あ.wav"; });
    h.rt.at(3450, [&] { h.text.読上ファイル.clear(); });
    h.closeAt(5000);
    h.modes.runRoutine();
    EXPECT_EQ(at, (std::vector<std::int64_t>{3500, 4500}));

    // Off (the default), the voice does not hold it.
    Harness d(operationMode::XYScan);
    std::vector<std::int64_t> dat;
    d.cues.onStep = [&](int) { dat.push_back(d.rt.nowMs()); };
    d.rt.at(500, [&] { d.text.読上ファイル = "あ.wav"; });
    d.closeAt(2500);
    d.modes.runRoutine();
    EXPECT_EQ(dat, (std::vector<std::int64_t>{1000, 2000}));
}
