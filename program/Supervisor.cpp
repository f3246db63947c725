#include "program/Supervisor.h"
#include "core/Log.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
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

}  // namespace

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

std::optional<int> superviseBoard(const SupervisorOptions& options) {
    const pid_t supervisor = getpid();
    std::optional<std::chrono::steady_clock::time_point> restartedAt;
    for (;;) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("vekora: cannot start the board under supervision");
            return std::nullopt;
        }
        if (pid == 0) {
            setForwarding(false);
            // A supervisor that is killed takes the board with it, through the board's
            // own orderly end, so that nothing learned is lost.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != supervisor) raise(SIGTERM);
            return std::nullopt;
        }
        boardPid = pid;
        setForwarding(true);

        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                std::perror("vekora: lost the board process");
                return 1;
            }
        }
        boardPid = 0;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        const int signal = WTERMSIG(status);
        if (!isCrashSignal(signal)) return 128 + signal;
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
