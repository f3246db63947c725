// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// X11 adapters for the keyboard modes: key events through XTest, text typing,
// the active window (EWMH) and the input focus. Each opens its own connection
// to the X server named by $DISPLAY; Xlib stays out of this header.
#include "core/Runtime.h"
#include "output/KeyboardKeys.h"
#include "output/KeyboardOutput.h"
#include "output/KeyboardWindowTracker.h"

#include <QtGlobal>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

struct _XDisplay;

namespace vekora {

class X11Connection {
public:
    // Null when there is no X display or it lacks the XTEST extension.
    static std::unique_ptr<X11Connection> open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    _XDisplay* display() const { return dpy_; }
    // Waits until the server has handled every request sent so far.
    void sync();

    // The window that has the input focus (0 for none or PointerRoot).
    quint64 inputFocus();
    // Gives the input focus to a viewable window; false when the server refused.
    bool setInputFocus(quint64 window);
    // Whether the window manager running is one that refuses focus changes it
    // did not make itself (KWin's focus stealing prevention): the focus must
    // then be moved by asking it.
    bool managerRefusesFocusChanges();
    // Asks the window manager to make the top-level window holding `window`
    // active, as a pager does on the user's behalf; false when there is none.
    bool requestActivation(quint64 window);
    // Whether the input focus is on `window` or a window inside it.
    bool focusWithin(quint64 window);

private:
    explicit X11Connection(_XDisplay* d) : dpy_(d) {}
    _XDisplay* dpy_;
};

// Physical key events through XTest.
class X11KeySink final : public KeySink {
public:
    explicit X11KeySink(X11Connection& x) : x_(x) {}
    void sendKey(int keycode, bool down) override;

private:
    X11Connection& x_;
};

// Types any text: characters on the keyboard map are typed with their own key,
// others through spare keycodes (keycodes without symbols) bound to the
// character's keysym. Bindings are made before the keys that use them are
// sent, kept, and reused least recently bound first; they are cleared again
// when the typer goes.
class X11TextTyper final : public TextTyper {
public:
    // maxSpareKeycodes > 0 limits how many spare keycodes it takes.
    X11TextTyper(X11Connection& x, Runtime& rt, int maxSpareKeycodes = 0);
    ~X11TextTyper() override;
    void typeText(const QString& text) override;

    // Pauses that let clients (and input methods between them and the server)
    // take a new binding and each character in turn.
    static constexpr int kAfterBindMs = 50;
    static constexpr int kPerCharMs = 8;
    static constexpr int kSettleMs = 60;

    int spareKeycodes() const { return static_cast<int>(spare_.size()); }

private:
    struct Key {
        int keycode = 0;
        bool shift = false;
    };
    std::optional<Key> keyOnKeyboard(unsigned long keysym);
    void bind(unsigned long keysym, const std::set<unsigned long>& keep);

    X11Connection& x_;
    Runtime& rt_;
    std::vector<int> spare_;                 // keycodes we may bind, least recently bound first
    std::map<unsigned long, int> bound_;     // keysym -> spare keycode bound to it
};

// The active window and its placement, through the EWMH root properties.
class X11WindowSystem final : public WindowSystem {
public:
    // ownWindows lists the X ids of the program's top-level windows, to raise.
    X11WindowSystem(X11Connection& x, std::function<std::vector<quint64>()> ownWindows);
    std::optional<ForegroundWindow> foreground() override;
    void keepAbove(quint64 foreground) override;
    int screenWidth() override;
    int screenHeight() override;

private:
    X11Connection& x_;
    std::function<std::vector<quint64>()> ownWindows_;
};

// Unicode keysym for a character (Latin-1 keysyms for U+0020..U+00FF).
unsigned long keysymForCodePoint(char32_t cp);

}  // namespace vekora
