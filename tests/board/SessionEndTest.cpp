// SPDX-License-Identifier: GPL-3.0-or-later
// Ending the session without "終" (a signal, a lost display): wherever the
// routine waits, it ends and the main screen unloads as after "終".
#include "board/ScanModes.h"
#include "core/Modes.h"
#include "core/VirtualRuntime.h"
#include "switches/SwitchPolling.h"
#include "tests/fakes/RecordingCues.h"
#include "tests/fakes/RecordingMainScreenView.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>

using namespace vekora;
using namespace vekora::test;

namespace {

struct NullRemote : RemoteView {
    TwipRect rect{0, 0, 3000, 2000};
    void layout(const std::array<TwipRect, 4>&, double, double, int, const Rgb&, const Rgb&) override {}
    void setButtonCaption(int, const QString&) override {}
    void setButtonColor(int, const Rgb&) override {}
    void showWindow() override {}
    void hideWindow() override {}
    TwipRect windowRectTwips() const override { return rect; }
    void moveTo(double, double) override {}
};

struct NoPanels : PanelActions {
    QStringList picked;
    void 入力処理1(const QString& c) override { picked << c; }
    void undoStep() override {}
    void テキスト表示() override {}
    void clearTexts() override {}
    void ensureRemoteLoaded() override {}
};

// The unload's steps, in order, as duties and parts see them.
struct Journal : SessionDuties, MainScreenParts {
    QStringList steps;
    std::function<void()> duringEndRequest;
    bool acquireSingleInstance() override { return true; }
    void screenSaverOff() override {}
    void screenSaverOn() override { steps << "saverOn"; }
    int doubleClickTime() override { return 400; }
    void setDoubleClickTime(int ms) override { steps << QStringLiteral("dblclick=%1").arg(ms); }
    void startTextToSpeech() override {}
    void endTextToSpeech() override {
        steps << "ttsEnd";
        if (duringEndRequest) duringEndRequest();
    }
    void endProcessNow() override {}
    void closeSubWindows() override { steps << "closeFRM+f2"; }
    void SaveDictionary() override { steps << "dictSave"; }
    void MidiClose() override { steps << "midiClose"; }
    // The load's steps are not what these tests look at.
    void MidiOpen() override {}
    void loadSubWindows(bool) override {}
    void makeSubWindowsTopmost() override {}
    void ソフトボード画面設定() override {}
    void ソフトボード画面設定2() override {}
    void ソフトボード画面設定3() override {}
    void LoadDictionary() override {}
    void 音声ファイル検索() override {}
    std::function<void()> closing;
    void boardClosing() override {
        if (closing) closing();
    }
};

const QStringList kUnloadSteps{"dblclick=400", "ttsEnd", "closeFRM+f2", "saverOn", "dictSave", "midiClose"};

struct Board {
    TempDir dir;
    VirtualRuntime rt;
    Settings settings;
    RecordingCues cues;
    SettingsFile file{dir.path(), dir.file("sys/sysfile.ini"), {}};
    SwitchPolling switches{rt, settings, cues, nullptr};
    TextState text;
    RecordingMainScreenView view;
    Journal journal;
    QString next;
    MainScreen fm{rt, settings, file, cues, switches, text, view, journal, journal, next};
    NullRemote remoteView;
    RemoteControl frm{rt, settings, cues, switches, remoteView};
    NoPanels panels;
    ScanModes modes{fm, frm, switches, cues, panels};

    // Settings on disk, as the load reads them: mouse buttons as switches, rudora as the voice.
    explicit Board(int mode) {
        Settings s;
        s.OperationMode = mode;
        s.UseJoystickSwitch = false;
        s.VoiceOutput = voiceOutput::TextToSpeech;
        EXPECT_EQ(QString(), SettingsFile(dir.path(), dir.file("sys/sysfile.ini"), {}).save(s));
        // As the program wires it: the board's closing also closes the remote control's wait.
        journal.closing = [this] { frm.endWait(); };
        frm.load(TwipRect{0, 0, 1200, 1200}, 12);
        rt.setTimeLimit(600000);
    }
};

}  // namespace

class EndInEveryMode : public ::testing::TestWithParam<int> {};

TEST_P(EndInEveryMode, EndsTheRoutineWhereverItWaitsAndUnloadsAsTheEndPanelDoes) {
    Board b(GetParam());
    ASSERT_TRUE(b.fm.load());
    b.journal.steps.clear();
    b.rt.at(2500, [&] { b.fm.requestEnd(); });
    b.modes.MainCont();
    // At once, not at the next scan step or press.
    EXPECT_EQ(b.rt.nowMs(), 2500 + 300);  // and the unload's own pause
    EXPECT_EQ(b.journal.steps, kUnloadSteps);
    EXPECT_EQ(b.next, "end");
    EXPECT_TRUE(b.panels.picked.isEmpty());
    EXPECT_TRUE(QFile::exists(b.dir.file("sys/sysfile.ini")));
}

// 1-3 wait in the remote control, 4 for a gesture, 5 and 7 in their scans, 6 for a click.
INSTANTIATE_TEST_SUITE_P(Modes, EndInEveryMode, ::testing::Range(1, 8));

TEST(EndRequest, HoldsThroughAReloadFromInsideTheRoutine) {
    // The quick menu closes and reopens the main screen inside the routine; an end
    // asked for in between must not be forgotten by the reload.
    Board b(6);
    ASSERT_TRUE(b.fm.load());
    b.fm.unload();
    b.fm.requestEnd();
    ASSERT_TRUE(b.fm.load());
    EXPECT_TRUE(b.fm.me_r);
    EXPECT_EQ(b.next, "end");
    b.journal.steps.clear();
    b.modes.MainCont();
    EXPECT_EQ(b.journal.steps, kUnloadSteps);
}

TEST(LostDisplay, SavesWithoutWindowOrYieldAndOnlyWhileTheScreenIsOpen) {
    Board b(5);
    EXPECT_FALSE(b.fm.isOpen());
    b.fm.unloadWithoutDisplay();  // nothing is open: nothing to save
    EXPECT_TRUE(b.journal.steps.isEmpty());

    ASSERT_TRUE(b.fm.load());
    QFile::remove(b.dir.file("sys/sysfile.ini"));
    const auto yields = b.rt.yields();
    const auto slept = b.rt.sleptMs();
    b.journal.steps.clear();
    b.fm.unloadWithoutDisplay();
    EXPECT_EQ(b.journal.steps, (QStringList{"saverOn", "dictSave", "midiClose"}));
    EXPECT_TRUE(QFile::exists(b.dir.file("sys/sysfile.ini")));
    EXPECT_EQ(b.rt.yields(), yields);
    EXPECT_EQ(b.rt.sleptMs(), slept);
    b.fm.unloadWithoutDisplay();  // once
    EXPECT_EQ(b.journal.steps.size(), 3);
}

TEST(LostDisplay, DuringTheUnloadsEndRequestStillSaves) {
    // The end request yields while rudora takes it; the display may go then, and
    // the process ends before the unload reaches its saves.
    Board b(5);
    ASSERT_TRUE(b.fm.load());
    b.journal.steps.clear();
    b.journal.duringEndRequest = [&] { b.fm.unloadWithoutDisplay(); };
    b.fm.unload();
    ASSERT_GE(b.journal.steps.size(), 3);
    EXPECT_EQ(b.journal.steps.mid(0, 5), (QStringList{"dblclick=400", "ttsEnd", "saverOn", "dictSave", "midiClose"}));
}
