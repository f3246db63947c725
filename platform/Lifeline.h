#pragma once
// The board's lifeline to the programs it starts: a pipe whose write end only
// the board holds (closed on exec, so no child gets it). The kernel closes it
// however the board ends, kill -9 included, and the read end, which a child
// inherits, then reports the end of the pipe. The read end's number travels in
// the environment; nothing else is shared.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace vekora {

inline constexpr char kLifelineVariable[] = "VEKORA_LIFELINE_FD";

// The board's end. Create it before any thread starts (it sets an environment
// variable) and keep it for the life of the process.
class BoardLifeline {
public:
    BoardLifeline();
    ~BoardLifeline();  // closing the write end is what a child sees
    BoardLifeline(const BoardLifeline&) = delete;
    BoardLifeline& operator=(const BoardLifeline&) = delete;

private:
    int readFd_ = -1;
    int writeFd_ = -1;
};

// A child's end: the read end named in the environment, or -1 when this
// program was not started by a board. The name is removed from the environment
// and the descriptor is closed on exec, so neither goes further. Call before
// any thread starts.
int takeLifeline();

// Calls onGone once, from the event loop, when the board has ended.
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
