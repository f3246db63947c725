// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11KeyboardKit.h"
#include "core/Log.h"

#include "platform/ImeProbeLineEdit.h"
#include "output/KeyboardMode.h"
#include "output/KeyboardOutput.h"
#include "platform/X11Keys.h"
#include "platform/X11NoFocus.h"

#include <cstdio>

namespace vekora {
namespace {

// Null objects used when there is no X connection, so KeyboardOutput and ImeControl always have a
// sink and a typer to call.
class NoKeySink final : public KeySink {
public:
    void sendKey(int, bool) override {}
};

class NoTyper final : public TextTyper {
public:
    void typeText(const QString&) override {}
};

// Stands in for Text2 until the windows exist.
class NoBox final : public ImeProbeBox {
public:
    void clearAndFocus() override {}
    QString text() override { return {}; }
    void restoreFocus() override {}
};

// Forwards to the probe box once it exists.
class BoxSlot final : public ImeProbeBox {
public:
    // Set by setWindows; until then every call goes to the empty NoBox, which lets ImeControl hold
    // a reference to the slot from the constructor onward.
    ImeProbeBox* box = nullptr;
    NoBox none;
    ImeProbeBox& b() { return box ? *box : none; }
    void clearAndFocus() override { b().clearAndFocus(); }
    QString text() override { return b().text(); }
    void restoreFocus() override { b().restoreFocus(); }
};

}  // namespace

struct X11KeyboardKit::Parts {
    // Members build in declaration order, so x, sink, typer and slot exist before ime and output
    // take references to them; destruction runs in reverse, so the typer unbinds its keycodes
    // before the X connection closes.
    explicit Parts(Runtime& rt) : x(X11Connection::open()) {
        if (x) {
            sink = std::make_unique<X11KeySink>(*x);
            typer = std::make_unique<X11TextTyper>(*x, rt);
        } else {
            qCWarning(lcKeyboard, "no X display with XTEST; keyboard output types nothing");
            sink = std::make_unique<NoKeySink>();
            typer = std::make_unique<NoTyper>();
        }
        ime = std::make_unique<ImeControl>(rt, *sink, slot);
        output = std::make_unique<KeyboardOutput>(*sink, *typer, *ime);
    }

    std::unique_ptr<X11Connection> x;
    std::unique_ptr<KeySink> sink;
    std::unique_ptr<TextTyper> typer;
    BoxSlot slot;
    std::unique_ptr<ImeProbeLineEdit> box;
    std::unique_ptr<ImeControl> ime;
    std::unique_ptr<KeyboardOutput> output;
    std::unique_ptr<QtKeyboardWindows> windows;
    std::unique_ptr<X11WindowSystem> ws;
    std::unique_ptr<KeyboardWindowTracker> tracker;
    std::unique_ptr<KeyboardMode> mode;
};

X11KeyboardKit::X11KeyboardKit(Runtime& rt) : p_(std::make_unique<Parts>(rt)) {}
X11KeyboardKit::~X11KeyboardKit() = default;

// Valid from construction because output is built in the Parts constructor, with the null sink and
// typer when there is no display.
KeyOutput& X11KeyboardKit::keys() { return *p_->output; }
bool X11KeyboardKit::available() const { return p_->x != nullptr; }

void X11KeyboardKit::setWindows(QWidget* fm, QWidget* f2, QWidget* frm, QLineEdit* text2) {
    p_->windows = std::make_unique<QtKeyboardWindows>(fm, f2, frm);
    // The probe box is made even without X and receives a null connection.
    p_->box = std::make_unique<ImeProbeLineEdit>(text2, p_->x.get());
    p_->slot.box = p_->box.get();
    if (p_->x) {
        QtKeyboardWindows* w = p_->windows.get();
        // The window system fetches the ids through this lambda on each use, so windows whose
        // native handles are created later are still found.
        p_->ws = std::make_unique<X11WindowSystem>(*p_->x, [w] { return w->windowIds(); });
        p_->tracker = std::make_unique<KeyboardWindowTracker>(*p_->ws, *p_->windows);
    }
}

// Does nothing until setWindows has run.
void X11KeyboardKit::ソフトボード画面設定(RuntimeTimer& timer4) {
    if (!p_->windows) return;
    // Without a tracker there is no KeyboardMode, only the three windows marked no-focus;
    // ソフトボード画面設定3 undoes exactly this case.
    if (!p_->tracker) {
        // No window system to follow: the windows still never take the focus.
        p_->windows->SubclassNoActivate(OwnWindow::fm);
        p_->windows->SubclassNoActivate(OwnWindow::f2);
        p_->windows->SubclassNoActivate(OwnWindow::FRM);
        return;
    }
    // A new mode is built on each load and dropped again by ソフトボード画面設定3, so no state carries from
    // one load to the next.
    p_->mode = std::make_unique<KeyboardMode>(timer4, *p_->tracker, *p_->windows, *p_->ime);
    p_->mode->ソフトボード画面設定();
}

void X11KeyboardKit::ソフトボード画面設定2() {
    // Only with a real X connection; without one the IME steps would only send keys to NoKeySink.
    if (p_->x) p_->ime->ソフトボード画面設定2();
}

void X11KeyboardKit::ソフトボード画面設定3() {
    if (p_->mode) {
        p_->mode->ソフトボード画面設定3();
        p_->mode.reset();
    } else if (p_->windows) {
        p_->windows->RestoreWindowProc(OwnWindow::fm);
        p_->windows->RestoreWindowProc(OwnWindow::f2);
        p_->windows->RestoreWindowProc(OwnWindow::FRM);
    }
}

}  // namespace vekora
