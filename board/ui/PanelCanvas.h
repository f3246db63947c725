#pragma once
// Draws the board's panels on the display server itself. Taking a column or a
// row recolours most of the 60 panels: drawn by the board, that is about a
// million pixels written and then copied again by the server at every press
// and scan step. Asked of the server, it is a fill and a copy per panel, and
// the board writes no pixels at all.
#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QRgb>
#include <qwindowdefs.h>
#include <cstdint>

namespace vekora {

class PanelCanvas {
public:
    virtual ~PanelCanvas() = default;
    // Fills `region` of the native window `window` (in its pixels) with `colour`'s
    // red, green and blue.
    virtual void fill(WId window, const QRegion& region, QRgb colour) = 0;
    // Keeps a copy of `pixels` (opaque RGB32, one window pixel each) on the
    // server; 0 when they cannot be kept there.
    virtual std::uint32_t keep(const QImage& pixels) = 0;
    // Copies kept pixels, `size` of them, into `window` at `at`.
    virtual void copy(std::uint32_t kept, QSize size, WId window, QPoint at) = 0;
    virtual void release(std::uint32_t kept) = 0;
};

}  // namespace vekora
