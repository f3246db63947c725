// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Waits in real time for something another thread does (audio callbacks,
// device watchers), checking every millisecond, up to a time limit: generous,
// since a loaded machine may leave the other thread waiting for seconds.
#include <chrono>
#include <functional>
#include <thread>

namespace vekora::test {

inline bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace vekora::test
