// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11PanelCanvas.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QSysInfo>
#include <algorithm>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

namespace vekora {

std::unique_ptr<X11PanelCanvas> X11PanelCanvas::create(bool sharedMemory) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || qGuiApp->devicePixelRatio() != 1.0) return nullptr;
    xcb_connection_t* c = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (!setup) return nullptr;
    // QImage's RGB32 is a 32-bit 0xffRRGGBB in the machine's byte order.
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    if (setup->image_byte_order != (littleEndian ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST)) return nullptr;
    bool format = false;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == 24) format = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    if (!format) return nullptr;
    // The screen Qt draws on: the connection's first unless the display names another.
    int screenNumber = 0;
    const QByteArray display = qgetenv("DISPLAY");
    if (const int dot = display.lastIndexOf('.'); dot > display.lastIndexOf(':')) screenNumber = display.mid(dot + 1).toInt();
    auto screens = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return nullptr;
    const xcb_screen_t* screen = screens.data;
    if (screen->root_depth != 24) return nullptr;
    bool trueColour = false;
    for (auto d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == screen->root_visual)
                trueColour = v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                             v.data->green_mask == 0x00ff00 && v.data->blue_mask == 0x0000ff;
    if (!trueColour) return nullptr;
    // xcb counts the longest request in 4-byte units; a pixmap goes up in pieces of at most this.
    const std::uint32_t maxBytes = std::min<std::uint32_t>(xcb_get_maximum_request_length(c), 1u << 20) * 4u;
    return std::unique_ptr<X11PanelCanvas>(new X11PanelCanvas(c, screen->root, screen->root_depth, maxBytes, sharedMemory));
}

X11PanelCanvas::X11PanelCanvas(xcb_connection_t* c, std::uint32_t root, std::uint8_t depth, std::uint32_t maxRequestBytes,
                               bool sharedMemory)
    : c_(c), root_(root), depth_(depth), maxRequestBytes_(maxRequestBytes) {
    gc_ = xcb_generate_id(c_);
    xcb_create_gc(c_, gc_, root_, 0, nullptr);
    // Before the board loads, while the server has nothing else to do: it takes a round trip.
    if (sharedMemory) openShared();
    // The requests go out with Qt's own or, at the latest, when the loop waits.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        flush_ = QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [c = c_] { xcb_flush(c); });
}

X11PanelCanvas::~X11PanelCanvas() {
    QObject::disconnect(flush_);
    xcb_free_gc(c_, gc_);
    if (shared_) {
        xcb_shm_detach(c_, segment_);
        shmdt(shared_);
    }
    xcb_flush(c_);
}

void X11PanelCanvas::openShared() {
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_shm_id);
    if (!ext || !ext->present) return;
    const int id = shmget(IPC_PRIVATE, kSharedBytes, IPC_CREAT | 0600);
    if (id < 0) return;
    void* at = shmat(id, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return;
    }
    segment_ = xcb_generate_id(c_);
    // The server only reads it; a server on another machine cannot attach it at all.
    xcb_generic_error_t* error = xcb_request_check(c_, xcb_shm_attach_checked(c_, segment_, static_cast<std::uint32_t>(id), 1));
    // Gone once both sides have let go of it, even if this process is killed.
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        free(error);
        shmdt(at);
        return;
    }
    shared_ = static_cast<unsigned char*>(at);
}

std::uint32_t X11PanelCanvas::createSurface(WId parent) {
    if (!parent) return 0;
    const auto window = [this](std::uint32_t id, std::uint32_t in) {
        // Its background is all it shows; it selects no events, so the server
        // hands a press on it to the window beneath, and a new child sits on top
        // of its siblings until lowered.
        const std::uint32_t values[] = {0};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id, in, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL, values);
    };
    const std::uint32_t panel = xcb_generate_id(c_);
    window(panel, static_cast<std::uint32_t>(parent));
    // Beneath the parent's other child windows: what the board shows over its
    // panels (pictures, notices) is made of those.
    const std::uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(c_, panel, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    Surface s;
    s.caption = xcb_generate_id(c_);
    window(s.caption, panel);
    surfaces_[panel] = s;
    return panel;
}

void X11PanelCanvas::place(std::uint32_t surface, const QRect& r) {
    if (!surfaces_.count(surface) || r.isEmpty()) return;
    setGeometry(surface, r);
}

void X11PanelCanvas::setGeometry(std::uint32_t window, const QRect& r) {
    const std::uint32_t values[] = {static_cast<std::uint32_t>(r.x()), static_cast<std::uint32_t>(r.y()),
                                    static_cast<std::uint32_t>(r.width()), static_cast<std::uint32_t>(r.height())};
    xcb_configure_window(c_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
}

void X11PanelCanvas::show(std::uint32_t surface, QRgb colour, std::uint32_t kept, const QRect& at) {
    const auto it = surfaces_.find(surface);
    if (it == surfaces_.end()) return;
    Surface& s = it->second;
    const std::uint32_t pixel = colour & RGB_MASK;
    xcb_change_window_attributes(c_, surface, XCB_CW_BACK_PIXEL, &pixel);
    if (kept && !at.isEmpty()) {
        if (at != s.captionAt) {
            setGeometry(s.caption, at);
            s.captionAt = at;
        }
        xcb_change_window_attributes(c_, s.caption, XCB_CW_BACK_PIXMAP, &kept);
        // Mapping paints a window's background; a shown one is painted again by clearing it.
        if (!s.captionShown) xcb_map_window(c_, s.caption);
        else if (s.shown) xcb_clear_area(c_, 0, s.caption, 0, 0, 0, 0);
        s.captionShown = true;
    } else if (s.captionShown) {
        xcb_unmap_window(c_, s.caption);
        s.captionShown = false;
    }
    if (!s.shown) xcb_map_window(c_, surface);
    else xcb_clear_area(c_, 0, surface, 0, 0, 0, 0);
    s.shown = true;
}

void X11PanelCanvas::hide(std::uint32_t surface) {
    const auto it = surfaces_.find(surface);
    if (it == surfaces_.end() || !it->second.shown) return;
    xcb_unmap_window(c_, surface);
    it->second.shown = false;
}

void X11PanelCanvas::destroySurface(std::uint32_t surface) {
    if (surfaces_.erase(surface)) xcb_destroy_window(c_, surface);
}

void X11PanelCanvas::forgetSurface(std::uint32_t surface) { surfaces_.erase(surface); }

std::uint32_t X11PanelCanvas::keep(const QImage& pixels) {
    if (pixels.isNull() || pixels.format() != QImage::Format_RGB32 || pixels.width() > 32767 ||
        pixels.height() > 32767)
        return 0;
    const auto bpl = static_cast<std::uint32_t>(pixels.bytesPerLine());
    // Room for the request's own 24 bytes.
    const std::uint32_t rowsPerRequest = (maxRequestBytes_ - 24) / bpl;
    if (rowsPerRequest == 0) return 0;
    const std::uint32_t pixmap = xcb_generate_id(c_);
    xcb_create_pixmap(c_, depth_, pixmap, root_, static_cast<std::uint16_t>(pixels.width()),
                      static_cast<std::uint16_t>(pixels.height()));
    const std::size_t bytes = static_cast<std::size_t>(pixels.sizeInBytes());
    if (shared_ && bytes <= kSharedBytes) {
        if (sharedUsed_ + bytes > kSharedBytes) {
            // Read by now: the server answers in order.
            free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
            sharedUsed_ = 0;
        }
        std::memcpy(shared_ + sharedUsed_, pixels.constBits(), bytes);
        const auto w = static_cast<std::uint16_t>(pixels.width()), h = static_cast<std::uint16_t>(pixels.height());
        xcb_shm_put_image(c_, pixmap, gc_, w, h, 0, 0, w, h, 0, 0, depth_, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment_,
                          static_cast<std::uint32_t>(sharedUsed_));
        sharedUsed_ += (bytes + 63) & ~std::size_t{63};
        return pixmap;
    }
    for (int y = 0; y < pixels.height();) {
        const int rows = std::min<int>(static_cast<int>(rowsPerRequest), pixels.height() - y);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc_, static_cast<std::uint16_t>(pixels.width()),
                      static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(y), 0, depth_,
                      bpl * static_cast<std::uint32_t>(rows), pixels.constScanLine(y));
        y += rows;
    }
    return pixmap;
}

void X11PanelCanvas::release(std::uint32_t kept) {
    if (kept) xcb_free_pixmap(c_, kept);
}

}  // namespace vekora
