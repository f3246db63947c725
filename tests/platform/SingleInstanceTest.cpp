// Where the single-instance lock lives: only in a folder no other local user
// can write to, so no one else can hold it and keep the board from starting.
#include "platform/SingleInstance.h"

#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <gtest/gtest.h>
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

TEST(SingleInstance, LockLivesOnlyWhereNoOtherUserCanWrite) {
    TempDir tmp;
    const QString runtime = makeDir(tmp, "run", 0700);
    const QString home = makeDir(tmp, "home", 0755);
    const QString shared = makeDir(tmp, "shared", 01777);
    struct Case {
        const char* what;
        QString runtimeDir;  // null: unset
        QString homeDir;
        QString expectedFolder;  // empty: no lock at all
    };
    const Case cases[] = {
        {"runtime folder", runtime, home, runtime},
        {"no runtime folder", QString(), home, home},
        {"runtime folder missing", tmp.file("gone"), home, home},
        {"runtime folder shared like /tmp", shared, home, home},
        {"home shared too", shared, shared, QString()},
        {"runtime folder is /tmp", QStringLiteral("/tmp"), QStringLiteral("/tmp"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EnvScope r("XDG_RUNTIME_DIR", c.runtimeDir.isNull() ? QByteArray() : QFile::encodeName(c.runtimeDir));
        EnvScope h("HOME", QFile::encodeName(c.homeDir));
        const QString path = SingleInstanceLock::defaultPathFor(tmp.path());
        if (c.expectedFolder.isEmpty()) {
            EXPECT_TRUE(path.isEmpty()) << qPrintable(path);
            SingleInstanceLock lock(path);
            EXPECT_TRUE(lock.tryAcquire());  // no lock, and the board still starts
        } else {
            EXPECT_EQ(QFileInfo(path).absolutePath(), c.expectedFolder);
        }
    }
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
