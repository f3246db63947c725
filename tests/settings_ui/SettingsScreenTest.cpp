// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ShiftJis.h"
#include "core/Modes.h"
#include "settings_ui/SettingsConversions.h"
#include "settings_ui/SettingsScreen.h"
#include "tests/fakes/FakeLoginStart.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>

#include "tests/fakes/QtPrinters.h"

using namespace vekora;
using vekora::test::FakeLoginStart;
using vekora::test::TempDir;

namespace {

// Shorthand for the Shift-JIS bytes the setdata.txt files are written in.
QByteArray sjis(const QString& s) { return toShiftJis(s).bytes; }

// A record the first test checks field by field against the screen state. The same record is
// reused as a known file content for the byte-equality and Cancel tests.
Settings storedSettings() {
    Settings s;
    s.OperationMode = operationMode::TwoSwitchManic;
    s.ScanInterval = 1500;
    s.VoiceSet = QStringLiteral("women");
    s.VoiceInterval = 180;
    s.color(4) = {1, 2, 3};
    s.color(12) = {0, 128, 255};
    s.LayoutChoice = 1;
    s.UserLayout = QStringLiteral("♪s1s2s3s4k1確あいうえお空かきくけこ戻さしすせそ漢たちつてと　なにぬねの"
                                  "　はひふへほ　まみむめもやゆよわをん終らりるれろ");
    s.ActiveLayout = s.UserLayout;
    s.UseJoystickSwitch = false;
    s.SystemWaitSeconds = 0.25;
    s.ShutdownOnExit = true;
    s.ClipboardCopy = true;
    s.AppendAppCode = false;
    s.BackgroundProcessing = false;
    s.FeedbackSound = feedbackSound::ReadAloud;
    s.PauseOnAxisChange = true;
    s.CandidateLimit = 12;
    s.DictionaryPriority = dictionaryPriority::SystemFirst;
    s.ShowLogo = true;
    s.VoiceOutput = voiceOutput::Clipboard;
    s.QuickKeywords = {QStringLiteral("おはよう"), QString(), QStringLiteral("ありがとう"), QStringLiteral("k4"),
                       QStringLiteral("またね")};
    s.WordLog = false;
    s.DoubleClickControl = false;
    return s;
}

// The recordings are tried through the dialog; here every one would play.
struct EveryWavPlays final : PhraseCheck {
    bool playable(const QByteArray&) const override { return true; }
};

// A program folder with two voice sets and a settings file.
class SettingsScreenTest : public testing::Test {
protected:
    SettingsScreenTest()
        : file(app.path(), app.file("sys/sysfile.ini"), [this] { ++jingles; }),
          screen(settings, file, AppPaths(app.path()), login, phraseCheck) {
        app.write("koe/men/setdata.txt", sjis(QStringLiteral("m\r\nおとこのこえ\r\n220\r\n")));
        app.write("koe/women/setdata.txt", sjis(QStringLiteral("w\r\nおんなのこえ\r\n180\r\n")));
    }
    // save returns an error string, and an empty one means success, so a failed save stops the
    // test.
    void store(const Settings& s) { ASSERT_EQ(QString(), file.save(s)); }
    QByteArray fileBytes() const { return app.read("sys/sysfile.ini"); }
    Settings reread() const {
        Settings s;
        parseSettings(fileBytes(), s);
        return s;
    }

    TempDir app;
    int jingles = 0;
    FakeLoginStart login;
    Settings settings;
    SettingsFile file;
    EveryWavPlays phraseCheck;
    SettingsScreen screen;
};

TEST_F(SettingsScreenTest, OpensWithEveryControlFilledFromTheFileNotFromMemory) {
    store(storedSettings());
    settings.ScanInterval = 9999;  // unsaved in-memory value: the screen must not show it
    // load rereads the file, so the 9999 in memory is overwritten rather than shown.
    screen.load();
    const SettingsScreenState& st = screen.state;

    // Text1[0] is the voice interval and Text1[1] the scan interval.
    EXPECT_EQ(st.Text1[0], "180");
    EXPECT_EQ(st.Text1[1], "1500");
    EXPECT_EQ(st.Option1, 2);
    EXPECT_TRUE(st.Check1);  // joystick off: the mouse is the switch
    EXPECT_FALSE(st.Check7);
    EXPECT_EQ(st.Option5, 1);
    EXPECT_EQ(st.List1, QStringList({QStringLiteral("おとこのこえ"), QStringLiteral("おんなのこえ")}));
    // Sets are listed by folder, men then women, so the stored women is row 1.
    EXPECT_EQ(st.List1Index, 1);
    EXPECT_EQ((st.Check3), (std::array<bool, 3>{true, false, false}));
    // Colours are packed as r + 256·g + 65536·b. Label6[k] holds color(k+1), so color(4) = (1,2,3)
    // lands in Label6[3].
    EXPECT_EQ(st.Label6[0], 170 + 256 * 170 + 65536 * 200);
    EXPECT_EQ(st.Label6[3], 1 + 256 * 2 + 65536 * 3);
    EXPECT_EQ(st.Label6[11], 0 + 256 * 128 + 65536 * 255);
    EXPECT_EQ(st.Option2, 1);
    EXPECT_EQ(st.Text3, userLayoutToText(storedSettings().UserLayout));
    EXPECT_TRUE(st.Check2);
    EXPECT_TRUE(st.Check4);
    EXPECT_TRUE(st.Check5);
    EXPECT_FALSE(st.Check6);
    EXPECT_EQ(st.Text4, "0.25");
    EXPECT_EQ(st.Option4, 1);
    EXPECT_EQ(st.Text5, "12");
    EXPECT_EQ(st.Option3, 2);
    EXPECT_EQ(st.Text6[0], QStringLiteral("おはよう"));
    EXPECT_EQ(st.Text6[4], QStringLiteral("またね"));
    // The state keeps CR line ends; the dialog shows the same texts with LF.
    EXPECT_EQ(st.Label10, QStringLiteral("「２スイッチ　シーケンシャル」と同様の操作が行えます。\r"
                                         "ただし、こちらは文字入力の際にカーソル位置がリセットされます。\r\r\r"));
    EXPECT_FALSE(st.Option5Enabled[3]);
    EXPECT_FALSE(st.Option5Enabled[4]);
    EXPECT_TRUE(st.Option5Enabled[2]);
    EXPECT_EQ(st.ShownFrame, 1);
    EXPECT_EQ(jingles, 0);
    // Loading copied the file into memory, and no jingle played because the file exists.
    EXPECT_EQ(settings, storedSettings());
}

TEST_F(SettingsScreenTest, OkWithoutChangesWritesBackEveryFieldUnchanged) {
    store(storedSettings());
    const QByteArray before = fileBytes();
    screen.load();
    EXPECT_EQ(screen.ok(), "main");
    // Converting every field to the controls and back must give the file byte for byte.
    EXPECT_EQ(fileBytes(), before);
}

TEST_F(SettingsScreenTest, EachButtonSetsNextScreenAndOnlyOkWritesTheFile) {
    struct Case {
        const char* button;
        const char* next;
        bool writes;
    };
    // Each row names a button, the screen it returns, and whether it writes the file. The same two
    // edits are made before each.
    for (const Case& c : {Case{"ok", "main", true}, Case{"cancel", "main", false}, Case{"end", "end", false}}) {
        SCOPED_TRACE(c.button);
        store(Settings{});
        const QByteArray before = fileBytes();
        screen.load();
        screen.state.Text1[1] = QStringLiteral("777");
        screen.state.Check2 = true;
        const QString next = QString::fromLatin1(c.button) == "ok"       ? screen.ok()
                             : QString::fromLatin1(c.button) == "cancel" ? screen.cancel()
                                                                         : screen.endNow();
        EXPECT_EQ(next, c.next);
        if (c.writes) {
            EXPECT_EQ(reread().ScanInterval, 777);
            EXPECT_TRUE(reread().ShutdownOnExit);
        } else {
            EXPECT_EQ(fileBytes(), before);
        }
    }
}

// Start at login lives with the desktop session: the screen shows it, and only ＯＫ
// changes it, and only when it was changed.
TEST_F(SettingsScreenTest, StartAtLoginIsShownAndOnlyOkChangesIt) {
    store(storedSettings());
    login.on = true;
    screen.load();
    EXPECT_TRUE(screen.state.CheckLogin);
    screen.ok();
    // The flag is unchanged, so no change is recorded.
    EXPECT_TRUE(login.changes.empty());  // unchanged: nothing rewritten

    screen.load();
    screen.state.CheckLogin = false;
    screen.cancel();
    EXPECT_TRUE(login.changes.empty());
    EXPECT_TRUE(login.on);

    screen.load();
    screen.state.CheckLogin = false;
    EXPECT_EQ(screen.ok(), "main");
    // Only a real change at ＯＫ is passed on, once, with the new value.
    EXPECT_EQ(login.changes, std::vector<bool>{false});
    EXPECT_FALSE(login.on);

    login.failure = QStringLiteral("read-only folder");  // reported; the settings are saved all the same
    screen.load();
    screen.state.CheckLogin = true;
    screen.state.Text1[1] = QStringLiteral("700");
    EXPECT_EQ(screen.ok(), "main");
    // The failure leaves the login flag as it was, yet the scan interval is still saved.
    EXPECT_FALSE(login.on);
    EXPECT_EQ(reread().ScanInterval, 700);
}

TEST_F(SettingsScreenTest, NumberBoxesAreRewrittenAsTheirReadingWhenLeft) {
    store(Settings{});
    screen.load();
    screen.state.Text1[0] = QStringLiteral("2 5 0");
    screen.state.Text1[1] = QStringLiteral("fast");
    screen.state.Text5 = QStringLiteral("1,000");
    screen.numberBoxLeft();
    EXPECT_EQ(screen.state.Text1[0], "250");
    // Text with no digits reads as 0. "1,000" stops at the comma, giving 1.
    EXPECT_EQ(screen.state.Text1[1], "0");
    EXPECT_EQ(screen.state.Text5, "1");

    // The box keeps the fraction; the field is rounded halves to even.
    screen.state.Text1[0] = QStringLiteral("2.5");
    screen.state.Text1[1] = QStringLiteral("3.5");
    screen.state.Text4 = QStringLiteral("0 . 5");
    screen.numberBoxLeft();
    EXPECT_EQ(screen.state.Text1[0], "2.5");
    screen.ok();
    const Settings s = reread();
    // Halves round to even: 2.5 becomes 2 and 3.5 becomes 4. CandidateLimit keeps the 1 from the
    // first pass.
    EXPECT_EQ(s.VoiceInterval, 2);
    EXPECT_EQ(s.ScanInterval, 4);
    EXPECT_EQ(s.CandidateLimit, 1);
    EXPECT_DOUBLE_EQ(s.SystemWaitSeconds, 0.5);
}

TEST_F(SettingsScreenTest, OutputModeEnablesOnlyItsOwnVoiceControls) {
    store(Settings{});
    screen.load();
    struct Case {
        int mode;
        bool list, background, clipboardBoxes;
    };
    // In mode 0 only the voice list and the background box are on. Mode 1 turns on only the two
    // clipboard boxes, and mode 2 none of them.
    for (const Case& c : {Case{0, true, true, false}, Case{1, false, false, true}, Case{2, false, false, false}}) {
        SCOPED_TRACE(c.mode);
        screen.option5Click(c.mode);
        EXPECT_EQ(screen.state.List1Enabled, c.list);
        EXPECT_EQ(screen.state.Check3Enabled[2], c.background);
        EXPECT_EQ(screen.state.Check3Enabled[0], c.clipboardBoxes);
        EXPECT_EQ(screen.state.Check3Enabled[1], c.clipboardBoxes);
    }
    // The keyboard modes cannot be picked here.
    screen.option5Click(3);
    EXPECT_EQ(screen.state.Option5, 2);
}

TEST_F(SettingsScreenTest, AStoredKeyboardModeShowsDisabledAndIsKept) {
    // Modes 3 and 4 are the keyboard outputs. They load selected but disabled, and ＯＫ writes them
    // back unchanged.
    for (int mode : {3, 4}) {
        SCOPED_TRACE(mode);
        Settings s;
        s.VoiceOutput = mode;
        store(s);
        screen.load();
        EXPECT_EQ(screen.state.Option5, mode);
        EXPECT_FALSE(screen.state.Option5Enabled[static_cast<size_t>(mode)]);
        EXPECT_FALSE(screen.state.List1Enabled);
        EXPECT_FALSE(screen.state.Check3Enabled[0]);
        EXPECT_FALSE(screen.state.Check3Enabled[2]);
        screen.ok();
        EXPECT_EQ(reread().VoiceOutput, mode);
    }
}

TEST_F(SettingsScreenTest, RedPresetThenOkStoresThePresetColours) {
    store(Settings{});
    screen.load();
    screen.presetClick(3);  // 赤系
    screen.ok();
    const Settings s = reread();
    EXPECT_EQ(s.color(4), (Rgb{250, 250, 250}));
    EXPECT_EQ(s.color(8), (Rgb{250, 0, 0}));
    EXPECT_EQ(s.color(1), (Rgb{200, 0, 0}));
    // The whole colour array equals preset 3, not only the sampled slots.
    EXPECT_EQ(s.ScreenColors, ColourPresets[3]);
}

TEST_F(SettingsScreenTest, BluePresetThenCancelKeepsTheStoredColours) {
    store(storedSettings());
    const QByteArray before = fileBytes();
    screen.load();
    screen.presetClick(1);  // 青系
    EXPECT_EQ(unpackColour(screen.state.Label6[0]), (Rgb{0, 0, 0}));
    EXPECT_EQ(screen.cancel(), "main");
    EXPECT_EQ(fileBytes(), before);
    // The next main screen reads the file again and gets the stored colours.
    Settings next;
    file.load(next);
    EXPECT_EQ(next.ScreenColors, storedSettings().ScreenColors);
}

TEST_F(SettingsScreenTest, PresetsKeepTheCandidateColoursEqualToTheRemoteOnes) {
    for (const auto& preset : ColourPresets)
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(preset[4 + i], preset[8 + i]);
    EXPECT_EQ(ColourPresets[0], Settings{}.ScreenColors);
}

TEST_F(SettingsScreenTest, APickedColourReachesTheFileOnlyThroughOk) {
    store(Settings{});
    screen.load();
    // Swatch 5 is color(6) and swatch 0 is color(1). A pick changes only the screen state, so
    // memory keeps the defaults shown below.
    screen.swatchChosen(5, {255, 255, 255});
    screen.swatchChosen(0, {12, 34, 56});
    EXPECT_EQ(settings.color(6), (Rgb{255, 255, 255}));  // the default: memory is untouched so far
    EXPECT_EQ(settings.color(1), (Rgb{170, 170, 200}));
    screen.ok();
    EXPECT_EQ(reread().color(6), (Rgb{255, 255, 255}));
    EXPECT_EQ(reread().color(1), (Rgb{12, 34, 56}));
}

TEST_F(SettingsScreenTest, ClickingAVoiceSetCopiesItsIntervalAndOkStoresItsFolder) {
    store(Settings{});
    screen.load();
    EXPECT_EQ(screen.state.List1Index, -1);  // "zirvo" is not in this folder
    screen.voiceListClick(0);
    // Clicking row 0 (men, the first folder) copies its interval, 220, into the voice interval
    // box.
    EXPECT_EQ(screen.state.Text1[0], "220");
    screen.ok();
    EXPECT_EQ(reread().VoiceSet, "men");
    EXPECT_EQ(reread().VoiceInterval, 220);
}

TEST_F(SettingsScreenTest, WithNoVoiceSetsOkStoresAnEmptyVoiceSet) {
    QDir(app.file("koe")).removeRecursively();
    store(Settings{});
    screen.load();
    EXPECT_TRUE(screen.state.List1.isEmpty());
    screen.ok();
    // With no sets listed, ＯＫ writes an empty folder name.
    EXPECT_EQ(reread().VoiceSet, "");
}

TEST_F(SettingsScreenTest, UserLayoutChoiceAndResetButton) {
    store(Settings{});
    screen.load();
    QString text = screen.state.Text3;
    text.replace(QStringLiteral("ゆ"), QStringLiteral("ゐ"));
    screen.state.Text3 = text;
    screen.state.Option2 = 1;
    screen.ok();
    Settings s = reread();
    EXPECT_EQ(s.LayoutChoice, 1);
    EXPECT_TRUE(s.UserLayout.contains(QStringLiteral("ゐ")));
    EXPECT_EQ(s.ActiveLayout, s.UserLayout);

    // The reset only touches the box and UserLayout; ActiveLayout follows on OK.
    screen.load();
    screen.command7Click();
    // The reset writes the standard layout into memory at once. ActiveLayout keeps the user text
    // from the last save until ＯＫ.
    EXPECT_EQ(settings.UserLayout, StandardLayoutText);
    EXPECT_EQ(settings.ActiveLayout, s.UserLayout);
    EXPECT_EQ(screen.state.Text3, userLayoutToText(StandardLayoutText));
    screen.state.Option2 = 0;
    screen.ok();
    s = reread();
    EXPECT_EQ(s.LayoutChoice, 0);
    EXPECT_EQ(s.UserLayout, StandardLayoutText);
    EXPECT_EQ(s.ActiveLayout, StandardLayoutText);
}

TEST_F(SettingsScreenTest, OperationModeButtonsExplainTheirMode) {
    store(Settings{});
    screen.load();
    // In a default record the operation mode selects button 4.
    EXPECT_EQ(screen.state.Option1, 4);
    EXPECT_EQ(screen.state.Label10, QStringLiteral("旧来のスキャン方式です。\r"
                                                   "メイン画面上をスキャン走査して行き、Ｘ軸Ｙ軸の順に選択します。\r\r\r"));
    screen.option1Click(0);
    EXPECT_EQ(screen.state.Label10,
              QStringLiteral("リモコンが表示されて、スキャン入力が開始されます。\rリモコン内でカーソルが順に移動します｡\r"
                             "タイミングに応じてボタンを押すと､\r選択された機能が実行されます｡ "));
    screen.option1Click(5);
    EXPECT_EQ(screen.state.Label10,
              QStringLiteral("マウスを使用して、直接画面上のパネルを選択します。\rマウスが使用可能な人向けです。\r\r"));
    screen.option1Click(6);
    // Button 6 is stored as TwoSplit.
    screen.ok();
    EXPECT_EQ(reread().OperationMode, operationMode::TwoSplit);
}

TEST_F(SettingsScreenTest, OutOfRangeStoredValuesSelectNoButtonAndOkStoresTheFirst) {
    Settings s;
    s.OperationMode = 9;
    s.VoiceOutput = -1;
    s.FeedbackSound = 7;
    s.DictionaryPriority = 3;
    store(s);
    screen.state.Label10 = QStringLiteral("before");
    screen.load();
    // Values with no matching button select none (-1). Label10 keeps its earlier text because no
    // explanation is chosen.
    EXPECT_EQ(screen.state.Option1, -1);
    EXPECT_EQ(screen.state.Label10, "before");
    EXPECT_EQ(screen.state.Option5, -1);
    EXPECT_EQ(screen.state.Option3, -1);
    EXPECT_EQ(screen.state.Option4, -1);
    screen.ok();
    const Settings r = reread();
    // ＯＫ with nothing selected stores the value of each group's first button.
    EXPECT_EQ(r.OperationMode, operationMode::RemoteScan);
    EXPECT_EQ(r.VoiceOutput, voiceOutput::InternalVoice);
    EXPECT_EQ(r.FeedbackSound, feedbackSound::WavCues);
    EXPECT_EQ(r.DictionaryPriority, dictionaryPriority::ByFrequency);
}

TEST_F(SettingsScreenTest, AMissingFileOpensWithDefaultsAndTheJingle) {
    // The fixture never stored a file, so load falls back to defaults and plays the jingle once.
    screen.load();
    EXPECT_EQ(jingles, 1);
    EXPECT_EQ(screen.state.Text1[1], "1000");
    EXPECT_EQ(screen.state.Option1, 4);
    EXPECT_FALSE(screen.state.Check1);
    EXPECT_TRUE(screen.state.Check7);
}

TEST_F(SettingsScreenTest, TheTabStripShowsTheSelectedFrameAndNormalisesTheBoxes) {
    store(Settings{});
    screen.load();
    screen.state.Text5 = QStringLiteral("8 x");
    // Changing tab also normalises the number boxes: "8 x" is read as 8.
    screen.selectTab(7);
    EXPECT_EQ(screen.state.ShownFrame, 7);
    EXPECT_EQ(screen.state.Text5, "8");
    // Tab 10 is out of range, so the shown frame stays 7.
    screen.selectTab(10);
    EXPECT_EQ(screen.state.ShownFrame, 7);
}

}  // namespace

// The boxes keep what the carer typed, full-width digits included; only the
// scan itself is held to its floor.
TEST_F(SettingsScreenTest, IntervalsAreStoredAsTyped) {
    // Full-width digits and the full-width minus read like ASCII. The largest int also survives
    // the write and reread without change.
    const std::pair<const char16_t*, int> cases[] = {
        {u"１５００", 1500}, {u"－５００", -500}, {u"0", 0}, {u"-500", -500}, {u"2147483647", 2147483647}};
    for (const auto& [typed, stored] : cases) {
        store(Settings{});
        screen.load();
        screen.state.Text1[0] = QString::fromUtf16(typed);
        screen.state.Text1[1] = QString::fromUtf16(typed);
        screen.numberBoxLeft();
        screen.ok();
        const Settings s = reread();
        EXPECT_EQ(s.ScanInterval, stored) << stored;
        EXPECT_EQ(s.VoiceInterval, stored) << stored;
    }
}
