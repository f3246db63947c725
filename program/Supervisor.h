#pragma once
// Keeps the board running for a person whose only voice it is: the board runs in a
// child process, and when it crashes it is started again once.
#include <optional>

namespace vekora {

struct SupervisorOptions {
    // A second crash within this time of a restart ends supervision instead of
    // starting the board again, so a board that cannot start never loops.
    long restartWindowMs = 60'000;
};

// Forks. In the board process it returns std::nullopt at once, and the caller goes on
// to run the board. In the supervising process it waits, forwards SIGTERM, SIGINT and
// SIGHUP to the board, starts it again after a crash (any signal but SIGTERM, SIGINT,
// SIGHUP, SIGQUIT and SIGKILL, which are ends somebody asked for), and
// returns the status to exit with: the board's own, or 128 + its signal.
// When fork fails it returns std::nullopt too: the board then runs unsupervised.
std::optional<int> superviseBoard(const SupervisorOptions& options = {});

// True for the signals that mean the board crashed rather than was ended.
bool isCrashSignal(int signal);

}  // namespace vekora
