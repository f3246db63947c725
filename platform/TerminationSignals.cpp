// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TerminationSignals.h"
#include "core/Log.h"

#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vekora {
namespace {

// Write end of the signal pipe, atomic so the handler can read it without a lock; while it is -1
// the handler drops the signal.
std::atomic<int> gWriteFd{-1};

void onSignal(int signo) {
    const int saved = errno;  // the interrupted code may be about to read errno
    const int fd = gWriteFd.load();
    if (fd >= 0) {
        // The three signals handled have small numbers that fit in one byte, so drain hands each
        // byte back as the signo.
        const unsigned char byte = static_cast<unsigned char>(signo);
        // A full pipe already holds a pending signal: losing this byte loses nothing.
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

const int TerminationSignals::kSignals[3] = {SIGTERM, SIGHUP, SIGINT};

TerminationSignals::TerminationSignals(std::function<void(int)> onSignalCallback)
    : onSignal_(std::move(onSignalCallback)) {
    int fds[2];
    // Both ends are non-blocking: the handler's write can never stall inside a signal, and drain's
    // loop ends on EAGAIN instead of blocking the event loop.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcSession, "no pipe for signals (%s); a signal ends the program at once",
                     std::strerror(errno));
        return;
    }
    readFd_ = fds[0];
    gWriteFd.store(fds[1]);
    notifier_ = std::make_unique<QSocketNotifier>(readFd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });

    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART resumes system calls the signal interrupts rather than failing them with EINTR.
    sa.sa_flags = SA_RESTART;
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
}

// Order matters: default handlers first, then the notifier before its descriptor closes, and the
// write end set to -1 before it is closed, so a late signal finds no descriptor to write to.
TerminationSignals::~TerminationSignals() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : kSignals) ::sigaction(s, &sa, nullptr);
    notifier_.reset();
    const int w = gWriteFd.exchange(-1);
    if (w >= 0) ::close(w);
    if (readFd_ >= 0) ::close(readFd_);
}

void TerminationSignals::drain() {
    unsigned char buf[16];
    for (;;) {
        const ssize_t n = ::read(readFd_, buf, sizeof buf);
        // Also stops on 0 or any read error, so a broken pipe cannot loop here.
        if (n <= 0) return;  // EAGAIN: all read
        for (ssize_t i = 0; i < n; ++i)
            if (onSignal_) onSignal_(buf[i]);
    }
}

}  // namespace vekora
