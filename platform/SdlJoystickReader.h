// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The first joystick through SDL2. A background thread watches it and calls
// `onChange` (which wakes the runtime) when a button or the device changes, so
// the waiting loops see a press within milliseconds without polling themselves.
// The watcher sleeps on the joystick's input device node, so an idle joystick
// costs nothing; joysticks without a node (SDL's virtual ones) are sampled every
// watch interval. Plugging in wakes it through /dev/input's changes (inotify),
// so no joystick costs nothing either; a virtual joystick attached later is
// taken at the next read.
// A press seen by the watcher is latched until one read has reported it: a short
// tap between two reads is not lost.
#include "switches/SwitchPolling.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

struct _SDL_Joystick;

namespace vekora {

class SdlJoystickReader final : public JoystickReader {
public:
    // The old platform's "joystick unplugged" code, returned while none is there.
    static constexpr int kUnplugged = 167;

    // onChange runs on the watcher thread; it must be thread-safe (Runtime::wake is).
    explicit SdlJoystickReader(std::function<void()> onChange, int watchIntervalMs = 2);
    ~SdlJoystickReader() override;
    SdlJoystickReader(const SdlJoystickReader&) = delete;
    SdlJoystickReader& operator=(const SdlJoystickReader&) = delete;

    // False when SDL's joystick support could not start; reads then fail.
    bool isAvailable() const { return initialised_; }

    int readButtons(std::uint32_t& bits) override;

private:
    // Updates SDL's joystick state, follows plugging and unplugging, and latches
    // the buttons that are down. Returns false while no joystick is open.
    bool refreshLocked(std::uint32_t& current, bool& changed);
    void watch(int intervalMs);

    std::function<void()> onChange_;
    bool initialised_ = false;

    std::mutex mutex_;  // guards everything below and every SDL joystick call of ours
    _SDL_Joystick* joystick_ = nullptr;
    std::uint32_t lastSeen_ = 0;
    std::uint32_t latched_ = 0;
    int stopFd_ = -1;  // an eventfd that ends the watcher
    std::thread watcher_;
};

}  // namespace vekora
