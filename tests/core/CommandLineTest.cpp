// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CommandLine.h"

#include <gtest/gtest.h>

using namespace vekora;

struct CommandLineCase {
    const char* line;
    bool settingsOnly;
    const char* filePath;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << '"' << c.line << '"'; }

class CommandLineCases : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineCases, ParsesWordsAsSpecified) {
    const auto& c = GetParam();
    const CommandLine cl = parseCommandLine(QString::fromUtf8(c.line));
    EXPECT_EQ(cl.settingsOnly, c.settingsOnly) << c.line;
    EXPECT_EQ(cl.filePath, QString::fromUtf8(c.filePath)) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineCases,
    ::testing::Values(
        CommandLineCase{"", false, ""},
        CommandLineCase{"   ", false, ""},
        CommandLineCase{"@menu", true, ""},
        CommandLineCase{"@MENU", true, ""},
        CommandLineCase{"menu", true, ""},
        CommandLineCase{"@MENUS", true, ""},
        CommandLineCase{"@@MENU", false, ""},
        // Paths keep the case the user typed: Linux paths are case-sensitive.
        CommandLineCase{"@FILE=/x/My.ini", false, "/x/My.ini"},
        CommandLineCase{"@file=/x/My.ini", false, "/x/My.ini"},
        CommandLineCase{"@FILEC/x.ini", false, "/x.ini"},
        CommandLineCase{"@MENU@FILE=/d/s.ini", true, "/d/s.ini"},
        CommandLineCase{"@FILE=/d/a@b.ini", false, "/d/a"},
        CommandLineCase{"@FILE", false, ""},
        CommandLineCase{"@other@menu", true, ""}));

TEST(CommandLine, SettingsPathFallsBackToProgramFolder) {
    EXPECT_EQ(settingsPathFor(parseCommandLine(""), "/app/sys/sysfile.ini"), "/app/sys/sysfile.ini");
    EXPECT_EQ(settingsPathFor(parseCommandLine("@FILE=/tmp/a.ini"), "/app/sys/sysfile.ini"), "/tmp/a.ini");
}

// On Linux the shell splits the command line into arguments; a blank between
// two of them must not end up in a path.
TEST(CommandLine, ArgumentsAreSeparateWords) {
    struct Case {
        QStringList args;
        bool settingsOnly;
        QString filePath;
    };
    const Case cases[] = {
        {{"@FILE=/path/x.ini", "@menu"}, true, "/path/x.ini"},
        {{"@menu", "@FILE=/path/x.ini"}, true, "/path/x.ini"},
        {{"@FILE=/path/x.ini@menu"}, true, "/path/x.ini"},
        {{"FILE=/path/x.ini", "other", "menu"}, true, "/path/x.ini"},
        {{"@FILE=/path/my file.ini"}, false, "/path/my file.ini"},  // a quoted blank stays
        {{"@FILE=/a.ini", "@FILE=/b.ini"}, false, "/b.ini"},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        const CommandLine cl = parseArguments(c.args);
        EXPECT_EQ(cl.settingsOnly, c.settingsOnly) << c.args.join('|').toStdString();
        EXPECT_EQ(cl.filePath, c.filePath) << c.args.join('|').toStdString();
    }
}

// BACKUP and RESTORE take a path the way FILE does: one separator, then the rest of the word.
TEST(CommandLine, BackupAndRestoreWords) {
    struct Case {
        QStringList args;
        QString backup;
        QString restore;
        QString file;
        bool backupWord = false;  // the word was given, with or without a path
        bool restoreWord = false;
    };
    const Case cases[] = {
        {{"@BACKUP=/media/usb/state.vkb"}, "/media/usb/state.vkb", "", "", true},
        {{"@restore=/media/usb/my state.vkb"}, "", "/media/usb/my state.vkb", "", false, true},
        {{"@FILE=/d/s.ini", "@BACKUP=/b.vkb"}, "/b.vkb", "", "/d/s.ini", true},
        {{"@BACKUP=/b.vkb@FILE=/d/s.ini"}, "/b.vkb", "", "/d/s.ini", true},
        {{"@BACKUP"}, "", "", "", true},     // no path: a state command all the same, refused
        {{"@BACKUP="}, "", "", "", true},
        {{"@RESTORE="}, "", "", "", false, true},
        {{"@BACKS=/x"}, "", "", ""},     // not the whole word
        {{"@RESTO=/x"}, "", "", ""},
        {{"@RESTORE:/r.vkb"}, "", "/r.vkb", "", false, true},  // any one separator, as for FILE
    };
    for (const Case& c : cases) {
        const CommandLine cl = parseArguments(c.args);
        EXPECT_EQ(cl.backup, c.backupWord) << c.args.join('|').toStdString();
        EXPECT_EQ(cl.restore, c.restoreWord) << c.args.join('|').toStdString();
        EXPECT_EQ(cl.backupPath, c.backup) << c.args.join('|').toStdString();
        EXPECT_EQ(cl.restorePath, c.restore) << c.args.join('|').toStdString();
        EXPECT_EQ(cl.filePath, c.file) << c.args.join('|').toStdString();
        EXPECT_FALSE(cl.settingsOnly);
    }
}
