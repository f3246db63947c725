// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/QtClipboard.h"
#include "core/Log.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

namespace vekora {

// Reads the CLIPBOARD selection of another program, giving up at a deadline.
class QtClipboard::X11Reader {
public:
    X11Reader() {
        c_ = xcb_connect(nullptr, nullptr);
        if (!c_ || xcb_connection_has_error(c_)) return;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
        if (!screen) return;
        window_ = xcb_generate_id(c_);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &events);
        clipboard_ = atom("CLIPBOARD");
        utf8_ = atom("UTF8_STRING");
        incr_ = atom("INCR");
        // Properties in turn: an answer that comes after its read gave up names
        // one the next reads do not use, and is not taken for their answer.
        ok_ = clipboard_ && utf8_ && incr_;
        for (int i = 0; i < kProps; ++i) {
            const QByteArray name = "VEKORA_CLIPBOARD_" + QByteArray::number(i);
            props_[i] = atom(name.constData());
            ok_ = ok_ && props_[i];
        }
    }
    ~X11Reader() {
        if (c_) xcb_disconnect(c_);
    }
    bool ok() const { return ok_ && !xcb_connection_has_error(c_); }

    // nullopt when the owner did not answer in time.
    std::optional<QString> read(int timeoutMs) {
        QDeadlineTimer deadline(timeoutMs);
        drain();
        for (xcb_atom_t target : {utf8_, static_cast<xcb_atom_t>(XCB_ATOM_STRING)}) {
            next_ = (next_ + 1) % kProps;
            const xcb_atom_t prop = props_[next_];
            xcb_delete_property(c_, window_, prop);
            xcb_convert_selection(c_, window_, clipboard_, target, prop, XCB_CURRENT_TIME);
            xcb_flush(c_);
            xcb_selection_notify_event_t notify{};
            if (!waitFor(deadline, [&](xcb_generic_event_t* e) {
                    if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
                    auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(e);
                    if (n->requestor != window_ || n->selection != clipboard_ || n->target != target ||
                        (n->property != prop && n->property != XCB_NONE))
                        return false;
                    notify = *n;
                    return true;
                }))
                return std::nullopt;
            if (notify.property == XCB_NONE) continue;  // no text in this form
            std::optional<QByteArray> bytes = property(prop, deadline);
            if (!bytes) return std::nullopt;
            return target == utf8_ ? QString::fromUtf8(*bytes) : QString::fromLatin1(*bytes);
        }
        return QString();  // no owner, or no text
    }

private:
    xcb_atom_t atom(const char* name) {
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : XCB_NONE;
        std::free(r);
        return a;
    }
    void drain() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) std::free(e);
    }
    template <typename Match>
    bool waitFor(const QDeadlineTimer& deadline, Match match) {
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                const bool hit = match(e);
                std::free(e);
                if (hit) return true;
            }
            if (xcb_connection_has_error(c_)) return false;
            const qint64 left = deadline.remainingTime();
            if (left <= 0) return false;
            pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left));
        }
    }
    // The property's whole value, deleted as it is read; an incremental
    // transfer is followed chunk by chunk until the deadline.
    std::optional<QByteArray> property(xcb_atom_t prop, const QDeadlineTimer& deadline) {
        bool incremental = false;
        QByteArray out;
        for (;;) {
            xcb_get_property_reply_t* r = xcb_get_property_reply(
                c_, xcb_get_property(c_, 1, window_, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1000000), nullptr);
            if (!r) return std::nullopt;
            const bool incrMarker = !incremental && r->type == incr_;
            const int len = xcb_get_property_value_length(r);
            if (!incrMarker) out.append(static_cast<const char*>(xcb_get_property_value(r)), len);
            std::free(r);
            xcb_flush(c_);
            if (incrMarker) {
                incremental = true;
            } else if (!incremental || len == 0) {
                return out;
            }
            // The owner writes the next chunk after our delete.
            if (!waitFor(deadline, [&](xcb_generic_event_t* e) {
                    if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
                    auto* n = reinterpret_cast<xcb_property_notify_event_t*>(e);
                    return n->window == window_ && n->atom == prop && n->state == XCB_PROPERTY_NEW_VALUE;
                }))
                return std::nullopt;
        }
    }

    xcb_connection_t* c_ = nullptr;
    xcb_window_t window_ = 0;
    xcb_atom_t clipboard_ = XCB_NONE, utf8_ = XCB_NONE, incr_ = XCB_NONE;
    static constexpr int kProps = 8;
    xcb_atom_t props_[kProps] = {};
    int next_ = 0;
    bool ok_ = false;
};

QtClipboard::QtClipboard() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        x11_ = std::make_unique<X11Reader>();
        if (!x11_->ok()) x11_.reset();
    }
}

QtClipboard::~QtClipboard() = default;

QString QtClipboard::text() {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return {};
    // Our own text is at hand; another program's is asked for with a deadline,
    // because Qt's own read waits seconds for an owner that does not answer.
    if (!x11_ || cb->ownsClipboard()) return cb->text(QClipboard::Clipboard);
    if (std::optional<QString> t = x11_->read(kReadTimeoutMs)) return *t;
    qCWarning(lcSession, "the clipboard's owner did not answer within %d ms; its text counts as empty", kReadTimeoutMs);
    return {};
}

bool QtClipboard::setText(const QString& text) {
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return false;
    cb->setText(text, QClipboard::Clipboard);
    // X11 says whether we took the clipboard; other platforms are asked for the text back.
    if (x11_) return cb->ownsClipboard();
    return cb->ownsClipboard() || cb->text(QClipboard::Clipboard) == text;
}

}  // namespace vekora
