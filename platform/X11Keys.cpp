// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11Keys.h"
#include "core/Log.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QByteArray>
#include <algorithm>
#include <cstdio>
#include <set>

namespace vekora {

namespace {

// Reads a property of 32-bit items; empty when missing or of another type.
std::vector<unsigned long> readLongs(Display* d, Window w, Atom prop, Atom type) {
    // Reads at most 64 items (the length is counted in 32-bit units); any further items stay
    // unread.
    Atom actual = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> out;
    if (XGetWindowProperty(d, w, prop, 0, 64, False, type, &actual, &format, &n, &after, &data) != Success)
        return out;
    if (data && actual == type && format == 32) {
        auto* items = reinterpret_cast<unsigned long*>(data);  // Xlib hands 32-bit items as longs
        out.assign(items, items + n);
    }
    if (data) XFree(data);
    return out;
}

// Swallows errors about windows that went away between two requests.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Xlib's error handler is process-wide, so the trap syncs before swapping it in (earlier errors
// still reach the old handler) and again before restoring it (errors from requests inside the
// scope reach ignoreErrors).
struct ErrorTrap {
    explicit ErrorTrap(Display* d) : d_(d) {
        XSync(d_, False);
        old_ = XSetErrorHandler(ignoreErrors);
    }
    ~ErrorTrap() {
        XSync(d_, False);
        XSetErrorHandler(old_);
    }
    Display* d_;
    int (*old_)(Display*, XErrorEvent*);
};

}  // namespace

// Examples: 'A' (0x41) and 'é' (0xE9) keep their value as Latin-1 keysyms; '€' (U+20AC) becomes
// the X11 Unicode keysym 0x010020AC, as do control characters other than newline, return and tab.
unsigned long keysymForCodePoint(char32_t cp) {
    if (cp == U'\n' || cp == U'\r') return XK_Return;
    if (cp == U'\t') return XK_Tab;
    if ((cp >= 0x20 && cp <= 0x7E) || (cp >= 0xA0 && cp <= 0xFF)) return cp;
    return 0x01000000UL | cp;
}

std::unique_ptr<X11Connection> X11Connection::open() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return nullptr;
    int ev = 0, err = 0, major = 0, minor = 0;
    // The display is closed again here, so a null result leaves nothing open.
    if (!XTestQueryExtension(d, &ev, &err, &major, &minor)) {
        qCWarning(lcKeyboard, "the X server has no XTEST extension; keyboard output is off");
        XCloseDisplay(d);
        return nullptr;
    }
    return std::unique_ptr<X11Connection>(new X11Connection(d));
}

X11Connection::~X11Connection() { XCloseDisplay(dpy_); }

void X11Connection::sync() { XSync(dpy_, False); }

quint64 X11Connection::inputFocus() {
    Window w = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &w, &revert);
    // None and PointerRoot both map to 0, so callers only test for zero.
    return (w == PointerRoot || w == None) ? 0 : w;
}

bool X11Connection::setInputFocus(quint64 window) {
    if (window == 0) return false;
    ErrorTrap trap(dpy_);
    XWindowAttributes a;
    // Only a viewable window may take the focus; the trap swallows the error when the window has
    // already gone.
    if (!XGetWindowAttributes(dpy_, window, &a) || a.map_state != IsViewable) return false;
    XSetInputFocus(dpy_, window, RevertToParent, CurrentTime);
    return true;
}

bool X11Connection::managerRefusesFocusChanges() {
    ErrorTrap trap(dpy_);
    const Window root = DefaultRootWindow(dpy_);
    // The EWMH manager's check window names the running manager; without one the answer is false.
    const auto check = readLongs(dpy_, root, XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW);
    if (check.empty() || check[0] == 0) return false;
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    bool kwin = false;
    if (XGetWindowProperty(dpy_, check[0], XInternAtom(dpy_, "_NET_WM_NAME", False), 0, 64, False,
                           XInternAtom(dpy_, "UTF8_STRING", False), &type, &format, &n, &after, &data) == Success &&
        data && format == 8)
        kwin = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n)) == "KWin";
    if (data) XFree(data);
    return kwin;
}

bool X11Connection::requestActivation(quint64 window) {
    ErrorTrap trap(dpy_);
    const Window root = DefaultRootWindow(dpy_);
    // The managed window is the one with WM_STATE: `window` or one it lies in.
    const Atom wmState = XInternAtom(dpy_, "WM_STATE", False);
    Window client = 0;
    // Walks from the window up through its parents until one carries WM_STATE; a zero-length read
    // only tests that the property exists (type is None when absent).
    for (Window w = window; w != 0 && w != root && client == 0;) {
        Atom type = 0;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy_, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
                Success &&
            type != None)
            client = w;
        if (data) XFree(data);
        Window r = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // XQueryTree fails when a window vanished mid-walk, which ends the search with no client.
        if (!XQueryTree(dpy_, w, &r, &parent, &children, &count)) break;
        if (children) XFree(children);
        w = parent;
    }
    if (client == 0) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = client;
    e.xclient.message_type = XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // on the user's behalf, as a pager asks: honoured at once
    e.xclient.data.l[1] = CurrentTime;
    // Sent to the root with the substructure masks, as EWMH asks of requests meant for the window
    // manager.
    XSendEvent(dpy_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(dpy_, False);
    return true;
}

bool X11Connection::focusWithin(quint64 window) {
    ErrorTrap trap(dpy_);
    const Window root = DefaultRootWindow(dpy_);
    // True when the window is the focus window or one of its ancestors below the root.
    for (Window w = inputFocus(); w != 0 && w != root;) {
        if (w == window) return true;
        Window r = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(dpy_, w, &r, &parent, &children, &count)) return false;
        if (children) XFree(children);
        w = parent;
    }
    return false;
}

void X11KeySink::sendKey(int keycode, bool down) {
    XTestFakeKeyEvent(x_.display(), static_cast<unsigned>(keycode), down ? True : False, CurrentTime);
    // Syncs after each event so the key has reached the server before the caller goes on.
    x_.sync();
}

X11TextTyper::X11TextTyper(X11Connection& x, Runtime& rt, int maxSpareKeycodes) : x_(x), rt_(rt) {
    Display* d = x_.display();
    int minKc = 0, maxKc = 0;
    XDisplayKeycodes(d, &minKc, &maxKc);
    int per = 0;
    // Gives `per` symbols for each keycode, the row of keycode kc starting at (kc - minKc) * per.
    KeySym* map = XGetKeyboardMapping(d, minKc, maxKc - minKc + 1, &per);
    if (!map) return;
    // The highest keycodes first: they are the least likely to be real keys.
    for (int kc = maxKc; kc >= minKc; --kc) {
        const KeySym* syms = map + (kc - minKc) * per;
        // A keycode is spare only when every column holds NoSymbol.
        if (std::all_of(syms, syms + per, [](KeySym s) { return s == NoSymbol; })) spare_.push_back(kc);
    }
    XFree(map);
    // With maxSpareKeycodes = 4, only the four highest spare keycodes are kept.
    if (maxSpareKeycodes > 0 && static_cast<int>(spare_.size()) > maxSpareKeycodes) spare_.resize(maxSpareKeycodes);
}

X11TextTyper::~X11TextTyper() {
    Display* d = x_.display();
    // Every binding made is set back to NoSymbol in both columns.
    for (const auto& [sym, kc] : bound_) {
        KeySym none[2] = {NoSymbol, NoSymbol};
        XChangeKeyboardMapping(d, kc, 2, none, 1);
    }
    XSync(d, False);
}

std::optional<X11TextTyper::Key> X11TextTyper::keyOnKeyboard(unsigned long keysym) {
    Display* d = x_.display();
    // Bound keysyms win; otherwise column 0 means the key types it unshifted and column 1 means
    // with Shift; any other column counts as not on the keyboard.
    if (auto it = bound_.find(keysym); it != bound_.end()) return Key{it->second, false};
    const KeyCode kc = XKeysymToKeycode(d, keysym);
    if (kc != 0) {
        if (XkbKeycodeToKeysym(d, kc, 0, 0) == keysym) return Key{kc, false};
        if (XkbKeycodeToKeysym(d, kc, 0, 1) == keysym) return Key{kc, true};
    }
    return std::nullopt;
}

// Binds keysym to the least recently bound spare keycode that no character of
// the current piece of text holds.
void X11TextTyper::bind(unsigned long keysym, const std::set<unsigned long>& keep) {
    // spare_ runs from least to most recently bound; a used keycode moves to the back. Keycodes
    // holding a keysym of the current piece are skipped, and when every keycode is held nothing is
    // bound, so that character is later skipped when typed.
    for (auto it = spare_.begin(); it != spare_.end(); ++it) {
        const int kc = *it;
        auto holder = std::find_if(bound_.begin(), bound_.end(), [kc](const auto& b) { return b.second == kc; });
        if (holder != bound_.end()) {
            if (keep.count(holder->first)) continue;
            bound_.erase(holder);
        }
        spare_.erase(it);
        spare_.push_back(kc);
        // The keysym goes in both columns so the Shift state cannot change the character.
        KeySym syms[2] = {keysym, keysym};
        XChangeKeyboardMapping(x_.display(), kc, 2, syms, 1);
        bound_[keysym] = kc;
        return;
    }
}

// The text goes in pieces whose characters all fit in the keyboard map at
// once. Each piece is bound first, then typed: a client reads a key with the
// map it has at that moment, so no binding may change while its keys are on
// their way.
void X11TextTyper::typeText(const QString& text) {
    Display* d = x_.display();
    // Zero when the map has no Shift_L; shifted characters are then typed without Shift.
    const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
    const QList<uint> cps = text.toUcs4();
    qsizetype i = 0;
    bool first = true;
    while (i < cps.size()) {
        std::set<unsigned long> piece, toBind;
        int spareHeld = 0;
        qsizetype j = i;
        // Each distinct keysym counts once. Already bound keysyms also hold a spare so their
        // keycode is not taken. Example: with two spare keycodes and "αβγ" off the map, α and β
        // fit; γ would need a third, so it starts the next piece, reusing α's keycode.
        for (; j < cps.size(); ++j) {
            const unsigned long sym = keysymForCodePoint(static_cast<char32_t>(cps[j]));
            if (!piece.count(sym)) {
                const bool onKeyboard = keyOnKeyboard(sym).has_value();
                const bool needsSpare = !onKeyboard || bound_.count(sym);
                if (needsSpare && spareHeld + 1 > static_cast<int>(spare_.size())) break;
                if (needsSpare) ++spareHeld;
                if (!onKeyboard) toBind.insert(sym);
                piece.insert(sym);
            }
        }
        // Only happens when spare_ is empty and the first character is off the map; that character
        // is dropped with a warning.
        if (j == i) {  // no spare keycode at all
            qCWarning(lcKeyboard, "no free keycode to type U+%04X", static_cast<unsigned>(cps[i]));
            ++i;
            continue;
        }
        if (!toBind.empty()) {
            // Waits so keys of the previous piece are read with the old map before it changes.
            if (!first) rt_.sleepNoYield(kSettleMs);  // the previous piece's keys are read first
            for (unsigned long sym : toBind) bind(sym, piece);
            XSync(d, False);
            rt_.sleepNoYield(kAfterBindMs);
        }
        for (; i < j; ++i) {
            const auto key = keyOnKeyboard(keysymForCodePoint(static_cast<char32_t>(cps[i])));
            // A character whose binding failed is skipped.
            if (!key) continue;
            if (key->shift && shift) XTestFakeKeyEvent(d, shift, True, CurrentTime);
            XTestFakeKeyEvent(d, key->keycode, True, CurrentTime);
            XTestFakeKeyEvent(d, key->keycode, False, CurrentTime);
            if (key->shift && shift) XTestFakeKeyEvent(d, shift, False, CurrentTime);
            XSync(d, False);
            rt_.sleepNoYield(kPerCharMs);
        }
        first = false;
    }
    // Lets clients read the last keys before the caller continues.
    rt_.sleepNoYield(kSettleMs);
}

X11WindowSystem::X11WindowSystem(X11Connection& x, std::function<std::vector<quint64>()> ownWindows)
    : x_(x), ownWindows_(std::move(ownWindows)) {}

std::optional<ForegroundWindow> X11WindowSystem::foreground() {
    Display* d = x_.display();
    const Window root = DefaultRootWindow(d);
    const auto active = readLongs(d, root, XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW);
    // No active window, or no EWMH manager setting the property, gives no result.
    if (active.empty() || active[0] == 0) return std::nullopt;
    const Window w = active[0];

    ErrorTrap trap(d);  // the window may close at any moment
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return std::nullopt;
    ForegroundWindow f;
    f.handle = w;

    const Atom hidden = XInternAtom(d, "_NET_WM_STATE_HIDDEN", False);
    const Atom maxV = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
    const Atom maxH = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
    const Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    for (unsigned long s : readLongs(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM))
        if (s == hidden || s == maxV || s == maxH || s == full) f.normalState = false;
    if (a.map_state != IsViewable) f.normalState = false;

    int x = 0, y = 0;
    Window child = 0;
    // Gives the client area's origin in root coordinates; the frame extents then grow it outward.
    XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child);
    // The frame the window manager draws around it: left, right, top, bottom.
    auto ext = readLongs(d, w, XInternAtom(d, "_NET_FRAME_EXTENTS", False), XA_CARDINAL);
    // Missing or short extents count as no frame.
    if (ext.size() < 4) ext.assign(4, 0);
    // Caps each extent at 4096 so a huge property value cannot overflow the int sums.
    auto clampExt = [](unsigned long v) { return static_cast<int>(std::min<unsigned long>(v, 4096)); };
    // Example: a window at (100, 50), 800x600, extents 4, 4, 30, 4 gives a frame of (96, 20) and
    // 808x634.
    f.frame = {x - clampExt(ext[0]), y - clampExt(ext[2]), a.width + clampExt(ext[0]) + clampExt(ext[1]),
               a.height + clampExt(ext[2]) + clampExt(ext[3])};
    return f;
}

// The foreground argument is ignored; every own window that has an X id is raised.
void X11WindowSystem::keepAbove(quint64) {
    Display* d = x_.display();
    ErrorTrap trap(d);
    for (quint64 w : ownWindows_()) XRaiseWindow(d, w);
}

int X11WindowSystem::screenWidth() { return DisplayWidth(x_.display(), DefaultScreen(x_.display())); }
int X11WindowSystem::screenHeight() { return DisplayHeight(x_.display(), DefaultScreen(x_.display())); }

}  // namespace vekora
