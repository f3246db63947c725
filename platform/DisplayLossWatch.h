// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notices that the X connection broke (the X server or the session went away).
// Qt's X11 backend then ends the process itself (exit status 1) right after it
// has reported the broken connection, from inside the event loop, without
// returning to the caller. The report is the last moment the program still runs
// with everything intact, so onLost runs there, on the user-interface thread,
// once. It must finish its work without yielding and without the window system.
#include <functional>

namespace vekora {

class DisplayLossWatch {
public:
    // One instance per process. Does nothing where the platform is not X11.
    explicit DisplayLossWatch(std::function<void()> onLost);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
};

}  // namespace vekora
