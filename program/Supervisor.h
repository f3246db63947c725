// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keeps the board running for a person whose only voice it is: the board runs in a
// child process, and when it crashes it is started again once.
#include <optional>

namespace vekora {

struct SupervisorOptions {
    // A second crash within this time of a restart ends supervision instead of
    // starting the board again, so a board that cannot start never loops.
    long restartWindowMs = 60'000;
    // A board whose main thread has reported before and then stays silent this
    // long is hung: it is ended (its main thread's stack on standard error) and
    // counts as crashed.
    long silentLimitMs = 10'000;
    // A hung board that does not end on SIGABRT within this time is killed.
    long abortGraceMs = 5'000;
};

// The board's side of the watchdog: every kHeartbeatMs its main thread writes
// one byte into the descriptor superviseBoard gave it.
inline constexpr int kHeartbeatMs = 1000;

// Forks. In the board process it returns std::nullopt at once, and the caller goes on
// to run the board. In the supervising process it waits, forwards SIGTERM, SIGINT and
// SIGHUP to the board, starts it again after a crash (any signal but SIGTERM, SIGINT,
// SIGHUP, SIGQUIT and SIGKILL, which are ends somebody asked for), and
// returns the status to exit with: the board's own, or 128 + its signal.
// When fork fails it returns std::nullopt too: the board then runs unsupervised.
// In the board process *heartbeatFd is the descriptor to report into (-1 when
// unsupervised); it is non-blocking and closed on exec.
std::optional<int> superviseBoard(const SupervisorOptions& options = {}, int* heartbeatFd = nullptr);

// In the board process: SIGABRT (what the watchdog sends a hung board) first
// writes the stack of the thread it hits, the main thread, on standard error.
void printStackOnAbort();

// True for the signals that mean the board crashed rather than was ended.
bool isCrashSignal(int signal);

}  // namespace vekora
