// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ShiftJis.h"
#include "settings_ui/QuickMenu.h"
#include "core/SettingsFile.h"
#include "tests/fakes/TempDir.h"

#include <deque>
#include <gtest/gtest.h>

#include "tests/fakes/QtPrinters.h"

using namespace vekora;
using vekora::test::TempDir;

namespace {

// The main screen as the quick menu sees it: closing writes the settings file,
// reopening reads it back, and the chooser answers from a script.
class QuickMenuTest : public testing::Test, public QuickMenuPorts {
protected:
    // Writes two voice sets whose setdata.txt holds three Shift-JIS lines each: a number, the name
    // the chooser lists, and an interval. It then saves the default settings, so that stored() has
    // a file to parse even before the first run.
    QuickMenuTest() : file(app.path(), app.file("sys/sysfile.ini"), {}) {
        app.write("koe/a_set/setdata.txt", toShiftJis(QStringLiteral("1\r\nいちばん\r\n200\r\n")).bytes);
        app.write("koe/b_set/setdata.txt", toShiftJis(QStringLiteral("2\r\nにばん\r\n330\r\n")).bytes);
        file.save(settings);
    }
    // Records every list offered, then answers from the front of the script. An exhausted script
    // yields std::nullopt, which the menu treats as the carer making no choice.
    std::optional<int> 変換選択(const QStringList& texts) override {
        asked << texts;
        if (answers.empty()) return std::nullopt;
        const auto a = answers.front();
        answers.pop_front();
        return a;
    }
    void closeMainScreen() override {
        events << QStringLiteral("close");
        file.save(settings);
    }
    void reopenMainScreen() override {
        events << QStringLiteral("reopen");
        file.load(settings);
    }
    void run(std::deque<std::optional<int>> script) {
        // Replacing the deque drops any answers an earlier run left unused, so each run follows
        // only its own script.
        answers = std::move(script);
        メニューb(settings, app.file("koe"), *this);
    }
    // Parses the file bytes into a fresh record, so a check sees what was written rather than the
    // fixture's in-memory settings.
    Settings stored() const {
        Settings s;
        parseSettings(app.read("sys/sysfile.ini"), s);
        return s;
    }

    TempDir app;
    SettingsFile file;
    Settings settings;
    std::deque<std::optional<int>> answers;
    QList<QStringList> asked;
    QStringList events;
};

TEST_F(QuickMenuTest, EachSpeedIsStoredAtOnce) {
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        // Answer 0 picks the speed topic and i picks the i-th speed. The loop ends on index 6,
        // which is why the file holds 5000 right after it.
        run({0, i});
        EXPECT_EQ(stored().ScanInterval, kQuickMenuSpeeds[static_cast<size_t>(i)]);
    }
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked[0], quickMenuText::Topics);
    EXPECT_EQ(asked[1], quickMenuText::Speeds);
    EXPECT_EQ(stored().ScanInterval, 5000);
    run({0, 3});
    EXPECT_EQ(stored().ScanInterval, 1500);
    EXPECT_EQ(settings.ScanInterval, 1500);  // what the reopened screen uses
}

TEST_F(QuickMenuTest, EachOperationModeIsStored) {
    // Maps the position chosen in the mode list to the stored mode number: position 1 stores 5,
    // and position 2 stores 2.
    const int expected[] = {1, 5, 2, 3, 4, 6};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        run({1, i});
        EXPECT_EQ(asked.back(), quickMenuText::Modes);
        EXPECT_EQ(stored().OperationMode, expected[i]);
    }
}

TEST_F(QuickMenuTest, AVoiceSetStoresItsFolderAndInterval) {
    // The list is in folder order, a_set then b_set, so answer 1 is b_set and its third line, 330,
    // becomes the interval.
    run({2, 1});
    EXPECT_EQ(asked.back(), QStringList({QStringLiteral("いちばん"), QStringLiteral("にばん")}));
    EXPECT_EQ(stored().VoiceSet, "b_set");
    EXPECT_EQ(stored().VoiceInterval, 330);
    EXPECT_EQ(events, QStringList({"close", "reopen"}));
}

TEST_F(QuickMenuTest, AnAnswerOutsideTheListChangesNothingButStillRestartsTheScreen) {
    const QByteArray before = app.read("sys/sysfile.ini");
    // Each answer is one past the end of its list, and topic 3 is past the topic list. The file
    // stays byte-identical, yet each of the four runs still closes the screen.
    run({0, 7});
    run({1, 6});
    run({2, 2});
    run({3});
    EXPECT_EQ(app.read("sys/sysfile.ini"), before);
    EXPECT_EQ(events.count(QStringLiteral("close")), 4);
}

TEST_F(QuickMenuTest, NoChoiceLeavesSettingsAndMainScreenAlone) {
    Settings before = settings;
    run({std::nullopt});       // the main screen closed while the chooser waited
    // Leaving the chooser unanswered at the first step or the second both leave the screen
    // untouched.
    run({0, std::nullopt});
    QDir(app.file("koe")).removeRecursively();
    run({2, std::nullopt});    // no voice set to offer
    EXPECT_TRUE(asked.back().isEmpty());
    EXPECT_EQ(settings, before);
    EXPECT_TRUE(events.isEmpty());
}

}  // namespace
