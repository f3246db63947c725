// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The board's link to rudora: a connected pair of stream sockets, one end in
// each process (each end closed on exec, so no other program gets it). The
// kernel closes an end however its process ends, kill -9 included, and the
// other end then reads the end of the stream: rudora learns that the board is
// gone, and the board that rudora is gone. The board also ends rudora through
// it, by shutting its side. The child's end's number travels in the child's
// environment; nothing else is shared.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <sys/types.h>
#include <vector>

class QSocketNotifier;

namespace vekora {

inline constexpr char kLifelineVariable[] = "VEKORA_LIFELINE_FD";

// The board's end: one linked child at a time. Lives in the event loop's thread.
class LinkedChild {
public:
    LinkedChild();
    // The child is not waited for: it sees the end of the link and ends on its own.
    ~LinkedChild();
    LinkedChild(const LinkedChild&) = delete;
    LinkedChild& operator=(const LinkedChild&) = delete;

    // Starts program with args (no shell), its end of the link named in its
    // environment. onEnded is called once, from the event loop, when the child
    // has ended without being asked to. False (and one stderr line) when it
    // could not be started; a child still running is asked to end first.
    // `environment` ("NAME=value") is added to this program's, over any of the same names.
    bool start(const QString& program, const QStringList& args, std::function<void()> onEnded,
               const QStringList& environment = {});
    // Asks the child to end and returns at once; its exit is collected when it comes.
    void end();
    bool running() const { return pid_ > 0 && !ending_; }
    pid_t pid() const { return pid_; }

private:
    void linkClosed();
    void leavingClosed(pid_t pid);
    void close();

    // Children asked to end that have not yet gone.
    struct Leaving {
        int fd;
        pid_t pid;
        std::unique_ptr<QSocketNotifier> notifier;
    };
    std::vector<Leaving> leaving_;

    int fd_ = -1;
    pid_t pid_ = -1;
    bool ending_ = false;
    std::function<void()> onEnded_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// A child's end: the descriptor named in the environment, or -1 when this
// program was not started by a board. The name is removed from the environment
// and the descriptor is closed on exec, so neither goes further. Call before
// any thread starts.
int takeLifeline();

// Calls onGone once, from the event loop, when the board has ended or has
// asked this program to end.
class LifelineWatch {
public:
    // fd may be -1: then the watch never fires.
    LifelineWatch(int fd, std::function<void()> onGone);
    ~LifelineWatch();
    LifelineWatch(const LifelineWatch&) = delete;
    LifelineWatch& operator=(const LifelineWatch&) = delete;

private:
    int fd_;
    std::function<void()> onGone_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace vekora
