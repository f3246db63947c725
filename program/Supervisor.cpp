// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/Supervisor.h"
#include "core/Log.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vekora {
namespace {

volatile sig_atomic_t boardPid = 0;

void forward(int signal) {
    const pid_t pid = boardPid;
    if (pid > 0) kill(pid, signal);
}

constexpr int kForwarded[] = {SIGTERM, SIGINT, SIGHUP};

void setForwarding(bool on) {
    struct sigaction sa {};
    sa.sa_handler = on ? forward : SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kForwarded) sigaction(s, &sa, nullptr);
}

long msSince(std::chrono::steady_clock::time_point t) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count());
}

void writeStack(int signal) {
    static const char kHead[] = "vekora: the board's main thread was here when the watchdog ended it:\n";
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, kHead, sizeof kHead - 1);
    void* frames[64];
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Waits for the board to end, ending it when it stops reporting. True when the
// watchdog ended it.
bool watch(pid_t pid, int beats, const SupervisorOptions& options, int& status) {
    std::optional<std::chrono::steady_clock::time_point> lastBeat, abortedAt;
    bool killed = false;
    for (;;) {
        pid_t got = waitpid(pid, &status, beats >= 0 ? WNOHANG : 0);
        if (got == pid) return abortedAt.has_value();
        if (got < 0 && errno != EINTR) {
            std::perror("vekora: lost the board process");
            status = 1 << 8;  // exit status 1
            return false;
        }
        if (beats < 0) continue;
        pollfd p{beats, POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            char buf[64];
            ssize_t n;
            while ((n = read(beats, buf, sizeof buf)) > 0) lastBeat = std::chrono::steady_clock::now();
            if (n == 0) {
                // The board closed its end (it is ending): only its exit is waited for.
                beats = -1;
                continue;
            }
        }
        // Only a board that has reported once is watched: a slow start is no hang.
        if (!lastBeat) continue;
        if (!abortedAt && msSince(*lastBeat) > options.silentLimitMs) {
            qCWarning(lcSupervisor, "the board has not answered for %ld s; ending it", options.silentLimitMs / 1000);
            // To its main thread, whose id is the process's: the stack printed is the one that hangs.
            syscall(SYS_tgkill, pid, pid, SIGABRT);
            abortedAt = std::chrono::steady_clock::now();
        } else if (abortedAt && !killed && msSince(*abortedAt) > options.abortGraceMs) {
            kill(pid, SIGKILL);
            killed = true;
        }
    }
}

}  // namespace

void printStackOnAbort() {
    // backtrace() loads what it needs on its first call: not in the handler.
    void* frame[1];
    backtrace(frame, 1);
    struct sigaction sa {};
    sa.sa_handler = writeStack;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGABRT, &sa, nullptr);
}

bool isCrashSignal(int signal) {
    // The ways a person or the session ends a program; any other signal that ends the
    // board is a fault.
    switch (signal) {
        case SIGTERM: case SIGINT: case SIGHUP: case SIGKILL: case SIGQUIT:
            return false;
        default:
            return true;
    }
}

std::optional<int> superviseBoard(const SupervisorOptions& options, int* heartbeatFd) {
    const pid_t supervisor = getpid();
    std::optional<std::chrono::steady_clock::time_point> restartedAt;
    if (heartbeatFd) *heartbeatFd = -1;
    for (;;) {
        std::fflush(nullptr);
        // Without a pipe the board still runs, unwatched.
        int beats[2] = {-1, -1};
        if (pipe2(beats, O_CLOEXEC | O_NONBLOCK) != 0) beats[0] = beats[1] = -1;
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("vekora: cannot start the board under supervision");
            for (int fd : beats)
                if (fd >= 0) close(fd);
            return std::nullopt;
        }
        if (pid == 0) {
            if (beats[0] >= 0) close(beats[0]);
            if (heartbeatFd)
                *heartbeatFd = beats[1];
            else if (beats[1] >= 0)
                close(beats[1]);
            setForwarding(false);
            // A supervisor that is killed takes the board with it, through the board's
            // own orderly end, so that nothing learned is lost.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != supervisor) raise(SIGTERM);
            return std::nullopt;
        }
        boardPid = pid;
        setForwarding(true);
        if (beats[1] >= 0) close(beats[1]);

        int status = 0;
        const bool hung = watch(pid, beats[0], options, status);
        if (beats[0] >= 0) close(beats[0]);
        boardPid = 0;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        const int signal = WTERMSIG(status);
        if (!hung && !isCrashSignal(signal)) return 128 + signal;
        if (restartedAt && msSince(*restartedAt) < options.restartWindowMs) {
            qCWarning(lcSupervisor,
                      "the board crashed again (signal %d) within %ld s of its restart; it is not started again",
                      signal, options.restartWindowMs / 1000);
            return 128 + signal;
        }
        qCWarning(lcSupervisor, "the board crashed (signal %d); starting it again", signal);
        restartedAt = std::chrono::steady_clock::now();
    }
}

}  // namespace vekora
