// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 adapters against a bare Xvfb: the EWMH properties are set by the
// test itself, as a window manager would set them.
#include "core/VirtualRuntime.h"
#include "platform/X11Keys.h"
#include "tests/fakes/XvfbDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Bool

using namespace vekora;

namespace {

// The typer's pauses must pass in real time when another program reads the keys.
class QtLikeSleepRuntime final : public Runtime {
public:
    // Milliseconds since this runtime was built; the clock is started in its initializer.
    std::int64_t nowMs() override { return clock_.elapsed(); }
    QDateTime currentDateTime() override { return QDateTime::currentDateTime(); }
    // A fixed value, so any random choice the typer makes is the same on every run.
    double random() override { return 0.5; }
    void seedRandom() override {}
    void yield() override {}
    void processPending() override {}
    // Blocks the calling thread for real time, which the keyboard target reading the keys needs.
    void sleepNoYield(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }
    std::int64_t nowUs() override { return clock_.nsecsElapsed() / 1000; }
    // Polls in 100 µs steps, so the wait ends up to about 100 µs past the deadline, plus any
    // scheduling delay.
    void sleepNoYieldUntilUs(std::int64_t us) override {
        while (nowUs() < us) QThread::usleep(100);
    }
    std::unique_ptr<RuntimeTimer> createTimer() override { return nullptr; }
    void wake() override {}

private:
    // A member initializer can't call start(), so a lambda builds an already started timer.
    QElapsedTimer clock_ = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
};

// Starts a private Xvfb at 1024x768, depth 24, with -noreset so the server keeps its state when a
// client disconnects. The fixture holds its own Xlib connection, dpy_, to play the window
// manager's part. DISPLAY is pointed at the server before X11Connection::open(), which takes no
// display name.
class X11Adapters : public ::testing::Test {
protected:
    void SetUp() override {
        // Skips, and does not fail, on machines without Xvfb.
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "no Xvfb";
        xvfb_ = std::make_unique<test::XvfbDisplay>(QStringLiteral("1024x768x24"), QStringList{QStringLiteral("-noreset")});
        name_ = xvfb_->display();
        // An empty name means the server did not come up: dpy_ stays null and the assertion below
        // fails.
        if (!name_.isEmpty()) dpy_ = XOpenDisplay(name_.toUtf8().constData());
        ASSERT_NE(dpy_, nullptr) << "no Xvfb display";
        oldDisplay_ = qgetenv("DISPLAY");
        qputenv("DISPLAY", name_.toUtf8());
        x_ = X11Connection::open();
        ASSERT_NE(x_, nullptr);
    }
    // Both client connections are closed and DISPLAY restored before the server itself is stopped.
    void TearDown() override {
        x_.reset();
        if (dpy_) XCloseDisplay(dpy_);
        qputenv("DISPLAY", oldDisplay_);
        xvfb_.reset();
    }

    // XSync makes the server finish creating and mapping the window before the adapter asks about
    // it.
    Window mapWindow(int x, int y, int w, int h) {
        Window win = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), x, y, w, h, 0, 0, 0);
        XMapWindow(dpy_, win);
        XSync(dpy_, False);
        return win;
    }
    void setActive(Window w) {
        // Xlib takes format-32 property data as an array of long, hence unsigned long, not Window
        // or uint32.
        const unsigned long v = w;
        XChangeProperty(dpy_, DefaultRootWindow(dpy_), XInternAtom(dpy_, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&v), 1);
        XSync(dpy_, False);
    }
    // The same format-32 rule applies. An empty vector writes a property of length zero.
    void setLongs(Window w, const char* prop, Atom type, std::vector<unsigned long> v) {
        XChangeProperty(dpy_, w, XInternAtom(dpy_, prop, False), type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(v.data()), static_cast<int>(v.size()));
        XSync(dpy_, False);
    }
    // Gives the first keysym bound to the keycode, or 0 when it has none or the mapping can't be
    // read.
    unsigned long keysymAt(int keycode) {
        int per = 0;
        KeySym* m = XGetKeyboardMapping(dpy_, keycode, 1, &per);
        const unsigned long s = m ? m[0] : 0;
        if (m) XFree(m);
        return s;
    }

    std::unique_ptr<test::XvfbDisplay> xvfb_;
    QString name_;
    QByteArray oldDisplay_;
    Display* dpy_ = nullptr;
    std::unique_ptr<X11Connection> x_;
};

}  // namespace

TEST_F(X11Adapters, ForegroundWindowFromEwmhProperties) {
    // The window-list callback is empty; this test only uses the EWMH properties.
    X11WindowSystem ws(*x_, [] { return std::vector<quint64>{}; });
    EXPECT_EQ(ws.screenWidth(), 1024);
    EXPECT_EQ(ws.screenHeight(), 768);
    // No window manager has set an active window.
    EXPECT_FALSE(ws.foreground().has_value());

    const Window w = mapWindow(100, 50, 800, 400);
    setActive(w);
    auto f = ws.foreground();
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->handle, w);
    EXPECT_TRUE(f->normalState);
    // With no frame extents yet, the frame is the window's own geometry.
    EXPECT_EQ(f->frame, (PixelRect{100, 50, 800, 400}));

    // A frame drawn around it (left 4, right 4, top 20, bottom 4) is part of its rectangle.
    setLongs(w, "_NET_FRAME_EXTENTS", XA_CARDINAL, {4, 4, 20, 4});
    // The extents grow the rectangle outward: x 100−4 = 96, y 50−20 = 30, width 800+4+4 = 808,
    // height 400+20+4 = 424.
    EXPECT_EQ(ws.foreground()->frame, (PixelRect{96, 30, 808, 424}));

    // Maximized or minimized: not in the normal state.
    setLongs(w, "_NET_WM_STATE", XA_ATOM, {XInternAtom(dpy_, "_NET_WM_STATE_MAXIMIZED_VERT", False)});
    EXPECT_FALSE(ws.foreground()->normalState);
    setLongs(w, "_NET_WM_STATE", XA_ATOM, {XInternAtom(dpy_, "_NET_WM_STATE_HIDDEN", False)});
    EXPECT_FALSE(ws.foreground()->normalState);
    setLongs(w, "_NET_WM_STATE", XA_ATOM, {});
    EXPECT_TRUE(ws.foreground()->normalState);

    // An active window that is gone, or a property of the wrong type, is no foreground window.
    XDestroyWindow(dpy_, w);
    XSync(dpy_, False);
    EXPECT_FALSE(ws.foreground().has_value());
    // A _NET_ACTIVE_WINDOW of type CARDINAL instead of WINDOW is rejected.
    setLongs(DefaultRootWindow(dpy_), "_NET_ACTIVE_WINDOW", XA_CARDINAL, {42});
    EXPECT_FALSE(ws.foreground().has_value());
}

TEST_F(X11Adapters, TyperBindsSpareKeycodesAndClearsThemWhenItGoes) {
    VirtualRuntime rt;
    std::vector<int> used;
    {
        X11TextTyper typer(*x_, rt);
        // The typer needs spare keycodes, ones that have no keysym, to bind characters the keymap
        // lacks.
        ASSERT_GT(typer.spareKeycodes(), 10);
        typer.typeText(QStringLiteral("あア　"));
        int minKc = 0, maxKc = 0;
        XDisplayKeycodes(dpy_, &minKc, &maxKc);
        for (int kc = minKc; kc <= maxKc; ++kc) {
            const unsigned long s = keysymAt(kc);
            // These are Unicode keysyms, 0x01000000 plus a code point, as decoded in the next
            // test. One spare keycode should carry each of the three distinct characters typed.
            if (s == 0x1003042UL || s == 0x10030A2UL || s == 0x1003000UL) used.push_back(kc);
        }
        EXPECT_EQ(used.size(), 3u);
        // The same character again reuses its binding.
        typer.typeText(QStringLiteral("あ"));
        int again = 0;
        // Exactly one keycode still carries that keysym after the repeat, so no second binding was
        // made.
        for (int kc = minKc; kc <= maxKc; ++kc) again += keysymAt(kc) == 0x1003042UL;
        EXPECT_EQ(again, 1);
    }
    // Once the typer is destroyed, every keycode it bound reads 0 again.
    for (int kc : used) EXPECT_EQ(keysymAt(kc), 0UL) << kc;
}

// More different characters than spare keycodes: the text goes in pieces, and
// no binding changes while keys that use it may still be unread.
TEST_F(X11Adapters, TyperWithFewSpareKeycodesTypesEveryCharacter) {
    // The target program prints "ready " once it is listening on the Xvfb display, then a "press"
    // line for each key it reads.
    QProcess target;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    target.setProcessEnvironment(env);
    target.start(QStringLiteral(KEYBOARD_TARGET), {});
    ASSERT_TRUE(target.waitForReadyRead(10000));
    ASSERT_TRUE(target.readLine().startsWith("ready "));

    QtLikeSleepRuntime rt;
    {
        // The third argument limits the typer to 2 spare keycodes, far fewer than the distinct
        // characters in the text, so it must rebind while typing.
        X11TextTyper typer(*x_, rt, 2);
        ASSERT_EQ(typer.spareKeycodes(), 2);
        typer.typeText(QStringLiteral("あいうえおあかa"));
    }
    QByteArray out;
    // Output is collected for the full 1.5 s, because the target may still be reading keys after
    // typeText has returned.
    QDeadlineTimer deadline(1500);
    while (!deadline.hasExpired()) {
        target.waitForReadyRead(50);
        out += target.readAll();
    }
    QString typed;
    for (const QByteArray& line : out.split('\n')) {
        if (!line.startsWith("press ")) continue;
        // The third field of a press line is the keysym, in hex.
        const unsigned long sym = line.split(' ').value(2).toULong(nullptr, 16);
        // Keysyms from 0x01000000 up carry a code point offset by that base. Keysyms from 0x20 to
        // 0xFF equal their Latin-1 code point, so 'a' (0x61) reads back as 'a'. Any other keysym
        // is skipped.
        if (sym >= 0x01000000UL) {
            const char32_t cp = static_cast<char32_t>(sym - 0x01000000UL);
            typed += QString::fromUcs4(&cp, 1);
        } else if (sym >= 0x20 && sym <= 0xFF) {
            typed += QChar(static_cast<char16_t>(sym));
        }
    }
    EXPECT_EQ(typed, QStringLiteral("あいうえおあかa"));
    target.kill();
    target.waitForFinished(3000);
}
