#pragma once
// The panels drawn by the X server: fills with a GC and caption pixels kept in
// server pixmaps. It writes the pixels as they are, so it is made only where
// they mean the same to the server: 24-bit true colour laid out as QImage's
// RGB32, one device pixel per logical pixel.
#include "board/ui/PanelCanvas.h"

#include <QMetaObject>
#include <memory>

struct xcb_connection_t;

namespace vekora {

class X11PanelCanvas final : public PanelCanvas {
public:
    // Null when the application does not draw on such an X display.
    static std::unique_ptr<X11PanelCanvas> create();
    ~X11PanelCanvas() override;
    X11PanelCanvas(const X11PanelCanvas&) = delete;
    X11PanelCanvas& operator=(const X11PanelCanvas&) = delete;

    void fill(WId window, const QRegion& region, QRgb colour) override;
    std::uint32_t keep(const QImage& pixels) override;
    void copy(std::uint32_t kept, QSize size, WId window, QPoint at) override;
    void release(std::uint32_t kept) override;

private:
    X11PanelCanvas(xcb_connection_t* c, std::uint32_t root, std::uint8_t depth, std::uint32_t maxRequestBytes);

    xcb_connection_t* c_;
    std::uint32_t root_;
    std::uint8_t depth_;
    std::uint32_t maxRequestBytes_;
    std::uint32_t gc_ = 0;
    std::uint32_t foreground_ = 0;
    // The requests go out when the board's loop is about to wait, all of a
    // repaint's panels together.
    QMetaObject::Connection flush_;
};

}  // namespace vekora
