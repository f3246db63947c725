// SPDX-License-Identifier: GPL-3.0-or-later
// Kills the real `vekora @RESTORE=` at random moments. After the next start of
// the program (here `vekora @BACKUP=`, which like every start of a program of
// the folder first finishes a restore that was cut short) the folder must hold
// exactly the state from before the restore or exactly the restored one, with
// no stage or journal file left.
//
// The suite runs a short loop with a fixed seed; a long run:
//   VEKORA_RESTORE_KILL_RUNS=2000 VEKORA_RESTORE_KILL_SEED=$RANDOM build/tests/program/restore_kill_tests
#include "tests/fakes/TempDir.h"

#include <QDirIterator>
#include <QProcess>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/stat.h>

namespace {

using Tree = std::map<QString, QByteArray>;
using vekora::test::TempDir;

// Every file of the folder but the program and its lock, by relative path.
Tree readTree(const QString& root) {
    Tree t;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (name == QLatin1String("vekora") || name == QLatin1String(".vekora.lock")) continue;
        QFile f(path);
        t[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return t;
}

void writeTree(const QString& root, const Tree& t) {
    for (const auto& [name, bytes] : t) {
        QDir().mkpath(QFileInfo(root + u'/' + name).absolutePath());
        QFile f(root + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
}

// Everything but the program goes; then the tree is laid out again.
void resetFolder(const QString& root, const Tree& t) {
    for (const char* sub : {"sys", "jisyo"}) QDir(root + u'/' + QLatin1String(sub)).removeRecursively();
    writeTree(root, t);
}

// A user's state: settings, options, dictionaries and many word logs, so that a
// restore has many files to move and a kill many moments to land in.
Tree someState(char mark, int firstLog, int logs) {
    Tree t;
    t["sys/sysfile.ini"] = QByteArray("\"1.0\"\r\n") + mark + "\r\n";
    if (mark == 'o') t["sys/vekora.ini"] = "SettingsLock=1\n";
    t["jisyo/kihon.txt"] = QByteArray(400000, mark);
    t["jisyo/user.txt"] = QByteArray(50000, mark);
    t["jisyo/user-order.txt"] = QByteArray("order ") + mark;
    for (int d = firstLog; d < firstLog + logs; ++d)
        t[QStringLiteral("sys/WordLog_2026_%1_%2.txt").arg(1 + d / 28, 2, 10, QChar(u'0')).arg(1 + d % 28, 2, 10, QChar(u'0'))] =
            QByteArray(100, mark) + QByteArray::number(d);
    return t;
}

// The phase line of the restore's journal, or "none".
// How many new files a restore has staged beside their targets and not yet moved in.
int stagedFiles(const QString& root) {
    int n = 0;
    QDirIterator it(root, {QStringLiteral("*.restoring")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

// Handles the process's end while `reached` does not hold: a poll, not a pause,
// since waitForFinished returns as soon as the process ends.
template <typename Reached>
void runUntil(QProcess& p, Reached reached) {
    while (p.state() == QProcess::Running && !reached()) p.waitForFinished(1);
}

QString journalPhase(const QString& root) {
    QFile journal(root + QStringLiteral("/sys/restore.journal"));
    if (!journal.open(QIODevice::ReadOnly)) return QStringLiteral("none");
    const QList<QByteArray> lines = journal.readAll().split('\n');
    return lines.size() > 1 ? QString::fromUtf8(lines[1]) : QStringLiteral("torn");
}

int envNumber(const char* name, int fallback) {
    bool ok = false;
    const int v = qEnvironmentVariable(name).toInt(&ok);
    return ok && v > 0 ? v : fallback;
}

QStringList differences(const Tree& a, const Tree& b) {
    QStringList out;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) out << name;
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) out << name;
    return out;
}

}  // namespace

TEST(RestoreKill, AKillAtAnyMomentLeavesTheOldStateOrTheNewOneAfterTheNextStart) {
    TempDir app, usb;
    const QString vekora = app.file(QStringLiteral("vekora"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEKORA_BINARY), vekora));
    const QString archive = usb.file(QStringLiteral("state.vkb"));
    const QString check = usb.file(QStringLiteral("check.vkb"));

    // The archive: another computer's state, with word logs of its own and some of this one's days.
    const Tree theirs = someState('n', 60, 120);
    resetFolder(app.path(), theirs);
    auto run = [&vekora](const QString& word, int& status) {
        QProcess p;
        p.start(vekora, {word});
        if (!p.waitForFinished(60000)) return QByteArray("did not end");
        status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return p.readAllStandardError();
    };
    int status = -1;
    QByteArray err = run(QStringLiteral("@BACKUP=") + archive, status);
    ASSERT_EQ(status, 0) << err.constData();

    // The old state, and the new one an uninterrupted restore makes of it.
    const Tree old = someState('o', 0, 120);
    resetFolder(app.path(), old);
    const Tree oldTree = readTree(app.path());
    // The most files a restore stages at once, seen while an uninterrupted one runs.
    int mostStaged = 0;
    {
        QProcess p;
        p.start(vekora, {QStringLiteral("@RESTORE=") + archive});
        ASSERT_TRUE(p.waitForStarted(10000));
        runUntil(p, [&] {
            mostStaged = std::max(mostStaged, stagedFiles(app.path()));
            return false;
        });
        ASSERT_EQ(p.state(), QProcess::NotRunning);
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    }
    const Tree newTree = readTree(app.path());
    ASSERT_NE(oldTree, newTree);
    ASSERT_EQ(newTree.at("jisyo/user-b.txt"), old.at("jisyo/user.txt"));

    const int runs = envNumber("VEKORA_RESTORE_KILL_RUNS", 50);
    std::mt19937 rng(static_cast<unsigned>(envNumber("VEKORA_RESTORE_KILL_SEED", 11)));
    // A kill comes at a moment of the restore's own progress, drawn at random: so many
    // new files staged, or, once committed, so many of them still to move in.
    std::uniform_int_distribution<int> stagedAtKill(0, std::max(mostStaged, 1));
    int ended[2] = {0, 0};  // old, new
    std::map<QString, int> leftBehind;  // what a kill left for the next start, by journal phase
    for (int i = 0; i < runs; ++i) {
        SCOPED_TRACE(i);
        resetFolder(app.path(), old);
        QProcess p;
        p.start(vekora, {QStringLiteral("@RESTORE=") + archive});
        ASSERT_TRUE(p.waitForStarted(10000));
        // Every other kill comes after the commit, which is short beside the writing
        // before it and would seldom be hit otherwise.
        const int staged = stagedAtKill(rng);
        if (i % 2 == 1) {
            runUntil(p, [&] { return journalPhase(app.path()) == QLatin1String("phase commit"); });
            runUntil(p, [&] { return stagedFiles(app.path()) <= staged; });
        } else {
            runUntil(p, [&] { return stagedFiles(app.path()) >= staged; });
        }
        // Until QProcess has seen it end, its process id stays the child's (at worst a zombie).
        if (p.state() == QProcess::Running) {
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            ASSERT_TRUE(p.waitForFinished(60000));
        }
        const QString phase = journalPhase(app.path());
        ++leftBehind[phase];

        // The next start.
        err = run(QStringLiteral("@BACKUP=") + check, status);
        ASSERT_EQ(status, 0) << "after a kill with journal phase " << qPrintable(phase) << ": " << err.constData();
        const Tree now = readTree(app.path());
        if (now == oldTree) {
            ++ended[0];
        } else if (now == newTree) {
            ++ended[1];
        } else {
            FAIL() << "a mixed state after a kill with journal phase " << qPrintable(phase) << "; differs from the old in "
                   << qPrintable(differences(oldTree, now).mid(0, 8).join(u' ')) << " and from the new in "
                   << qPrintable(differences(newTree, now).mid(0, 8).join(u' '));
        }
    }
    std::printf("%d kills: %d left the old state, %d the new one; journal at the kill:", runs, ended[0], ended[1]);
    for (const auto& [phase, n] : leftBehind) std::printf(" %s %d", qPrintable(phase), n);
    std::printf(" (a whole restore staged up to %d files at once)\n", mostStaged);
    EXPECT_GT(ended[0], 0) << "no kill came before the restore was committed";
    EXPECT_GT(ended[1], 0) << "no kill came after the restore was committed";
    EXPECT_GT(leftBehind[QStringLiteral("phase prepare")] + leftBehind[QStringLiteral("phase commit")], 0)
        << "no kill came while the restore was under way";
}

// The program's own answer when a target cannot be replaced: status 1, the
// reason on standard error, and the folder as it was (a pipe named by FILE is
// neither opened nor replaced).
TEST(RestoreKill, TheProgramRefusesATargetItCannotReplaceWithStatusOne) {
    TempDir app, usb;
    const QString vekora = app.file(QStringLiteral("vekora"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEKORA_BINARY), vekora));
    resetFolder(app.path(), someState('n', 0, 3));
    QProcess backup;
    backup.start(vekora, {QStringLiteral("@BACKUP=") + usb.file(QStringLiteral("a.vkb"))});
    ASSERT_TRUE(backup.waitForFinished(60000));
    ASSERT_EQ(backup.exitCode(), 0) << backup.readAllStandardError().constData();

    const QString pipe = usb.file(QStringLiteral("settings.ini"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const struct {
        const char* what;
        QStringList arguments;
        bool userIsFolder;
    } cases[] = {
        {"user.txt is a folder", {QStringLiteral("@RESTORE=") + usb.file(QStringLiteral("a.vkb"))}, true},
        {"FILE names a pipe", {QStringLiteral("@FILE=") + pipe, QStringLiteral("@RESTORE=") + usb.file(QStringLiteral("a.vkb"))}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        resetFolder(app.path(), someState('o', 0, 3));
        if (c.userIsFolder) {
            QFile::remove(app.file(QStringLiteral("jisyo/user.txt")));
            writeTree(app.path(), {{QStringLiteral("jisyo/user.txt/inside"), "x"}});
        }
        const Tree before = readTree(app.path());
        QProcess p;
        p.start(vekora, c.arguments);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        const QByteArray err = p.readAllStandardError();
        EXPECT_TRUE(err.contains("nothing was restored")) << err.constData();
        const QStringList changed = differences(before, readTree(app.path()));
        EXPECT_TRUE(changed.isEmpty()) << "changed: " << qPrintable(changed.join(u' '));
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}
