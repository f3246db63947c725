// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGHUP and SIGINT (a logout, a shutdown, a kill, Ctrl+C) brought to
// the event loop. The handler only writes the signal's number into a pipe; the
// callback runs from the next yield, where ending the session is safe.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace vekora {

class TerminationSignals {
public:
    // One instance per process: the handler has a single pipe to write to.
    explicit TerminationSignals(std::function<void(int signo)> onSignal);
    ~TerminationSignals();  // the default handlers come back
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    static const int kSignals[3];
    // Readable while a signal waits for the event loop: a wait that does not
    // yield watches it and ends early (-1 when there is no pipe).
    int pendingFd() const { return readFd_; }

private:
    void drain();

    std::function<void(int)> onSignal_;
    int readFd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vekora
