// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window tracking in the keyboard modes (Timer4): every 500 ms, keep the
// program's three windows above the foreground window and move the board next
// to it, in screen pixels.
#include "core/Runtime.h"

#include <QtGlobal>
#include <memory>
#include <optional>

namespace vekora {

struct PixelRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

struct PixelPoint {
    int left = 0, top = 0;
    bool operator==(const PixelPoint&) const = default;
};

// Where the board (boardW × boardH) goes beside the foreground window on a
// screenW × screenH screen: below, else above, else left, else right of it, at
// the screen's edge on that side; else at the bottom left; then kept on the screen.
PixelPoint placeBoardNextTo(const PixelRect& foreground, int screenW, int screenH, int boardW, int boardH);

// The foreground window as the window system reports it.
struct ForegroundWindow {
    quint64 handle = 0;
    bool normalState = true;  // false when maximized or minimized
    PixelRect frame;          // outer rectangle in the normal state, screen pixels
};

// The window system side of the tracking.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // The active window, or nullopt when there is none.
    virtual std::optional<ForegroundWindow> foreground() = 0;
    // Keeps the given windows of ours above the foreground window.
    virtual void keepAbove(quint64 foreground) = 0;
    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
};

// The program's windows: the board fm, the candidate window f2, the remote FRM.
class KeyboardWindows {
public:
    virtual ~KeyboardWindows() = default;
    virtual bool isOwnWindow(quint64 handle) = 0;
    virtual PixelRect boardFrame() = 0;
    virtual void moveBoard(int left, int top) = 0;
};

class KeyboardWindowTracker {
public:
    KeyboardWindowTracker(WindowSystem& ws, KeyboardWindows& windows);

    // One tick of Timer4.
    void tick();
    void IMEウィンドウの子ウィンドウに();
    void アクティブウィンドウに位置を合わせる();

    quint64 LastForeground = 0;

private:
    WindowSystem& ws_;
    KeyboardWindows& windows_;
};

}  // namespace vekora
