// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Draws the board's panels on the display server itself. Taking a column or a
// row recolours most of the 60 panels: painted by the board, that is about a
// million pixels written and then copied again by the server at every press
// and scan step. Here each panel is a small window of the server's own whose
// background is the panel's colour, with its caption's pixels kept on the
// server as the background of a window inside it: a recolouring is a few short
// requests, and the server repaints them whenever they are uncovered.
#include <QImage>
#include <QRect>
#include <QRgb>
#include <cstdint>
#include <qwindowdefs.h>

namespace vekora {

class PanelCanvas {
public:
    virtual ~PanelCanvas() = default;
    // A panel's surface inside the native window `parent`, below that window's
    // other child windows, not yet shown. It takes no input: presses on it reach
    // `parent` as before. 0 when none can be made.
    virtual std::uint32_t createSurface(WId parent) = 0;
    // Where the surface lies, in its parent's pixels.
    virtual void place(std::uint32_t surface, const QRect& r) = 0;
    // Shows the surface in `colour` (its red, green and blue), with the kept
    // pixels `kept` (0: none) filling `at`, in the surface's pixels.
    virtual void show(std::uint32_t surface, QRgb colour, std::uint32_t kept, const QRect& at) = 0;
    virtual void hide(std::uint32_t surface) = 0;
    virtual void destroySurface(std::uint32_t surface) = 0;
    // The surface's parent window is gone, and the surface with it.
    virtual void forgetSurface(std::uint32_t surface) = 0;
    // Keeps a copy of `pixels` (opaque RGB32, one window pixel each) on the
    // server; 0 when they cannot be kept there.
    virtual std::uint32_t keep(const QImage& pixels) = 0;
    virtual void release(std::uint32_t kept) = 0;
};

}  // namespace vekora
