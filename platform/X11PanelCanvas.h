// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The panels drawn by the X server: each a window with the panel's colour as its
// background, holding a window with the caption's kept pixels as its background
// pixmap. Neither selects any event, so presses go on to the board's window. It
// hands the server the pixels as they are, so it is made only where they mean
// the same to it: 24-bit true colour laid out as QImage's RGB32, one device
// pixel per logical pixel.
#include "platform/PanelCanvas.h"

#include <QMetaObject>
#include <QRect>
#include <unordered_map>
#include <cstddef>
#include <memory>

struct xcb_connection_t;

namespace vekora {

class X11PanelCanvas final : public PanelCanvas {
public:
    // Null when the application does not draw on such an X display. Without
    // `sharedMemory` kept pixels always go through the socket, as they do where
    // the server shares none.
    static std::unique_ptr<X11PanelCanvas> create(bool sharedMemory = true);
    ~X11PanelCanvas() override;
    X11PanelCanvas(const X11PanelCanvas&) = delete;
    X11PanelCanvas& operator=(const X11PanelCanvas&) = delete;

    std::uint32_t createSurface(WId parent) override;
    void place(std::uint32_t surface, const QRect& r) override;
    void show(std::uint32_t surface, QRgb colour, std::uint32_t kept, const QRect& at) override;
    void hide(std::uint32_t surface) override;
    void destroySurface(std::uint32_t surface) override;
    void forgetSurface(std::uint32_t surface) override;
    std::uint32_t keep(const QImage& pixels) override;
    void release(std::uint32_t kept) override;

private:
    X11PanelCanvas(xcb_connection_t* c, std::uint32_t root, std::uint8_t depth, std::uint32_t maxRequestBytes,
                   bool sharedMemory);
    static constexpr std::size_t kSharedBytes = 4u << 20;
    void setGeometry(std::uint32_t window, const QRect& r);

    xcb_connection_t* c_;
    std::uint32_t root_;
    std::uint8_t depth_;
    std::uint32_t maxRequestBytes_;
    std::uint32_t gc_ = 0;  // for putting up kept pixels
    struct Surface {
        std::uint32_t caption = 0;  // the window inside, showing the kept pixels
        bool shown = false;
        bool captionShown = false;
        QRect captionAt;
    };
    std::unordered_map<std::uint32_t, Surface> surfaces_;
    // Kept pixels go up through memory shared with the server where it can: a
    // board's captions are a few megabytes, and through the socket they held
    // up the board's first showing by some 30 ms. The server has read a part
    // only once it has answered a later request, so the memory is filled from
    // the start again only after a round trip.
    std::uint32_t segment_ = 0;
    unsigned char* shared_ = nullptr;
    std::size_t sharedUsed_ = 0;
    // Leaves shared_ null where the server shares no memory.
    void openShared();
    // The requests go out when the board's loop is about to wait, all of a
    // repaint's panels together.
    QMetaObject::Connection flush_;
};

}  // namespace vekora
