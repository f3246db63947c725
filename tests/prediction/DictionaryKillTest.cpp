// SPDX-License-Identifier: GPL-3.0-or-later
// Kills a process at many moments of its dictionary saves and checks that both
// files, and their backups, are always complete.
#include "prediction/Dictionary.h"

#include "core/ShiftJis.h"
#include "tests/fakes/TempDir.h"

#include <QProcess>
#include <QSet>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace vekora;

namespace {

// 9000 system lines and 400 user lines, which gives the child's "loaded 9400" report.
constexpr int kSystem = 9000;
constexpr int kUser = 400;

// Counts run from n down to 1, so each file starts sorted. Each text is the prefix plus an index,
// which lets the full set be checked.
QByteArray lines(const QString& prefix, int n) {
    QString text;
    for (int i = 0; i < n; ++i) text += QStringLiteral("%1:%2%3\r\n").arg(n - i).arg(prefix).arg(i);
    return toShiftJis(text).bytes;
}

// Every line "count:text" with CR LF, the texts exactly the expected set.
::testing::AssertionResult complete(const QByteArray& bytes, const QString& prefix, int n) {
    // A file cut short in the middle of a write lacks its final CR LF.
    if (!bytes.endsWith("\r\n")) return ::testing::AssertionFailure() << "no CR LF at the end";
    const QStringList ls = fromShiftJis(bytes).split(QStringLiteral("\r\n"));
    // Splitting after the last CR LF leaves one empty piece, hence n + 1 parts.
    if (ls.size() != n + 1) return ::testing::AssertionFailure() << ls.size() - 1 << " lines, not " << n;
    QSet<QString> seen;
    for (int i = 0; i < n; ++i) {
        const qsizetype colon = ls[i].indexOf(u':');
        bool ok = false;
        // A line is whole only when a number stands before its first colon; a colon at 0 or none
        // at all fails.
        if (colon > 0) ls[i].left(colon).toInt(&ok);
        if (!ok) return ::testing::AssertionFailure() << "bad line " << qPrintable(ls[i]);
        seen.insert(ls[i].mid(colon + 1));
    }
    // The set is checked without regard to order, because a save reorders lines by count.
    for (int i = 0; i < n; ++i)
        if (!seen.contains(prefix + QString::number(i)))
            return ::testing::AssertionFailure() << "missing " << qPrintable(prefix) << i;
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(DictionarySave, KillAtAnyMomentLeavesBothFilesComplete) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("jisyo/kihon.txt"), lines(QStringLiteral("し"), kSystem));
    tmp.write(QStringLiteral("jisyo/user.txt"), lines(QStringLiteral("ゆ"), kUser));
    const QString dir = tmp.path() + QStringLiteral("/jisyo");

    // A fixed seed makes the kill delays, from 0 to 40 ms, repeat from run to run.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int saves = 0;
    for (int round = 0; round < 30; ++round) {
        QProcess child;
        child.start(QStringLiteral(DICT_SAVE_CHILD), {dir});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Waiting for the child's first output makes every kill land after the load, during or
        // after its saves.
        ASSERT_TRUE(child.waitForReadyRead(10000)) << "the child did not load";
        ASSERT_TRUE(child.readAll().startsWith("loaded 9400"));
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        // CrashExit shows that the kill, not a normal exit, ended the child.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended before it was killed";

        SCOPED_TRACE(round);
        ASSERT_TRUE(complete(tmp.read(QStringLiteral("jisyo/kihon.txt")), QStringLiteral("し"), kSystem));
        ASSERT_TRUE(complete(tmp.read(QStringLiteral("jisyo/user.txt")), QStringLiteral("ゆ"), kUser));
        // A backup exists once the first save has taken it; then it is whole too.
        if (QFileInfo::exists(dir + QStringLiteral("/kihon-b.txt"))) {
            ASSERT_TRUE(complete(tmp.read(QStringLiteral("jisyo/kihon-b.txt")), QStringLiteral("し"), kSystem));
        }
        if (QFileInfo::exists(dir + QStringLiteral("/user-b.txt"))) {
            ASSERT_TRUE(complete(tmp.read(QStringLiteral("jisyo/user-b.txt")), QStringLiteral("ゆ"), kUser));
        }
        // Counts the rounds in which a user backup is present. A total of 0 would mean no round
        // reached a save.
        saves += QFileInfo::exists(dir + QStringLiteral("/user-b.txt")) ? 1 : 0;
    }
    EXPECT_GT(saves, 0) << "no kill came after a save had begun";
    // A final load from the files the kills left behind must recover every entry of both parts.
    Dictionary d(dir);
    d.LoadDictionary();
    EXPECT_EQ(d.SystemEntryCount, kSystem);
    EXPECT_EQ(d.DictEntryCount, kSystem + kUser);
}
