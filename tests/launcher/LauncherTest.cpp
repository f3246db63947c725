// SPDX-License-Identifier: GPL-3.0-or-later
#include "launcher/Launcher.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace vekora;
using vekora::test::RecordingLauncher;
using vekora::test::TempDir;

namespace {

void makeExecutable(const QString& path, const QByteArray& script) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(script);
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

TEST(Launcher, StartsVekoraFromItsOwnFolderWithMenu) {
    TempDir app;
    makeExecutable(app.file("vekora"), "#!/bin/sh\n");
    RecordingLauncher launcher;
    QString errText;
    QTextStream err(&errText);
    // Success returns 0 and starts the vekora in the given folder, with "@menu" as its sole
    // argument and not minimized, writing nothing to err.
    EXPECT_EQ(runLauncher(app.path(), launcher, err), 0);
    ASSERT_EQ(launcher.starts.size(), 1u);
    EXPECT_EQ(launcher.starts[0].program, app.file("vekora"));
    EXPECT_EQ(launcher.starts[0].args, QStringList{"@menu"});
    EXPECT_FALSE(launcher.starts[0].minimized);
    EXPECT_TRUE(errText.isEmpty());
}

// Three failures in turn: no file, a file without execute permission, and a launcher whose start
// fails; each must give a non-zero status.
TEST(Launcher, AMissingOrUnstartableVekoraIsReportedWithAFailureStatus) {
    TempDir app;
    RecordingLauncher launcher;
    QString errText;
    QTextStream err(&errText);
    EXPECT_NE(runLauncher(app.path(), launcher, err), 0);
    EXPECT_TRUE(launcher.starts.empty());
    EXPECT_TRUE(errText.contains(app.file("vekora"))) << errText.toStdString();

    // A file that cannot be run counts as missing.
    app.write("vekora", "not a program");
    // Cleared between runs so each check sees only that run's message; err keeps writing into the
    // same string.
    errText.clear();
    EXPECT_NE(runLauncher(app.path(), launcher, err), 0);
    EXPECT_TRUE(launcher.starts.empty());

    makeExecutable(app.file("vekora"), "#!/bin/sh\n");
    // The launcher records the attempt but reports failure; only the error text is checked here,
    // since starts now holds that attempt.
    launcher.fail = true;
    errText.clear();
    EXPECT_NE(runLauncher(app.path(), launcher, err), 0);
    EXPECT_FALSE(errText.isEmpty());
}

// The built program: copied beside a stand-in vekora that records its arguments.
TEST(LauncherProgram, StartsTheProgramBesideItAndEndsAtOnce) {
    TempDir app;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEKORA_LAUNCHER_PATH), app.file("設定")));
    makeExecutable(app.file("vekora"), "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
                                       "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    QProcess p;
    // Arguments given to the launcher are not passed on: only "@menu" must reach vekora.
    p.start(app.file("設定"), {QStringLiteral("ignored"), QStringLiteral("@file=x")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    for (int i = 0; i < 200 && !QFile::exists(app.file("args.txt")); ++i) QThread::msleep(25);
    EXPECT_EQ(app.read("args.txt"), QByteArray("@menu|"));
}

TEST(LauncherProgram, WithoutVekoraItSaysSoAndFails) {
    TempDir app;
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEKORA_LAUNCHER_PATH), app.file("設定")));
    QProcess p;
    // Nothing named vekora is in the folder, so the launcher must fail with a message on standard
    // error that names it.
    p.start(app.file("設定"), {});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("vekora")));
}

}  // namespace
