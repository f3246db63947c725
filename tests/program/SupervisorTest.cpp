// SPDX-License-Identifier: GPL-3.0-or-later
// The supervisor starts a crashed board again once, never in a loop, and leaves an
// ended board ended.
#include "program/Supervisor.h"
#include "tests/fakes/TempDir.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vekora {
namespace {

using test::TempDir;

// Runs a supervisor in a child process whose boards behave as `runs` says, one
// letter a start: 'c' crashes (SIGABRT), 't' ends by SIGTERM, '0' exits with 0,
// 'h' reports to the watchdog once and then hangs, 'H' does so with SIGABRT
// blocked (only a kill ends it).
// Returns the supervisor's exit status and how many boards were started.
struct Outcome {
    int status;
    int starts;
    QByteArray stderrOfBoards;  // of the 'h' boards
};

Outcome supervise(const std::string& runs, long windowMs) {
    TempDir tmp;
    const QByteArray log = tmp.file(QStringLiteral("starts")).toLocal8Bit();
    const QByteArray stack = tmp.file(QStringLiteral("stderr")).toLocal8Bit();
    const pid_t tester = fork();
    if (tester == 0) {
        int heartbeat = -1;
        const auto status = superviseBoard({windowMs, 300, 300}, &heartbeat);
        if (status) _exit(*status);
        // A board: count the start, then do what this start is meant to do.
        FILE* f = std::fopen(log.constData(), "a+");
        std::fputc('.', f);
        std::fclose(f);
        f = std::fopen(log.constData(), "r");
        int n = 0;
        while (std::fgetc(f) != EOF) ++n;
        std::fclose(f);
        const char what = n <= static_cast<int>(runs.size()) ? runs[n - 1] : '0';
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (what == 'c') {
            signal(SIGABRT, SIG_DFL);
            raise(SIGABRT);
        }
        if (what == 't') raise(SIGTERM);
        if (what == 'h' || what == 'H') {
            if (what == 'H') {
                sigset_t abort;
                sigemptyset(&abort);
                sigaddset(&abort, SIGABRT);
                sigprocmask(SIG_BLOCK, &abort, nullptr);
            }
            if (FILE* err = std::freopen(stack.constData(), "a", stderr)) std::setvbuf(err, nullptr, _IONBF, 0);
            printStackOnAbort();
            if (write(heartbeat, ".", 1) != 1) _exit(3);
            for (;;) pause();
        }
        _exit(0);
    }
    int status = 0;
    waitpid(tester, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, static_cast<int>(tmp.read(QStringLiteral("starts")).size()),
            tmp.read(QStringLiteral("stderr"))};
}

TEST(Supervisor, StartsACrashedBoardAgainOnce) {
    const Outcome o = supervise("c0", 60'000);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.starts, 2);
}

TEST(Supervisor, ASecondCrashWithinTheWindowEndsIt) {
    const Outcome o = supervise("ccc", 60'000);
    EXPECT_EQ(o.status, 128 + SIGABRT);
    EXPECT_EQ(o.starts, 2);
}

TEST(Supervisor, ACrashAfterTheWindowIsStartedAgain) {
    const Outcome o = supervise("cc0", 0);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.starts, 3);
}

// A board that stops reporting is hung: it is ended and started again, under
// the same once-a-minute rule as a crash; one deaf to SIGABRT is killed.
TEST(Supervisor, TheWatchdogEndsAHungBoardAndStartsItAgain) {
    Outcome o = supervise("h0", 60'000);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.starts, 2);
    // Where it hung, from its main thread.
    EXPECT_TRUE(o.stderrOfBoards.contains("main thread was here")) << o.stderrOfBoards.constData();
    EXPECT_GE(o.stderrOfBoards.count('\n'), 3) << o.stderrOfBoards.constData();  // and its frames
    o = supervise("H0", 60'000);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.starts, 2);
    o = supervise("hh0", 60'000);
    EXPECT_EQ(o.status, 128 + SIGABRT);
    EXPECT_EQ(o.starts, 2);
}

TEST(Supervisor, AnEndAskedForIsNoCrash) {
    const Outcome o = supervise("t", 60'000);
    EXPECT_EQ(o.status, 128 + SIGTERM);
    EXPECT_EQ(o.starts, 1);
}

TEST(Supervisor, CrashSignals) {
    for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGPIPE}) EXPECT_TRUE(isCrashSignal(s)) << s;
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGKILL, SIGQUIT}) EXPECT_FALSE(isCrashSignal(s)) << s;
}

}  // namespace
}  // namespace vekora
