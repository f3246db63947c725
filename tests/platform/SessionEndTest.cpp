// SPDX-License-Identifier: GPL-3.0-or-later
// The ways the session ends the programs: termination signals reach the event
// loop, and the link between the board and rudora tells each when the other is gone.
#include "platform/Lifeline.h"
#include "platform/TerminationSignals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryFile>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

using namespace vekora;

namespace {

class EventLoop : public ::testing::Test {
protected:
    // Runs the event loop until done() or a deadline; true when done.
    bool runUntil(const std::function<bool()>& done) {
        QTimer deadline;  // wakes the wait below when nothing else comes
        deadline.start(50);
        const QDeadlineTimer limit(10000);
        while (!done()) {
            if (limit.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
        return true;
    }

    int argc_ = 1;
    char arg0_[8] = "tests";
    char* argv_[2] = {arg0_, nullptr};
    QCoreApplication app_{argc_, argv_};
};

bool isDefault(int signo) {
    struct sigaction sa {};
    ::sigaction(signo, nullptr, &sa);
    return sa.sa_handler == SIG_DFL;
}

}  // namespace

TEST_F(EventLoop, TerminationSignalsArriveInTheEventLoopInOrder) {
    std::vector<int> got;
    {
        TerminationSignals s([&](int signo) { got.push_back(signo); });
        // Without the handler each of these ends the test process.
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        ::raise(SIGINT);
        EXPECT_TRUE(got.empty());  // nothing runs inside the signal handler
        ASSERT_TRUE(runUntil([&] { return got.size() == 3; }));
        EXPECT_EQ(got, (std::vector<int>{SIGTERM, SIGHUP, SIGINT}));
        ::raise(SIGTERM);  // a second one is told too
        ASSERT_TRUE(runUntil([&] { return got.size() == 4; }));
    }
    for (int s : TerminationSignals::kSignals) EXPECT_TRUE(isDefault(s)) << s;
}

bool gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// The board sees its linked child end at once, however it ends, and is told once.
TEST_F(EventLoop, TheLinkTellsTheBoardOnceWhenItsChildEndsUnasked) {
    LinkedChild child;
    int ended = 0;
    ASSERT_TRUE(child.start(QStringLiteral(LINKED_CHILD), {}, [&] { ++ended; }));
    const pid_t pid = child.pid();
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ended, 0);  // it holds its end: it was handed the link
    EXPECT_TRUE(child.running());
    ::kill(pid, SIGKILL);
    ASSERT_TRUE(runUntil([&] { return ended > 0; }));
    EXPECT_TRUE(gone(pid));  // collected, no zombie left
    EXPECT_FALSE(child.running());
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(ended, 1);
}

// end() returns at once; the child sees the end of the link and goes, and the
// board, which asked, is not told of it as of a loss.
TEST_F(EventLoop, TheBoardEndsItsChildThroughTheLink) {
    LinkedChild child;
    int ended = 0;
    ASSERT_TRUE(child.start(QStringLiteral(LINKED_CHILD), {}, [&] { ++ended; }));
    const pid_t first = child.pid();
    child.end();
    EXPECT_FALSE(child.running());
    ASSERT_TRUE(runUntil([&] { return gone(first); }));

    // A new start while the last one is still leaving: both are collected.
    ASSERT_TRUE(child.start(QStringLiteral(LINKED_CHILD), {}, [&] { ++ended; }));
    const pid_t second = child.pid();
    ASSERT_TRUE(child.start(QStringLiteral(LINKED_CHILD), {}, [&] { ++ended; }));
    const pid_t third = child.pid();
    ASSERT_TRUE(runUntil([&] { return gone(second); }));
    EXPECT_FALSE(gone(third));
    child.end();
    ASSERT_TRUE(runUntil([&] { return gone(third); }));
    EXPECT_EQ(ended, 0);

    // A missing program is no start.
    EXPECT_FALSE(child.start(QStringLiteral(LINKED_CHILD) + QStringLiteral(".missing"), {}, [&] { ++ended; }));
}

// What the board adds to its child's environment (rudora's options file) takes
// the place of a variable of the same name; the rest is passed on.
TEST_F(EventLoop, TheChildGetsTheEnvironmentItIsGiven) {
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.close();
    ::setenv("VEKORA_OPTIONS_FILE", "/the/boards/own", 1);
    ::setenv("VEKORA_TEST_KEPT", "kept", 1);
    LinkedChild child;
    ASSERT_TRUE(child.start(QStringLiteral(LINKED_CHILD), {file.fileName()}, [] {},
                            {QStringLiteral("VEKORA_OPTIONS_FILE=/app/sys/vekora.ini"), QStringLiteral("no equals sign")}));
    QStringList env;
    ASSERT_TRUE(runUntil([&] {
        QFile f(file.fileName());
        env = f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
        return env.contains(QStringLiteral("VEKORA_TEST_KEPT=kept"));
    }));
    EXPECT_EQ(env.filter(QStringLiteral("VEKORA_OPTIONS_FILE=")), QStringList{QStringLiteral("VEKORA_OPTIONS_FILE=/app/sys/vekora.ini")});
    EXPECT_FALSE(env.contains(QStringLiteral("no equals sign")));
    child.end();
    ::unsetenv("VEKORA_OPTIONS_FILE");
    ::unsetenv("VEKORA_TEST_KEPT");
}

// The child's end of the link: taken once, closed on exec, and a board that
// is killed is seen as gone.
TEST_F(EventLoop, TheLinkTellsTheChildOnceWhenTheBoardEnds) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    ::setenv(kLifelineVariable, std::to_string(fds[1]).c_str(), 1);
    const int fd = takeLifeline();
    EXPECT_EQ(fd, fds[1]);
    EXPECT_EQ(std::getenv(kLifelineVariable), nullptr);  // it goes no further
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);

    int boardGone = 0;
    LifelineWatch watch(fd, [&] { ++boardGone; });
    QCoreApplication::processEvents();
    EXPECT_EQ(boardGone, 0);  // the board is alive
    ::close(fds[0]);          // as the kernel does at any end, kill -9 included
    ASSERT_TRUE(runUntil([&] { return boardGone > 0; }));
    // The end of a stream stays readable: a watch left on would fire at every pass.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(boardGone, 1);
}

TEST(Lifeline, OnlyASocketNamedInTheEnvironmentIsTaken) {
    ::unsetenv(kLifelineVariable);
    EXPECT_EQ(takeLifeline(), -1);  // started by hand: no watch

    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    for (const std::string& value : {std::to_string(file.handle()), std::to_string(pipeFds[0]), std::string("12x"), std::string("-3"),
                                     std::string("999"), std::string()}) {
        ::setenv(kLifelineVariable, value.c_str(), 1);
        EXPECT_EQ(takeLifeline(), -1) << value;
        EXPECT_EQ(std::getenv(kLifelineVariable), nullptr) << value;
    }
}
