// SPDX-License-Identifier: GPL-3.0-or-later
// Where the single-instance lock lives, and who it keeps out.
#include "platform/SingleInstance.h"

#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using namespace vekora;
using vekora::test::TempDir;

namespace {

// Sets an environment variable for one test and gives the old value back.
class EnvScope {
public:
    EnvScope(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        if (value.isNull()) qunsetenv(name);
        else qputenv(name, value);
    }
    ~EnvScope() {
        if (had_) qputenv(name_, old_);
        else qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

QString makeDir(const TempDir& tmp, const QString& name, mode_t mode) {
    const QString d = tmp.file(name);
    QDir().mkpath(d);
    ::chmod(QFile::encodeName(d).constData(), mode);
    return d;
}

}  // namespace

// The lock lives in the program folder itself: a board started with one
// environment and a restore run from another (sudo -u, ssh, cron: no
// XDG_RUNTIME_DIR, another HOME) meet at the same lock.
TEST(SingleInstance, OneLockPerProgramFolderWhateverTheEnvironment) {
    TempDir tmp;
    const QString app = makeDir(tmp, "app", 0755);
    const QString runtime = makeDir(tmp, "run", 0700);
    const QString home = makeDir(tmp, "home", 0755);
    std::unique_ptr<SingleInstanceLock> board;
    {
        EnvScope r("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        EnvScope h("HOME", QFile::encodeName(home));
        EXPECT_EQ(QFileInfo(SingleInstanceLock::defaultPathFor(app)).absolutePath(), app);
        board = std::make_unique<SingleInstanceLock>(SingleInstanceLock::defaultPathFor(app));
        ASSERT_TRUE(board->tryAcquire());
    }
    for (const QByteArray& otherHome : {QByteArray("/tmp"), QFile::encodeName(app), QByteArray()}) {
        EnvScope r("XDG_RUNTIME_DIR", QByteArray());
        EnvScope h("HOME", otherHome);
        SingleInstanceLock restore(SingleInstanceLock::defaultPathFor(app));
        EXPECT_FALSE(restore.tryAcquire()) << otherHome.constData();
    }
    board.reset();
    SingleInstanceLock after(SingleInstanceLock::defaultPathFor(app));
    EXPECT_TRUE(after.tryAcquire());
    // Another folder has a lock of its own.
    SingleInstanceLock other(SingleInstanceLock::defaultPathFor(makeDir(tmp, "other", 0755)));
    EXPECT_TRUE(other.tryAcquire());
}

TEST(SingleInstance, SecondHolderIsRefusedAndALinkIsNotFollowed) {
    TempDir tmp;
    const QString path = tmp.file("board.lock");
    SingleInstanceLock first(path);
    ASSERT_TRUE(first.tryAcquire());
    ASSERT_TRUE(first.held());
    SingleInstanceLock second(path);
    EXPECT_FALSE(second.tryAcquire());

    // A link planted at the lock's name is never opened through.
    ASSERT_TRUE(tmp.write("victim.txt", "keep"));
    ASSERT_TRUE(QFile::link(tmp.file("victim.txt"), tmp.file("planted.lock")));
    SingleInstanceLock planted(tmp.file("planted.lock"));
    planted.tryAcquire();
    EXPECT_FALSE(planted.held());
    EXPECT_EQ(tmp.read("victim.txt"), "keep");
}
