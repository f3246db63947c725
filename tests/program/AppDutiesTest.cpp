// SPDX-License-Identifier: GPL-3.0-or-later
// The board's start under its lock: a restore cut short is finished before the
// board reads a state file (the main screen's load takes the lock first).
#include "program/AppDuties.h"

#include "core/RestoreJournal.h"
#include "core/StateArchive.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vekora;
using vekora::test::TempDir;

TEST(AppDuties, TheBoardsStartCompletesARestoreKilledAfterItsCommit) {
    TempDir from, app, usb;
    ASSERT_TRUE(from.write("sys/sysfile.ini", "restored settings"));
    ASSERT_TRUE(from.write("jisyo/kihon.txt", "1:restored\r\n"));
    ASSERT_TRUE(from.write("jisyo/user.txt", "2:restored\r\n"));
    ASSERT_EQ(backUpState({from.path(), from.file("sys/sysfile.ini")}, usb.file("a.vkb")), std::nullopt);
    ASSERT_TRUE(app.write("sys/sysfile.ini", "old settings"));
    ASSERT_TRUE(app.write("jisyo/kihon.txt", "1:old\r\n"));
    ASSERT_TRUE(app.write("jisyo/user.txt", "2:old\r\n"));

    // The child runs the restore, and its hook ends the child at once with status 0, which leaves
    // the restore unfinished as a killed process would. _exit(3) marks a restore that returned
    // without calling the hook.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        restoreState({app.path(), app.file("sys/sysfile.ini")}, usb.file("a.vkb"), [] { ::_exit(0); });
        ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Status 0 proves the child ended inside the hook, not through a finished restore or a crash.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The journal is still there and the settings are still old, so the settings file had not yet
    // been replaced when the hook ran.
    ASSERT_TRUE(QFileInfo::exists(journalPathFor(app.path())));
    ASSERT_EQ(app.read("sys/sysfile.ini"), "old settings");

    const AppPaths paths(app.path());
    NullSpeechProgramControl noSpeech;
    AppDuties duties(paths, noSpeech);
    // Taking the single-instance lock finishes the pending restore. Afterwards the restored files
    // are in place, the old user dictionary remains as user-b.txt, and the journal and side files
    // are gone.
    ASSERT_TRUE(duties.acquireSingleInstance());
    EXPECT_EQ(app.read("sys/sysfile.ini"), "restored settings");
    EXPECT_EQ(app.read("jisyo/user.txt"), "2:restored\r\n");
    EXPECT_EQ(app.read("jisyo/user-b.txt"), "2:old\r\n");
    EXPECT_FALSE(QFileInfo::exists(journalPathFor(app.path())));
    EXPECT_FALSE(QFileInfo::exists(app.file("jisyo/user.txt.restoring")));
    EXPECT_FALSE(QFileInfo::exists(app.file("jisyo/user.txt.restore-old")));
}
