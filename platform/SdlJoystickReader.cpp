#include "platform/SdlJoystickReader.h"

#include <QLoggingCategory>
#include <SDL.h>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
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

void SdlJoystickReader::watch(int intervalMs) {
    constexpr int kHotplugMs = 250;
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

        pollfd fds[2] = {{stopFd_, POLLIN, 0}, {deviceFd, POLLIN, 0}};
        const int n = poll(fds, deviceFd >= 0 ? 2 : 1, sampled ? intervalMs : kHotplugMs);
        if (n < 0 && errno != EINTR) break;
        if (fds[0].revents & POLLIN) break;
        if (deviceFd >= 0 && (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))) {
            close(deviceFd);  // unplugged: SDL notices at the next update
            deviceFd = -1;
        } else if (deviceFd >= 0 && (fds[1].revents & POLLIN)) {
            char drain[4096];
            while (read(deviceFd, drain, sizeof drain) > 0) {
            }
        }
    }
    if (deviceFd >= 0) close(deviceFd);
}

}  // namespace vekora
