// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SdlJoystickReader.h"

#include <QLoggingCategory>
#include <SDL.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <cstring>
#include <ctime>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcJoystick, "vekora.joystick")

namespace vekora {

SdlJoystickReader::SdlJoystickReader(std::function<void()> onChange, int watchIntervalMs)
    : onChange_(std::move(onChange)) {
    // The switches must work while another program has the focus (keyboard output modes).
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // SDL would otherwise turn SIGINT/SIGTERM into events nobody reads, and the
    // program could no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        qCWarning(lcJoystick) << "no joystick support:" << SDL_GetError();
        return;
    }
    // We read the state ourselves; queued joystick events would only pile up.
    SDL_JoystickEventState(SDL_IGNORE);
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        qCWarning(lcJoystick) << "cannot start the joystick watcher";
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
        return;
    }
    initialised_ = true;
    watcher_ = std::thread([this, watchIntervalMs] { watch(watchIntervalMs < 1 ? 1 : watchIntervalMs); });
}

SdlJoystickReader::~SdlJoystickReader() {
    if (!initialised_) return;
    const std::uint64_t one = 1;
    while (write(stopFd_, &one, sizeof one) < 0 && errno == EINTR) {
    }
    watcher_.join();
    close(stopFd_);
    if (joystick_) SDL_JoystickClose(joystick_);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

bool SdlJoystickReader::refreshLocked(std::uint32_t& current, bool& changed) {
    changed = false;
    current = 0;
    SDL_JoystickUpdate();
    if (joystick_ && !SDL_JoystickGetAttached(joystick_)) {
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        latched_ = 0;
        lastSeen_ = 0;
        changed = true;
    }
    if (!joystick_ && SDL_NumJoysticks() > 0) {
        // Plugged in after start: taken at once.
        joystick_ = SDL_JoystickOpen(0);
        changed = joystick_ != nullptr;
    }
    if (!joystick_) return false;
    const int buttons = std::min(SDL_JoystickNumButtons(joystick_), 32);
    for (int b = 0; b < buttons; ++b)
        if (SDL_JoystickGetButton(joystick_, b)) current |= 1u << b;
    changed = changed || current != lastSeen_;
    latched_ |= current & ~lastSeen_;  // presses not yet reported by a read
    lastSeen_ = current;
    return true;
}

int SdlJoystickReader::readButtons(std::uint32_t& bits) {
    bits = 0;
    if (!initialised_) return kUnplugged;
    std::lock_guard lock(mutex_);
    std::uint32_t current = 0;
    bool changed = false;
    if (!refreshLocked(current, changed)) return kUnplugged;
    // A tap that came and went since the last read is reported down once.
    bits = current | latched_;
    latched_ = 0;
    return 0;
}

namespace {

// Tells of changes in /dev/input, where joysticks appear and go: the watcher
// sleeps until one happens instead of looking every so often. Where the folder
// does not exist yet (no input device at all), /dev is watched for it.
class InputFolderWatch {
public:
    InputFolderWatch() {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0) return;
        if (!watchInput()) watchDev();
        if (inputWatch_ < 0 && devWatch_ < 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~InputFolderWatch() {
        if (fd_ >= 0) close(fd_);
    }
    InputFolderWatch(const InputFolderWatch&) = delete;
    InputFolderWatch& operator=(const InputFolderWatch&) = delete;

    // -1 when nothing can be watched: the caller then looks every so often.
    int fd() const { return fd_; }

    // Reads the pending events; true when one of them may be a joystick coming or going.
    bool drain() {
        bool relevant = false;
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
                if (ev->wd == inputWatch_ || (ev->mask & IN_Q_OVERFLOW)) relevant = true;
                if (ev->wd == devWatch_ && ev->len > 0 && std::strcmp(ev->name, "input") == 0 && watchInput())
                    relevant = true;
                if (ev->wd == inputWatch_ && (ev->mask & (IN_DELETE_SELF | IN_IGNORED))) {
                    // The folder went: watch /dev for its return.
                    inputWatch_ = -1;
                    if (devWatch_ < 0) watchDev();
                }
                at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
            }
        }
        return relevant;
    }

private:
    // /dev, for /dev/input to appear.
    void watchDev() { devWatch_ = inotify_add_watch(fd_, "/dev", IN_CREATE | IN_MOVED_TO | IN_ONLYDIR); }
    bool watchInput() {
        // Nodes are created and removed; udev changes their permissions once they are set up.
        inputWatch_ = inotify_add_watch(fd_, "/dev/input",
                                        IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF |
                                            IN_ONLYDIR);
        return inputWatch_ >= 0;
    }

    int fd_ = -1;
    int inputWatch_ = -1;
    int devWatch_ = -1;
};

}  // namespace

void SdlJoystickReader::watch(int intervalMs) {
    // Without a folder to watch, plugging in is looked for this often.
    constexpr int kHotplugMs = 250;
    // After a change in /dev/input, SDL may learn of the device a little later
    // (udev sets it up first; without udev SDL looks again every 3 s): look
    // this often for this long after the last change.
    constexpr int kSettleStepMs = 250;
    constexpr std::int64_t kSettleMs = 4000;
    InputFolderWatch folder;
    std::int64_t settleUntil = -1;  // ms on the steady clock
    const auto nowMs = [] {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
    };
    int deviceFd = -1;  // our own read-only handle on the joystick's event node
    _SDL_Joystick* watched = nullptr;
    for (;;) {
        bool changed = false;
        bool sampled = false;  // a joystick without a node that we can sleep on
        {
            std::lock_guard lock(mutex_);
            std::uint32_t current = 0;
            refreshLocked(current, changed);
            if (joystick_ != watched) {
                if (deviceFd >= 0) close(deviceFd);
                deviceFd = -1;
                watched = joystick_;
                const char* path = watched ? SDL_JoystickPath(watched) : nullptr;
                if (path && *path) deviceFd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            }
            sampled = joystick_ && deviceFd < 0;
        }
        if (changed && onChange_) onChange_();

        // Sleeps for ever unless a joystick must be sampled or a change is settling.
        int timeout = -1;
        if (sampled)
            timeout = intervalMs;
        else if (folder.fd() < 0)
            timeout = kHotplugMs;
        else if (settleUntil >= 0) {
            if (nowMs() >= settleUntil)
                settleUntil = -1;
            else
                timeout = kSettleStepMs;
        }
        pollfd fds[3] = {{stopFd_, POLLIN, 0}, {folder.fd(), POLLIN, 0}, {deviceFd, POLLIN, 0}};
        const int n = poll(fds, 3, timeout);
        if (n < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) break;
        if (folder.fd() >= 0 && (fds[1].revents & POLLIN) && folder.drain()) settleUntil = nowMs() + kSettleMs;
        if (deviceFd >= 0 && (fds[2].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            close(deviceFd);  // unplugged: SDL notices at the next update
            deviceFd = -1;
        } else if (deviceFd >= 0 && (fds[2].revents & POLLIN)) {
            char drain[4096];
            while (read(deviceFd, drain, sizeof drain) > 0) {
            }
        }
    }
    if (deviceFd >= 0) close(deviceFd);
}

}  // namespace vekora
