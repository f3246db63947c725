// SPDX-License-Identifier: GPL-3.0-or-later
// Kills a process 200 times at random moments while it saves the settings, both
// dictionaries and the word log in a loop. After each kill every file is either
// the old or the new complete version, and the next start loads all of them.
#include "core/ShiftJis.h"
#include "core/SettingsFile.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace vekora;

namespace {

constexpr int kSystem = 9000;
constexpr int kUser = 400;

QByteArray lines(const QString& prefix, int n) {
    QString text;
    for (int i = 0; i < n; ++i) text += QStringLiteral("%1:%2%3\r\n").arg(n - i).arg(prefix).arg(i);
    return toShiftJis(text).bytes;
}

// Every line "count:text" with CR LF; each of the n prefixed words present, and
// nothing else but words the child learned.
::testing::AssertionResult dictionaryComplete(const QByteArray& bytes, const QString& prefix, int n) {
    if (!bytes.endsWith("\r\n")) return ::testing::AssertionFailure() << "no CR LF at the end";
    QStringList ls = fromShiftJis(bytes).split(QStringLiteral("\r\n"));
    ls.removeLast();
    QSet<QString> seen;
    for (const QString& l : ls) {
        const qsizetype colon = l.indexOf(u':');
        bool ok = false;
        if (colon > 0) l.left(colon).toInt(&ok);
        const QString word = l.mid(colon + 1);
        if (!ok || !(word.startsWith(prefix) || word.startsWith(QStringLiteral("まなぶ"))))
            return ::testing::AssertionFailure() << "bad line " << qPrintable(l);
        seen.insert(word);
    }
    for (int i = 0; i < n; ++i)
        if (!seen.contains(prefix + QString::number(i)))
            return ::testing::AssertionFailure() << "missing " << qPrintable(prefix) << i;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult settingsComplete(const QByteArray& bytes) {
    Settings s;
    const SettingsLoadResult r = parseSettings(bytes, s);
    if (!r.complete || r.jingles != 0) return ::testing::AssertionFailure() << "settings cut after " << r.fieldsRead << " items";
    if (!s.QuickKeywords[0].startsWith(QStringLiteral("ことば"))) return ::testing::AssertionFailure() << "unexpected keyword";
    return ::testing::AssertionSuccess();
}

// The word log only grows: every line whole, none half written.
::testing::AssertionResult logComplete(const QByteArray& bytes) {
    if (bytes.isEmpty()) return ::testing::AssertionSuccess();
    if (!bytes.endsWith("\r\n")) return ::testing::AssertionFailure() << "the last line is cut";
    static const QRegularExpression line(QStringLiteral("^ぶん\\d+$"));
    QStringList ls = fromShiftJis(bytes).split(QStringLiteral("\r\n"));
    ls.removeLast();
    for (const QString& l : ls)
        if (!line.match(l).hasMatch()) return ::testing::AssertionFailure() << "bad line " << qPrintable(l);
    return ::testing::AssertionSuccess();
}

QStringList leftoverTemporaries(const QString& dir) {
    return QDir(dir).entryList({QStringLiteral(".*.vekora-tmp-*")}, QDir::Files | QDir::Hidden);
}

}  // namespace

TEST(SaveKillSoak, EveryFileIsOldOrNewAfterEachOf200Kills) {
    test::TempDir app;
    app.write(QStringLiteral("jisyo/kihon.txt"), lines(QStringLiteral("し"), kSystem));
    app.write(QStringLiteral("jisyo/user.txt"), lines(QStringLiteral("ゆ"), kUser));
    SettingsFile(app.path(), app.file(QStringLiteral("sys/sysfile.ini")), {}).save(Settings{});
    const QString sys = app.file(QStringLiteral("sys"));
    const QString jisyo = app.file(QStringLiteral("jisyo"));

    std::mt19937 rng(11);
    std::uniform_int_distribution<int> delayUs(0, 60000);
    int leftoversSeen = 0;
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        child.start(QStringLiteral(SAVE_SOAK_CHILD), {app.path()});
        ASSERT_TRUE(child.waitForStarted(10000));
        ASSERT_TRUE(child.waitForReadyRead(10000)) << "the child did not load";
        // The start loads every file whole: settings complete, both dictionaries read.
        const QList<QByteArray> f = child.readLine().trimmed().split(' ');
        ASSERT_EQ(f.size(), 5);
        ASSERT_EQ(f[1], "1") << "the settings did not load completely";
        ASSERT_EQ(f[2].toInt(), kSystem);
        ASSERT_GE(f[3].toInt(), kSystem + kUser);
        leftoversSeen += f[4].toInt();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended before it was killed";

        ASSERT_TRUE(settingsComplete(app.read(QStringLiteral("sys/sysfile.ini"))));
        ASSERT_TRUE(dictionaryComplete(app.read(QStringLiteral("jisyo/kihon.txt")), QStringLiteral("し"), kSystem));
        ASSERT_TRUE(dictionaryComplete(app.read(QStringLiteral("jisyo/user.txt")), QStringLiteral("ゆ"), kUser));
        if (QFileInfo::exists(jisyo + QStringLiteral("/kihon-b.txt"))) {
            ASSERT_TRUE(dictionaryComplete(app.read(QStringLiteral("jisyo/kihon-b.txt")), QStringLiteral("し"), kSystem));
        }
        if (QFileInfo::exists(jisyo + QStringLiteral("/user-b.txt"))) {
            ASSERT_TRUE(dictionaryComplete(app.read(QStringLiteral("jisyo/user-b.txt")), QStringLiteral("ゆ"), kUser));
        }
        for (const QString& name : QDir(sys).entryList({QStringLiteral("WordLog_*.txt")}, QDir::Files))
            ASSERT_TRUE(logComplete(app.read(QStringLiteral("sys/") + name))) << qPrintable(name);
        // Saves run one after another, so one kill leaves at most one temporary
        // file; those of earlier kills were cleared by the start that followed.
        ASSERT_LE(leftoverTemporaries(sys).size() + leftoverTemporaries(jisyo).size(), 1);
    }
    EXPECT_GT(leftoversSeen, 0) << "no kill came in the middle of a save";
}
