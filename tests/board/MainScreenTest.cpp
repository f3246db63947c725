// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/MainScreen.h"
#include "core/Modes.h"
#include "core/VirtualRuntime.h"
#include "switches/SwitchPolling.h"
#include "tests/fakes/RecordingCues.h"
#include "tests/fakes/RecordingMainScreenView.h"
#include "tests/fakes/TempDir.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <set>

using namespace vekora;
using namespace vekora::test;

namespace {

// Records the load and unload steps of duties and parts in one list.
struct Journal : SessionDuties, MainScreenParts {
    // Duties and parts log into this one list, so the tests can check their relative order.
    QStringList steps;
    void boardClosing() override {}
    // When set, acquireSingleInstance reports failure, as a second running copy would.
    bool secondInstance = false;
    // Stands for the system double-click time: load records "dblclick=1" and unload puts back the
    // 400 read here.
    int dblClick = 400;
    bool acquireSingleInstance() override {
        steps << "instance";
        return !secondInstance;
    }
    void screenSaverOff() override { steps << "saverOff"; }
    void screenSaverOn() override { steps << "saverOn"; }
    int doubleClickTime() override { return dblClick; }
    void setDoubleClickTime(int ms) override { steps << QStringLiteral("dblclick=%1").arg(ms); dblClick = ms; }
    void startTextToSpeech() override { steps << "ttsStart"; }
    void endTextToSpeech() override { steps << "ttsEnd"; }
    // Only records the step; the test process goes on running.
    void endProcessNow() override { steps << "exit"; }
    void MidiOpen() override { steps << "midiOpen"; }
    void MidiClose() override { steps << "midiClose"; }
    // Records which of the two ways the sub-windows were loaded, offscreen for keyboard modes.
    void loadSubWindows(bool kb) override { steps << (kb ? "subWindowsOffscreen" : "subWindowsLoaded"); }
    void closeSubWindows() override { steps << "closeFRM+f2"; }
    void makeSubWindowsTopmost() override { steps << "topmost"; }
    void ソフトボード画面設定() override { steps << "soft1"; }
    void ソフトボード画面設定2() override { steps << "soft2"; }
    void ソフトボード画面設定3() override { steps << "soft3"; }
    // The board is shown and painted before the slow reads begin.
    const RecordingMainScreenView* view = nullptr;
    // True only when the last call the view received was "paint".
    bool painted() const { return view && !view->calls.isEmpty() && view->calls.back() == "paint"; }
    // Logs a distinct, readable step if the dictionary is read before the board was painted, so an
    // order check names what went wrong.
    void LoadDictionary() override { steps << (painted() ? "dictLoad" : "dictLoad before the board was painted"); }
    void SaveDictionary() override { steps << "dictSave"; }
    void 音声ファイル検索() override { steps << "voiceFiles"; }
};

// Member order matters: dir comes before file, rt before switches, and fm is last because it takes
// references to everything above; journal serves as both duties and parts.
struct Fixture {
    TempDir dir;
    VirtualRuntime rt;
    Settings settings;
    RecordingCues cues;
    // Loads and saves through the temporary directory and plays the settings jingle cue when it
    // reports.
    SettingsFile file{dir.path(), dir.file("sys/sysfile.ini"), [this] { cues.SettingsJingle(); }};
    SwitchPolling switches{rt, settings, cues, nullptr};
    TextState text;
    RecordingMainScreenView view;
    Journal journal;
    QString next = QStringLiteral("main");
    MainScreen fm{rt, settings, file, cues, switches, text, view, journal, journal, next};
    Fixture() { journal.view = &view; }

    // Writes through a separate SettingsFile with no callback, so the fixture's cues stay empty;
    // save must return an empty string.
    void writeSettings(const Settings& s) { ASSERT_EQ(QString(), SettingsFile(dir.path(), dir.file("sys/sysfile.ini"), {}).save(s)); }
};

}  // namespace

TEST(MainScreen, LoadAndUnloadRunInOrder) {
    Fixture f;
    Settings s;
    s.VoiceOutput = voiceOutput::TextToSpeech;
    f.writeSettings(s);
    f.text.入力文章 = "あ";
    f.text.HistoryIndex = 42;
    ASSERT_TRUE(f.fm.load());
    EXPECT_EQ(f.next, "end");
    EXPECT_EQ(f.journal.steps, (QStringList{"instance", "saverOff", "midiOpen", "dblclick=1", "subWindowsLoaded", "topmost",
                                            "ttsStart", "dictLoad", "voiceFiles"}));
    // Load seeds the runtime once; a refused second instance leaves the count at zero.
    EXPECT_EQ(f.rt.seeds(), 1);
    EXPECT_EQ(f.text.入力文章, "");
    EXPECT_EQ(f.text.HistoryIndex, 0);
    EXPECT_TRUE(f.view.visible);
    EXPECT_EQ(f.cues.log, QStringList{"Stage:"});

    f.journal.steps.clear();
    const auto before = f.rt.sleptMs();
    f.fm.unload();
    EXPECT_EQ(f.journal.steps, (QStringList{"dblclick=400", "ttsEnd", "closeFRM+f2", "saverOn", "dictSave", "midiClose"}));
    // The 300 ms are counted as slept time, not run as yielded virtual time.
    EXPECT_EQ(f.rt.sleptMs() - before, 300);  // the pause at unload does not yield
    EXPECT_FALSE(f.view.visible);
    EXPECT_TRUE(QFile::exists(f.dir.file("sys/sysfile.ini")));
}

// The settings screen run on its own may save while the board runs; the board's
// close keeps the carer's settings unless the board changed its own meanwhile, and
// still rewrites a file it found damaged.
TEST(MainScreen, SettingsSavedElsewhereWhileTheBoardRanAreKeptUnlessTheBoardChangedItsOwn) {
    // Each pass writes a carer's settings to the file after load: left unchanged, the board keeps
    // them; if the board changed a setting, its whole set is written, so the carer's ScanInterval
    // returns to the default.
    enum class Board { ChangesNothing, ChangesItsOwn };
    for (const Board board : {Board::ChangesNothing, Board::ChangesItsOwn}) {
        Fixture f;
        f.writeSettings(Settings{});
        ASSERT_TRUE(f.fm.load());
        Settings carers;
        carers.ScanInterval = 1750;
        carers.options.DwellTime = 800;
        f.writeSettings(carers);
        if (board == Board::ChangesItsOwn) f.settings.OperationMode = operationMode::MouseDirect;
        f.fm.unload();
        Settings read;
        SettingsFile(f.dir.path(), f.dir.file("sys/sysfile.ini"), {}).load(read);
        if (board == Board::ChangesNothing) {
            EXPECT_EQ(read, carers);
        } else {
            EXPECT_EQ(read.OperationMode, operationMode::MouseDirect);
            EXPECT_EQ(read.ScanInterval, Settings{}.ScanInterval);
        }
    }

    Fixture f;
    // Load still succeeds on an unreadable file, and unload rewrites it in full from the board's
    // settings.
    ASSERT_TRUE(f.dir.write("sys/sysfile.ini", "damaged\r\n"));
    ASSERT_TRUE(f.fm.load());
    f.fm.unload();
    EXPECT_EQ(f.dir.read("sys/sysfile.ini"), formatSettings(f.settings));
}

TEST(MainScreen, KeyboardModesUseTheSoftBoardStepsAndTheKeyboardLayout) {
    Fixture f;
    Settings s;
    s.VoiceOutput = voiceOutput::KeyBord;
    s.DoubleClickControl = false;
    f.writeSettings(s);
    ASSERT_TRUE(f.fm.load());
    // With double-click control off there is no double-click step, and keyboard voice output
    // starts no speech.
    EXPECT_EQ(f.journal.steps, (QStringList{"instance", "saverOff", "midiOpen", "subWindowsOffscreen", "soft1", "topmost",
                                            "soft2", "dictLoad", "voiceFiles"}));
    EXPECT_FALSE(f.view.maximized);
    // The keyboard layout puts "Ent" on the first panel and leaves panel 18 blank, with font size
    // 9.
    EXPECT_EQ(f.view.captions[0], "Ent");
    EXPECT_EQ(f.view.captions[18], "");
    EXPECT_EQ(f.view.fonts[18], 9);
    f.journal.steps.clear();
    f.fm.unload();
    EXPECT_EQ(f.journal.steps, (QStringList{"soft3", "closeFRM+f2", "saverOn", "dictSave", "midiClose"}));
}

TEST(MainScreen, SecondInstanceEndsBeforeAnyOtherDuty) {
    Fixture f;
    f.journal.secondInstance = true;
    EXPECT_FALSE(f.fm.load());
    // Ends straight after the instance check: no seeding, no other duty, and no settings file is
    // written.
    EXPECT_EQ(f.journal.steps, (QStringList{"instance", "exit"}));
    EXPECT_EQ(f.rt.seeds(), 0);
    EXPECT_FALSE(QFile::exists(f.dir.file("sys/sysfile.ini")));
}

TEST(MainScreen, BoardBuildShowsStandardLayoutMaximizedAndResetsTheHighlight) {
    Fixture f;
    ASSERT_TRUE(f.fm.load());
    EXPECT_TRUE(f.view.maximized);
    EXPECT_EQ(f.view.captions[0], "♪");
    EXPECT_EQ(f.view.captions[59], "ろ");
    EXPECT_EQ(f.view.background, (Rgb{170, 170, 200}));
    for (int i = 0; i < 60; ++i) EXPECT_EQ(f.view.colors[i], (Rgb{255, 255, 255})) << i;
    EXPECT_TRUE(f.view.sPictures[3].has_value());
    EXPECT_FALSE(f.view.kPictures[0].has_value());
    f.fm.座標x = 4;
    f.fm.座標y = 2;
    // Rebuilding the board resets the highlight coordinates to zero.
    f.fm.画面設定();
    EXPECT_EQ(f.fm.座標x, 0);
    EXPECT_EQ(f.fm.座標y, 0);
    // The builder leaves the window hidden; it showed it once so the client area has its size.
    EXPECT_EQ(f.view.calls.mid(f.view.calls.size() - 3), (QStringList{"maximized", "show", "hide"}));
}

TEST(MainScreen, OpeningWithoutLogoFlashesDateAndTime) {
    Fixture f;
    f.writeSettings(Settings{});
    f.rt.setDateTime(QDateTime(QDate(2026, 3, 14), QTime(9, 5)));
    ASSERT_TRUE(f.fm.load());
    ASSERT_GE(f.view.textLineHistory.size(), 2);
    // The second-to-last text shown is the date and time, with the hour unpadded and the minutes
    // padded to two digits; the line is then cleared.
    EXPECT_EQ(f.view.textLineHistory[f.view.textLineHistory.size() - 2], QStringLiteral("2026年3月14日　9時05分"));
    EXPECT_EQ(f.view.textLine, "");
    EXPECT_FALSE(f.fm.Timer3().isEnabled());
}

// A fresh installation (no settings file yet) scans with one switch and takes no
// clicks: the text line says how the carer opens the settings, until the first
// text replaces it. The next start, with the file saved, says nothing.
TEST(MainScreen, AFirstStartSaysOnTheTextLineHowToOpenTheSettings) {
    Fixture f;
    ASSERT_TRUE(f.fm.load());
    EXPECT_EQ(f.view.textLine, MainScreen::firstStartHint());
    EXPECT_TRUE(f.view.textLine.contains(QStringLiteral("vekora-settings")));
    // With me_r set, unload writes the settings file, so the second load finds it and the hint
    // does not appear.
    f.fm.me_r = true;
    f.fm.unload();
    ASSERT_TRUE(QFileInfo::exists(f.dir.file("sys/sysfile.ini")));
    ASSERT_TRUE(f.fm.load());
    EXPECT_EQ(f.view.textLine, "");
}

TEST(MainScreen, LogoRunsThirtyFiveFramesOrEndsOnAPress) {
    {
        Fixture f;
        Settings s;
        s.ShowLogo = true;
        f.writeSettings(s);
        const auto t0 = f.rt.nowMs();
        ASSERT_TRUE(f.fm.load());
        // 35 frames of 100 ms, and the end at the next tick.
        EXPECT_EQ(f.rt.nowMs() - t0, 3600);
        for (int i = 0; i < 60; ++i) EXPECT_EQ(f.view.colors[i], (Rgb{255, 255, 255}));
    }
    {
        Fixture f;
        Settings s;
        s.ShowLogo = true;
        s.UseJoystickSwitch = false;
        f.writeSettings(s);
        // The right button ends the opening on the tick it is seen, and the stage cue still plays.
        f.rt.at(1250, [&] { f.switches.RightButtonDown = true; });
        ASSERT_TRUE(f.fm.load());
        EXPECT_EQ(f.rt.nowMs(), 1250);
        EXPECT_EQ(f.cues.log.last(), "Stage:");
    }
    {
        // The settings button during the opening ends it and asks for the settings screen.
        Fixture f;
        Settings s;
        s.ShowLogo = true;
        f.writeSettings(s);
        f.rt.at(500, [&] { f.fm.settingsButton(); });
        ASSERT_TRUE(f.fm.load());
        EXPECT_EQ(f.rt.nowMs(), 500);
        EXPECT_TRUE(f.fm.me_r);
        EXPECT_EQ(f.next, "menu");
    }
}

TEST(MainScreen, LogoPaintsFullAndHalfCells) {
    Fixture f;
    Settings s;
    s.ShowLogo = true;
    f.writeSettings(s);
    std::set<std::array<int, 3>> seen;
    // Sample the board every frame.
    for (int t = 150; t < 3600; t += 100)
        f.rt.at(t, [&] {
            for (const Rgb& c : f.view.colors) seen.insert(c);
        });
    ASSERT_TRUE(f.fm.load());
    EXPECT_TRUE(seen.count(Rgb{100, 100, 250}));                         // highlight
    // Half cells average white and the highlight per channel with integer division: 177, 177, 252.
    EXPECT_TRUE(seen.count(Rgb{(255 + 100) / 2, (255 + 100) / 2, (255 + 250) / 2}));  // half
}
