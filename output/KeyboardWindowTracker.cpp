// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/KeyboardWindowTracker.h"

namespace vekora {

PixelPoint placeBoardNextTo(const PixelRect& f, int W, int H, int w, int h) {
    // On the side it has room, the board goes to the screen's far edge rather than
    // against the window: an input method's candidate and suggestion windows open
    // next to the text cursor, which lies inside the window, and would cover the
    // panels of a board just beside it.
    PixelPoint p;
    if (f.top + f.height < H - h) {
        p = {f.left, H - h};  // below
    } else if (h < f.top) {
        p = {f.left, 0};  // above
    } else if (w < f.left) {
        p = {0, f.top};  // to the left
    } else if (f.left + f.width < W - w) {
        p = {W - w, f.top};  // to the right
    } else {
        p = {0, H - h};  // bottom left of the screen
    }
    // Keep it on the screen.
    if (p.top < 0) p.top = 0;
    if (p.left < 0) p.left = 0;
    if (p.top > H - h) p.top = H - h;
    if (p.left > W - w) p.left = W - w;
    return p;
}

KeyboardWindowTracker::KeyboardWindowTracker(WindowSystem& ws, KeyboardWindows& windows)
    : ws_(ws), windows_(windows) {}

void KeyboardWindowTracker::tick() {
    IMEウィンドウの子ウィンドウに();
    アクティブウィンドウに位置を合わせる();
}

// The input methods of X11 have no window of their own to own ours (their
// candidate popups are override-redirect), so ours go above the foreground window.
void KeyboardWindowTracker::IMEウィンドウの子ウィンドウに() {
    const auto g = ws_.foreground();
    const quint64 handle = g ? g->handle : 0;
    if (handle == LastForeground) return;
    LastForeground = handle;
    if (handle == 0 || windows_.isOwnWindow(handle)) return;
    ws_.keepAbove(handle);
}

void KeyboardWindowTracker::アクティブウィンドウに位置を合わせる() {
    const auto g = ws_.foreground();
    if (!g || g->handle == 0 || !g->normalState) return;
    if (windows_.isOwnWindow(g->handle)) return;
    const PixelRect board = windows_.boardFrame();
    const PixelPoint p = placeBoardNextTo(g->frame, ws_.screenWidth(), ws_.screenHeight(), board.width, board.height);
    if (p.left != board.left || p.top != board.top) windows_.moveBoard(p.left, p.top);
}

}  // namespace vekora
