// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard modes against a real X server: Xvfb with a Japanese keyboard
// map (jp106), a small target program that logs the key events it gets, and a
// stand-in board whose panels are clicked through XTest like a mouse user would.
#include "board/BoardGeometry.h"
#include "board/Layout.h"
#include "core/Settings.h"
#include "core/ShiftJis.h"
#include "platform/X11Keys.h"
#include "tests/fakes/XvfbDisplay.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

#include <csignal>
#include <cstdio>
#include <poll.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

// Xlib last: its macros (None, Bool, Status) clash with the headers above.
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef Bool

namespace {

// A child process whose stdout is read line by line.
class Child {
public:
    void start(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
        p_.setProcessEnvironment(env);
        p_.setProcessChannelMode(QProcess::SeparateChannels);
        p_.start(program, args);
        p_.waitForStarted(5000);
    }
    ~Child() { stop(); }
    // Ends the process and forgets what it printed, so it can be started afresh.
    void reset() {
        stop();
        lines.clear();
        buffer_.clear();
        scanned_ = 0;
    }
    void stop() {
        if (p_.state() != QProcess::NotRunning) {
            p_.terminate();
            if (!p_.waitForFinished(3000)) {
                p_.kill();
                p_.waitForFinished(3000);
            }
        }
    }
    // Waits for a line that starts with prefix; lines read on the way are kept.
    QString waitFor(const QString& prefix, int ms = 10000) {
        QDeadlineTimer deadline(ms);
        int from = scanned_;
        for (;;) {
            pump();
            for (int i = from; i < lines.size(); ++i) {
                if (lines[i].startsWith(prefix)) {
                    scanned_ = i + 1;
                    return lines[i];
                }
            }
            from = lines.size();
            if (deadline.hasExpired() || p_.state() == QProcess::NotRunning) return {};
            p_.waitForReadyRead(50);
        }
    }
    void pump() {
        buffer_ += p_.readAllStandardOutput();
        int nl;
        while ((nl = buffer_.indexOf('\n')) >= 0) {
            lines << QString::fromUtf8(buffer_.left(nl));
            buffer_.remove(0, nl + 1);
        }
    }
    // Lines after a mark, read once more so that late ones arrive.
    QStringList linesSince(int mark, int settleMs = 300) {
        QDeadlineTimer deadline(settleMs);
        while (!deadline.hasExpired()) {
            p_.waitForReadyRead(20);
            pump();
        }
        return lines.mid(mark);
    }
    QStringList lines;
    QProcess& process() { return p_; }

private:
    QProcess p_;
    QByteArray buffer_;
    int scanned_ = 0;
};

class KeyboardSession : public ::testing::Test {
protected:
    void startDisplay() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "no Xvfb";
        // Xvfb picks a free display number itself: tests running side by side never meet.
        // Without -noreset the server resets its keyboard map whenever its last client leaves.
        xvfb_ = std::make_unique<vekora::test::XvfbDisplay>(QStringLiteral("1024x768x24"), QStringList{QStringLiteral("-noreset")});
        display_ = xvfb_->display();
        if (!display_.isEmpty()) dpy_ = XOpenDisplay(display_.toUtf8().constData());
        if (!dpy_) display_.clear();
        ASSERT_FALSE(display_.isEmpty()) << "no Xvfb display could be started";

        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), display_);
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_.path());
        env_.remove(QStringLiteral("XMODIFIERS"));
        env_.remove(QStringLiteral("QT_IM_MODULE"));

        QProcess setxkbmap;
        setxkbmap.setProcessEnvironment(env_);
        setxkbmap.start(QStringLiteral("setxkbmap"),
                        {QStringLiteral("-model"), QStringLiteral("jp106"), QStringLiteral("-layout"), QStringLiteral("jp")});
        ASSERT_TRUE(setxkbmap.waitForFinished(10000));
        ASSERT_EQ(setxkbmap.exitCode(), 0);
        ASSERT_EQ(keysymOf(97), 0x5cUL) << "the ろ key has no backslash: the jp map did not load";
    }

    // Waits until the condition holds or ms have passed. It is checked again at every
    // change the display reports (windows mapped, moved, restacked; the root's
    // properties, such as the active window) and, for what the display does not show
    // (an input method's answer, a saved file), at least every 100 ms.
    template <typename F>
    bool waitUntil(int ms, F condition) {
        XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask | PropertyChangeMask);
        QDeadlineTimer deadline(ms);
        bool met = condition();
        while (!met && !deadline.hasExpired()) {
            pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
            if (XPending(dpy_) == 0) ::poll(&fd, 1, static_cast<int>(std::min<qint64>(100, deadline.remainingTime())));
            while (XPending(dpy_) > 0) {
                XEvent e;
                XNextEvent(dpy_, &e);
            }
            met = condition();
        }
        XSelectInput(dpy_, DefaultRootWindow(dpy_), NoEventMask);
        return met;
    }

    void startWindowManager() {
        wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, env_);
        ASSERT_TRUE(waitUntil(10000, [&] { return hasWindowManager(); })) << "openbox did not start";
    }

    void startTarget(const QString& program) {
        target_.start(program, {}, env_);
        const QString ready = target_.waitFor(QStringLiteral("ready "), 20000);
        if (ready.isEmpty()) {
            QProcess tree;
            tree.setProcessEnvironment(env_);
            tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
            tree.waitForFinished(5000);
            FAIL() << "the target program did not start: " << tree.readAllStandardOutput().toStdString()
                   << target_.process().readAllStandardError().toStdString();
        }
        targetWindow_ = ready.section(' ', 1).toULong();
    }

    void startBoard(const QStringList& args) {
        board_.start(QStringLiteral(KEYBOARD_HARNESS), args, env_);
        const QString boardLine = board_.waitFor(QStringLiteral("board "), 60000);
        ASSERT_FALSE(boardLine.isEmpty()) << board_.process().readAllStandardError().toStdString();
        boardWindow_ = boardLine.section(' ', 1).toULong();
        ASSERT_FALSE(board_.waitFor(QStringLiteral("panels")).isEmpty());
        for (const QString& p : board_.lines.filter(QRegularExpression(QStringLiteral("^panel "))))
            panels_[p.section(' ', 1, 1)] = QPoint(p.section(' ', 2, 2).toInt(), p.section(' ', 3, 3).toInt());
        // Timer4 may move the board next to the target: the tests start after its
        // second tick, when the first one's move has reached the display, and, under
        // a window manager, once the board sits below the active target.
        ASSERT_FALSE(board_.waitFor(QStringLiteral("timer4 2")).isEmpty()) << "Timer4 does not tick";
        if (hasWindowManager()) {
            ASSERT_TRUE(waitUntil(10000, [&] { return boardAtScreenBottom(); })) << "the board did not follow the target";
        }
    }

    void TearDown() override {
        if (dpy_) XCloseDisplay(dpy_);
    }

    unsigned long keysymOf(int keycode) {
        int per = 0;
        KeySym* m = XGetKeyboardMapping(dpy_, keycode, 1, &per);
        const unsigned long s = (m && per > 0) ? m[0] : 0;
        if (m) XFree(m);
        return s;
    }

    bool hasWindowManager() {
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        const Atom check = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
        XGetWindowProperty(dpy_, DefaultRootWindow(dpy_), check, 0, 1, False, XA_WINDOW, &type, &format, &n, &after,
                           &data);
        const bool found = data && n == 1;
        if (data) XFree(data);
        return found;
    }

    QPoint boardOrigin() {
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(dpy_, boardWindow_, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
        return {x, y};
    }
    // The board lies on the screen's bottom edge (the harness's board has no frame).
    bool boardAtScreenBottom() {
        Window root;
        int x, y;
        unsigned w = 0, h = 0, border, depth;
        if (!XGetGeometry(dpy_, boardWindow_, &root, &x, &y, &w, &h, &border, &depth)) return false;
        return boardOrigin().y() + static_cast<int>(h) == DisplayHeight(dpy_, DefaultScreen(dpy_));
    }

    // The top-level window at a point of the screen, and whether it is a given window
    // (the window itself or the window manager's frame around it).
    Window topLevelAt(const QPoint& p) {
        int x = 0, y = 0;
        Window top = 0;
        XTranslateCoordinates(dpy_, DefaultRootWindow(dpy_), DefaultRootWindow(dpy_), p.x(), p.y(), &x, &y, &top);
        return top;
    }
    bool boardIsAt(const QPoint& p) { return windowIsAt(boardWindow_, p); }
    bool windowIsAt(Window window, const QPoint& p) {
        const Window top = topLevelAt(p);
        for (Window w = window; w != 0 && w != DefaultRootWindow(dpy_);) {
            if (w == top) return true;
            Window root = 0, parent = 0, *children = nullptr;
            unsigned n = 0;
            if (!XQueryTree(dpy_, w, &root, &parent, &children, &n)) return false;
            if (children) XFree(children);
            w = parent;
        }
        return false;
    }

    // Waits until the board is the top window at p, woken by the screen's window changes
    // (a window mapped, unmapped, moved or restacked), not by a clock.
    void waitForBoardAt(const QPoint& p, int ms) { waitForWindowAt(boardWindow_, p, ms); }
    void waitForWindowAt(Window window, const QPoint& p, int ms) {
        waitUntil(ms, [&] { return windowIsAt(window, p); });
    }

    // Clicks a panel with the (XTest) mouse and waits until the board has done its work.
    void click(const QString& caption, bool waitDone = true) {
        ASSERT_TRUE(panels_.contains(caption)) << caption.toStdString();
        const QPoint p = boardOrigin() + panels_[caption];
        // An input method's candidate window may lie over the board for a moment.
        ASSERT_NO_FATAL_FAILURE(waitForBoardAt(p, 10000));
        ASSERT_TRUE(boardIsAt(p)) << caption.toStdString() << ": the panel is covered by window " << topLevelAt(p);
        XTestFakeMotionEvent(dpy_, -1, p.x(), p.y(), CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
        if (waitDone) {
            // 送 and 漢字 probe the input method several times; a loaded machine takes its time.
            ASSERT_FALSE(board_.waitFor(QStringLiteral("done ") + caption, 30000).isEmpty()) << caption.toStdString();
        }
    }

    unsigned long focusWindow() {
        Window w;
        int revert;
        XGetInputFocus(dpy_, &w, &revert);
        return w;
    }

    // The target's key events as "+keycode"/"-keycode".
    static QStringList keyEvents(const QStringList& lines) {
        QStringList out;
        for (const QString& l : lines) {
            if (l.startsWith(QStringLiteral("press "))) out << QStringLiteral("+") + l.section(' ', 1, 1);
            if (l.startsWith(QStringLiteral("release "))) out << QStringLiteral("-") + l.section(' ', 1, 1);
        }
        return out;
    }

    QTemporaryDir runtimeDir_;
    std::unique_ptr<vekora::test::XvfbDisplay> xvfb_;
    Child wm_, bus_, im_, target_, board_;
    QString display_;
    QProcessEnvironment env_;
    Display* dpy_ = nullptr;
    unsigned long targetWindow_ = 0, boardWindow_ = 0;
    QMap<QString, QPoint> panels_;
};

class KeyboardE2E : public KeyboardSession, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        startDisplay();
        if (IsSkipped() || HasFatalFailure()) return;
        if (GetParam()) startWindowManager();
        if (HasFatalFailure()) return;
        startTarget(QStringLiteral(KEYBOARD_TARGET));
        if (HasFatalFailure()) return;
        startBoard({});
    }
};

TEST_P(KeyboardE2E, ClickedPanelsTypeJisKeysIntoTheTargetWhichKeepsTheFocus) {
    ASSERT_EQ(focusWindow(), targetWindow_);
    const int mark = target_.lines.size();
    for (const char* c : {"が", "を", "あ", "ざ", "変換", "Ent"}) click(QString::fromUtf8(c));
    const QStringList lines = target_.linesSince(mark);
    EXPECT_EQ(keyEvents(lines).join(' '),
              QStringLiteral("+28 -28 +34 -34 "      // が: か key, ゛ key
                             "+50 +19 -19 -50 "      // を: Shift + わ key
                             "+12 -12 "              // あ
                             "+53 -53 +34 -34 "      // ざ: さ key, ゛ key
                             "+100 -100 "            // 変換
                             "+36 -36"));            // Enter
    EXPECT_FALSE(lines.contains(QStringLiteral("focus-out")));
    EXPECT_EQ(focusWindow(), targetWindow_);
}

TEST_P(KeyboardE2E, KanjiPanelProbesThroughText2AndHandsTheFocusBack) {
    const int mark = target_.lines.size();
    const int boardMark = board_.lines.size();
    click(QStringLiteral("漢字"));
    const QStringList lines = target_.linesSince(mark);
    // Without an input method the probe reads "a": Text2 got the keys, the target none.
    EXPECT_TRUE(board_.linesSince(boardMark, 50).contains(QStringLiteral("text2 a")));
    EXPECT_TRUE(keyEvents(lines).isEmpty()) << lines.join(' ').toStdString();
    EXPECT_EQ(focusWindow(), targetWindow_);

    // Panels clicked afterwards still type into the target.
    const int mark2 = target_.lines.size();
    click(QStringLiteral("あ"));
    EXPECT_EQ(keyEvents(target_.linesSince(mark2)).join(' '), QStringLiteral("+12 -12"));
}

TEST_P(KeyboardE2E, SendKeyTypesTheTextIntoTheTarget) {
    const int mark = target_.lines.size();
    click(QStringLiteral("送"));
    QString typed;
    for (const QString& l : target_.linesSince(mark)) {
        if (!l.startsWith(QStringLiteral("press "))) continue;
        const unsigned long sym = l.section(' ', 2, 2).toULong(nullptr, 16);
        if (sym >= 0x01000000UL) {
            const char32_t cp = static_cast<char32_t>(sym - 0x01000000UL);
            typed += QString::fromUcs4(&cp, 1);
        }
        else if (sym >= 0x20 && sym <= 0xFF) typed += QChar(static_cast<char16_t>(sym));
    }
    EXPECT_EQ(typed, QStringLiteral("ありがとう　Ab"));
    EXPECT_EQ(focusWindow(), targetWindow_);
}

// Timer4: with a window manager the board sits below the active window, on the
// screen's bottom edge; without one there is no active window to follow and the
// board stays put.
TEST_P(KeyboardE2E, Timer4PlacesTheBoardBelowTheActiveWindow) {
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(dpy_, targetWindow_, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    long extents[4] = {0, 0, 0, 0};  // left, right, top, bottom
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, targetWindow_, XInternAtom(dpy_, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
        data && n == 4)
        for (int i = 0; i < 4; ++i) extents[i] = reinterpret_cast<long*>(data)[i];
    if (data) XFree(data);

    if (GetParam()) {
        const QPoint board = boardOrigin();
        EXPECT_EQ(board.x(), x - extents[0]);
        EXPECT_GT(board.y(), y + 200 + extents[3]);
    } else {
        const QPoint board = boardOrigin();
        EXPECT_EQ(board, QPoint(400, 400));
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWindowManager, KeyboardE2E, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "bare"; });

}  // namespace

namespace {

// The keyboard modes through the input methods users run: fcitx5 or IBus, with
// Anthy or Mozc, each in the state a new user's set-up leaves it (closed, its
// own default typing method, romaji, or set to kana input). The input method, the
// text field and the board run as an unprivileged user: Mozc's server refuses
// to run as root. Each test runs two board sessions in a row, as a user's day
// does, and checks that the input method's saved configuration is byte for byte
// what it was. IBus with Anthy runs with the programs' IBus modules in their
// synchronous mode, as the README asks.
struct ImCase {
    const char* name;
    const char* framework;  // "fcitx5" or "ibus"
    const char* engine;     // the input method's name for the engine: anthy, mozc (fcitx5), mozc-jp (IBus)
    bool kanaInput;         // kana input saved in the engine's settings (fcitx5-anthy, Mozc); else its default
    bool ibusSyncMode;      // IBUS_ENABLE_SYNC_MODE=1 in the session
};

// Test names carry the case's name, not the bytes of the struct.
void PrintTo(const ImCase& c, std::ostream* os) { *os << c.name; }

constexpr char kTestUser[] = "vekora-imtest";

// Every kana the board's candidate window offers.
const QString kBoardKana = QStringLiteral(
    "あいうえおぁぃぅぇぉかきくけこがぎぐげごさしすせそざじずぜぞたちつてとだぢづでどっ"
    "なにぬねのはひふへほばびぶべぼぱぴぷぺぽまみむめもやゆよゃゅょらりるれろわをん");

class InputMethodE2E : public KeyboardSession, public ::testing::WithParamInterface<ImCase> {
protected:
    void SetUp() override {
        const ImCase& c = GetParam();
        const QString fw = QString::fromLatin1(c.framework), engine = QString::fromLatin1(c.engine);
        ASSERT_FALSE(QStandardPaths::findExecutable(fw == u"ibus" ? QStringLiteral("ibus-daemon") : fw).isEmpty())
            << c.framework << " is not installed (scripts/setup-deps.sh installs it)";
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty());
        startDisplay();
        if (IsSkipped() || HasFatalFailure()) return;
        startWindowManager();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(becomeTestUser());

        // The user's home: configuration, caches and the runtime directory.
        home_ = root_.path() + QStringLiteral("/home");
        const QString cfg = home_ + QStringLiteral("/.config");
        const QString runDir = root_.path() + QStringLiteral("/run");
        QDir().mkpath(cfg + QStringLiteral("/fcitx5/conf"));
        QDir().mkpath(runDir);
        QFile::setPermissions(runDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (fw == u"fcitx5") {
            writeFile(cfg + QStringLiteral("/fcitx5/profile"),
                      QStringLiteral("[Groups/0]\nName=Default\nDefault Layout=jp\nDefaultIM=%1\n\n"
                                     "[Groups/0/Items/0]\nName=keyboard-jp\nLayout=\n\n"
                                     "[Groups/0/Items/1]\nName=%1\nLayout=\n\n[GroupOrder]\n0=Default\n")
                          .arg(engine));
            // One open/closed state for every program, as the README asks.
            writeFile(cfg + QStringLiteral("/fcitx5/config"),
                      QStringLiteral("[Behavior]\nShareInputState=All\nActiveByDefault=False\n"));
            if (c.kanaInput && engine == u"anthy")
                writeFile(cfg + QStringLiteral("/fcitx5/conf/anthy.conf"), QStringLiteral("[General]\nTypingMethod=Kana\n"));
        }
        if (c.kanaInput && engine.startsWith(QStringLiteral("mozc"))) {
            // Mozc's settings as its settings dialog saves them: a Config message whose
            // preedit_method (field 40, a varint) is KANA (1); the rest keeps its defaults.
            QDir().mkpath(cfg + QStringLiteral("/mozc"));
            QFile f(cfg + QStringLiteral("/mozc/config1.db"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("\xC0\x02\x01", 3));
        }
        ASSERT_NO_FATAL_FAILURE(handOver(root_.path()));

        env_.insert(QStringLiteral("HOME"), home_);
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), cfg);
        env_.insert(QStringLiteral("XDG_CACHE_HOME"), home_ + QStringLiteral("/.cache"));
        env_.insert(QStringLiteral("XDG_DATA_HOME"), home_ + QStringLiteral("/.local/share"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runDir);
        env_.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        env_.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

        asUser(bus_, QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        const QString address = bus_.waitFor(QStringLiteral("unix:"));
        ASSERT_FALSE(address.isEmpty()) << "no session bus";
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address.trimmed());

        if (fw == u"fcitx5") {
            asUser(im_, QStringLiteral("fcitx5"), {QStringLiteral("--disable=wayland")});
            // Asked only whether its name has an owner yet: the session bus starts a second
            // fcitx5, from its D-Bus service file, for any call to that name that comes before
            // the test's fcitx5 owns it (fcitx5-remote's), and two fcitx5 on one display split
            // the programs between them.
            ASSERT_TRUE(waitUntil(20000, [&] {
                return run(QStringLiteral("dbus-send"),
                           {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                            QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                            QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:org.fcitx.Fcitx5")})
                    .endsWith(QStringLiteral("boolean true"));
            })) << "fcitx5 did not start: " << im_.process().readAllStandardError().toStdString();
            ASSERT_TRUE(waitUntil(20000, [&] { return !run(QStringLiteral("fcitx5-remote"), {}).isEmpty(); }))
                << "fcitx5 does not answer";
            // Its controller answers before its front end for programs is up; a text field
            // that starts in between never connects and takes the keys raw.
            ASSERT_TRUE(waitUntil(20000, [&] {
                return run(QStringLiteral("dbus-send"),
                           {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                            QStringLiteral("--dest=org.fcitx.Fcitx5"), QStringLiteral("/org/freedesktop/portal/inputmethod"),
                            QStringLiteral("org.freedesktop.DBus.Introspectable.Introspect")})
                    .contains(QStringLiteral("org.fcitx.Fcitx.InputMethod1"));
            })) << "fcitx5's front end for programs did not come up";
            env_.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("fcitx"));
            env_.insert(QStringLiteral("GTK_IM_MODULE"), QStringLiteral("fcitx"));
            env_.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=fcitx"));
        } else {
            asUser(im_, QStringLiteral("ibus-daemon"), {QStringLiteral("--xim"), QStringLiteral("--panel=disable")});
            // The engine is set once the daemon answers; ibus remembers it as the global engine.
            ASSERT_TRUE(waitUntil(20000, [&] {
                run(QStringLiteral("ibus"), {QStringLiteral("engine"), engine});
                return run(QStringLiteral("ibus"), {QStringLiteral("engine")}) == engine;
            })) << "ibus did not take the engine " << c.engine;
            env_.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
            env_.insert(QStringLiteral("GTK_IM_MODULE"), QStringLiteral("ibus"));
            env_.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=ibus"));
            // Without it a program's IBus module goes on with the next keys before Anthy
            // has answered the last, and the keys and the pending word are lost.
            if (c.ibusSyncMode) env_.insert(QStringLiteral("IBUS_ENABLE_SYNC_MODE"), QStringLiteral("1"));
        }
        ASSERT_NO_FATAL_FAILURE(startEditor());
        configBefore_ = savedConfiguration();
    }

    void TearDown() override {
        board_.stop();
        target_.stop();
        im_.stop();
        if (HasFailure())
            std::fprintf(stderr, "the input method's log:\n%s\n", im_.process().readAllStandardError().constData());
        bus_.stop();
        // Helpers the input method started (mozc_server) outlive it: end those of this test.
        for (qint64 pid : processesOfThisTest()) ::kill(static_cast<pid_t>(pid), SIGTERM);
        KeyboardSession::TearDown();
    }

    // Root runs the input method and the programs as the test user; anyone else as themselves.
    void becomeTestUser() {
        if (::geteuid() != 0) return;
        if (!::getpwnam(kTestUser)) {
            QProcess add;
            add.start(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                                  QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                                                  QString::fromLatin1(kTestUser)});
            ASSERT_TRUE(add.waitForFinished(20000));
            ASSERT_TRUE(::getpwnam(kTestUser)) << "useradd failed: " << add.readAllStandardError().toStdString();
        }
        const passwd* pw = ::getpwnam(kTestUser);
        uid_ = pw->pw_uid;
        gid_ = pw->pw_gid;
        // The test user reaches the built programs through the temporary directories.
        QFile::setPermissions(root_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ExeOther);
    }

    void handOver(const QString& dir) {
        if (uid_ < 0) return;
        QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        ASSERT_EQ(::chown(dir.toLocal8Bit().constData(), uid_, gid_), 0);
        while (it.hasNext()) ASSERT_EQ(::chown(it.next().toLocal8Bit().constData(), uid_, gid_), 0);
    }

    void asUser(Child& child, const QString& program, const QStringList& args) {
        if (uid_ < 0) {
            child.start(program, args, env_);
            return;
        }
        child.start(QStringLiteral("setpriv"),
                    QStringList{QStringLiteral("--reuid=%1").arg(uid_), QStringLiteral("--regid=%1").arg(gid_),
                                QStringLiteral("--init-groups"), program} +
                        args,
                    env_);
    }

    // Runs a command as the test user and returns its trimmed output ("" on failure).
    QString run(const QString& program, const QStringList& args) {
        Child c;
        asUser(c, program, args);
        QProcess& p = c.process();
        if (!p.waitForFinished(5000) || p.exitCode() != 0) return {};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }

    static void writeFile(const QString& path, const QString& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }

    // What the input methods keep as the user's settings: fcitx5's files, Mozc's
    // configuration and the dconf database (IBus and its engines). Mozc's
    // learning files and the bus addresses are not settings.
    QMap<QString, QByteArray> savedConfiguration() {
        QMap<QString, QByteArray> files;
        const QString cfg = env_.value(QStringLiteral("XDG_CONFIG_HOME"));
        for (const QString& dir : {QStringLiteral("/fcitx5"), QStringLiteral("/dconf"), QStringLiteral("/mozc")}) {
            QDirIterator it(cfg + dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (dir == u"/mozc" && !path.endsWith(QStringLiteral("/config1.db"))) continue;
                if (path.endsWith(QStringLiteral("/cached_layouts"))) continue;  // a cache, rewritten at start
                QFile f(path);
                files[path.mid(cfg.size())] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
            }
        }
        return files;
    }

    // The processes of this test: those that carry its configuration directory.
    QList<qint64> processesOfThisTest() {
        QList<qint64> pids;
        const QByteArray mark = "XDG_CONFIG_HOME=" + env_.value(QStringLiteral("XDG_CONFIG_HOME")).toLocal8Bit();
        if (mark.endsWith('=')) return pids;
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool ok = false;
            const qint64 pid = entry.toLongLong(&ok);
            if (!ok || pid == QCoreApplication::applicationPid()) continue;
            QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
            if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark)) pids << pid;
        }
        return pids;
    }

    void startEditor() {
        target_.reset();
        asUser(target_, QStringLiteral(KEYBOARD_IM_TARGET), {});
        const QString ready = target_.waitFor(QStringLiteral("ready "), 20000);
        ASSERT_FALSE(ready.isEmpty()) << "the text field did not start: "
                                      << target_.process().readAllStandardError().toStdString();
        targetWindow_ = ready.section(' ', 1).toULong();
        ASSERT_TRUE(waitUntil(10000, [&] { return focusWindow() == targetWindow_; })) << "the text field has no focus";
    }

    // The load: the board's probes open the input method. Its front end may come up
    // after its controller answers; a board that started before it talks past the
    // input method (every probe reads "a"), so the board is started again then: each
    // start is itself the check whether the front end is up by now.
    void startSession() {
        const QStringList args{QStringLiteral("--prepare-ime"), QStringLiteral("--spell"), kBoardKana};
        for (int attempt = 0; attempt < 6; ++attempt) {
            board_.reset();
            panels_.clear();
            asUser(board_, QStringLiteral(KEYBOARD_HARNESS), args);
            ASSERT_FALSE(board_.waitFor(QStringLiteral("prepared"), 60000).isEmpty())
                << board_.process().readAllStandardError().toStdString();
            ASSERT_FALSE(board_.waitFor(QStringLiteral("panels")).isEmpty());
            const QString board = board_.lines.filter(QRegularExpression(QStringLiteral("^board "))).value(0);
            boardWindow_ = board.section(' ', 1).toULong();
            for (const QString& p : board_.lines.filter(QRegularExpression(QStringLiteral("^panel "))))
                panels_[p.section(' ', 1, 1)] = QPoint(p.section(' ', 2, 2).toInt(), p.section(' ', 3, 3).toInt());
            probes_ = board_.lines.filter(QRegularExpression(QStringLiteral("^text2 ")));
            if (!probes_.isEmpty() && (probes_.last() == u"text2 ち" || probes_.last() == u"text2 あ")) break;
        }
        ASSERT_TRUE(!probes_.isEmpty() && (probes_.last() == u"text2 ち" || probes_.last() == u"text2 あ"))
            << "the input method did not open: " << probes_.join(' ').toStdString();
        // It types in the typing method the user saved: ち is the A key under kana input.
        EXPECT_EQ(probes_.last(), GetParam().kanaInput ? QStringLiteral("text2 ち") : QStringLiteral("text2 あ"));
        // The probes hand the focus back to the text field; Timer4 moves the board below it,
        // to the screen's bottom edge, clear of the input method's windows under the field.
        ASSERT_TRUE(waitUntil(10000, [&] { return targetHasFocus(); })) << "the focus is on window " << focusWindow();
        ASSERT_TRUE(waitUntil(10000, [&] { return boardAtScreenBottom(); })) << "the board did not follow the field";
    }

    // 終: the board ends and gives the input method back.
    void endSession() {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("終"), false));
        ASSERT_FALSE(board_.waitFor(QStringLiteral("ended"), 30000).isEmpty());
        // Every session starts with the input method closed: the teardown's last probe reads it closed again.
        const QStringList probes = board_.lines.filter(QRegularExpression(QStringLiteral("^text2 ")));
        EXPECT_EQ(probes.value(probes.size() - 1), QStringLiteral("text2 a")) << probes.join(' ').toStdString();
        ASSERT_TRUE(board_.process().waitForFinished(10000));
    }

    // The focus is in the editor's window (a GTK program focuses a window inside its own).
    bool targetHasFocus() { return topLevelOf(focusWindow()) == topLevelOf(targetWindow_); }
    Window topLevelOf(Window w) {
        for (;;) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned n = 0;
            if (w == 0 || !XQueryTree(dpy_, w, &root, &parent, &children, &n)) return 0;
            if (children) XFree(children);
            if (parent == root) return w;
            w = parent;
        }
    }

    // A visible window by its name, or 0.
    Window findWindow(const QString& name) {
        return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--name"), QLatin1Char('^') + name + QLatin1Char('$')})
            .section(QLatin1Char('\n'), 0, 0)
            .toULong();
    }

    // The programs connected to fcitx5, as it lists them ("" under IBus).
    QString inputContexts() {
        if (QString::fromLatin1(GetParam().framework) != u"fcitx5") return {};
        return run(QStringLiteral("dbus-send"),
                   {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.fcitx.Fcitx5"),
                    QStringLiteral("/controller"), QStringLiteral("org.fcitx.Fcitx.Controller1.DebugInfo")});
    }

    // Clicks panels, then waits until the text field holds text.
    void typeAndExpect(std::initializer_list<const char*> captions, const QString& text) {
        for (const char* c : captions) ASSERT_NO_FATAL_FAILURE(click(QString::fromUtf8(c)));
        EXPECT_FALSE(target_.waitFor(QStringLiteral("text ") + text, 20000).isEmpty())
            << "wanted " << text.toStdString() << "; the field went through: "
            << target_.lines.join(QStringLiteral(" | ")).toStdString()
            << "\nthe board: " << board_.lines.filter(QRegularExpression(QStringLiteral("^(text2|done) "))).join(' ').toStdString()
            << "\nthe input method's programs: " << inputContexts().toStdString();
    }

    QTemporaryDir root_;
    QString home_;
    int uid_ = -1, gid_ = -1;
    QStringList probes_;
    QMap<QString, QByteArray> configBefore_;
};

TEST_P(InputMethodE2E, TwoSessionsTypeEveryKanaAndWordsAndLeaveTheSettingsAlone) {
    // Session 1: every kana of the board, one by one, committed with Enter.
    ASSERT_NO_FATAL_FAILURE(startSession());
    ASSERT_NO_FATAL_FAILURE(typeAndExpect({"綴", "Ent"}, kBoardKana));
    const QString all = kBoardKana;
    // A word with a voiced and a small kana, converted and committed.
    ASSERT_NO_FATAL_FAILURE(typeAndExpect({"が", "っ", "こ", "う", "変換", "Ent"}, all + QStringLiteral("学校")));
    // ろ, committed as kana.
    ASSERT_NO_FATAL_FAILURE(typeAndExpect({"ろ", "う", "か", "Ent"}, all + QStringLiteral("学校ろうか")));
    // "SendKey" output with the input method open: the text arrives as written,
    // and the input method is open again afterwards.
    ASSERT_NO_FATAL_FAILURE(typeAndExpect({"送"}, all + QStringLiteral("学校ろうかありがとう　Ab")));
    ASSERT_NO_FATAL_FAILURE(
        typeAndExpect({"か", "Ent"}, all + QStringLiteral("学校ろうかありがとう　Abか")));
    ASSERT_NO_FATAL_FAILURE(endSession());
    EXPECT_EQ(focusWindow(), targetWindow_);

    // Session 2, as the next day: a new text field, the board again, a word.
    ASSERT_NO_FATAL_FAILURE(startEditor());
    ASSERT_NO_FATAL_FAILURE(startSession());
    ASSERT_NO_FATAL_FAILURE(typeAndExpect({"が", "っ", "こ", "う", "Ent"}, QStringLiteral("がっこう")));
    ASSERT_NO_FATAL_FAILURE(endSession());

    // The input method is closed again, as the first load found it, and its saved
    // configuration is what it was.
    const QMap<QString, QByteArray> after = savedConfiguration();
    EXPECT_EQ(after.keys(), configBefore_.keys());
    for (auto it = configBefore_.cbegin(); it != configBefore_.cend(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString() << " changed";
    if (QString::fromLatin1(GetParam().framework) == u"fcitx5") {
        EXPECT_EQ(run(QStringLiteral("fcitx5-remote"), {}), QStringLiteral("1"));
    }
}

std::vector<ImCase> inputMethodCases() {
    return {ImCase{"fcitx5_anthy_kana", "fcitx5", "anthy", true, false},
            ImCase{"fcitx5_anthy_romaji", "fcitx5", "anthy", false, false},
            ImCase{"fcitx5_mozc", "fcitx5", "mozc", false, false},
            ImCase{"ibus_mozc", "ibus", "mozc-jp", false, false},
            ImCase{"fcitx5_mozc_kana", "fcitx5", "mozc", true, false},
            ImCase{"ibus_mozc_kana", "ibus", "mozc-jp", true, false},
            ImCase{"ibus_anthy", "ibus", "anthy", false, true}};
}

INSTANTIATE_TEST_SUITE_P(InputMethods, InputMethodE2E, ::testing::ValuesIn(inputMethodCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A GTK editor (l3afpad) in place of the Qt text field; what arrived is read back
// from the file the editor saves.
class GtkEditorE2E : public InputMethodE2E {
protected:
    void startGtkEditor() {
        ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("l3afpad")).isEmpty())
            << "l3afpad is not installed (scripts/setup-deps.sh installs it)";
        target_.reset();
        file_ = home_ + QStringLiteral("/note.txt");
        ASSERT_NO_FATAL_FAILURE(writeFile(file_, QString()));
        if (uid_ >= 0) {
            ASSERT_EQ(::chown(file_.toLocal8Bit().constData(), uid_, gid_), 0);
        }
        asUser(target_, QStringLiteral("l3afpad"), {file_});
        ASSERT_TRUE(waitUntil(20000, [&] {
            targetWindow_ = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--class"), QStringLiteral("^l3afpad$")})
                                .section(QLatin1Char('\n'), 0, 0)
                                .toULong();
            return targetWindow_ != 0 && targetHasFocus();
        })) << "the editor did not start or has no focus: " << target_.process().readAllStandardError().toStdString();
    }

    // Saves with Ctrl+S until the file holds text (the input method commits on its own time).
    void expectSaved(const QString& text) {
        QString saved;
        const bool arrived = waitUntil(20000, [&] {
            for (bool down : {true, false}) {
                if (down) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XK_Control_L), True, CurrentTime);
                XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XK_s), down, CurrentTime);
                if (!down) XTestFakeKeyEvent(dpy_, XKeysymToKeycode(dpy_, XK_Control_L), False, CurrentTime);
            }
            XSync(dpy_, False);
            QFile f(file_);
            saved = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
            return saved == text;
        });
        EXPECT_TRUE(arrived) << "wanted " << text.toStdString() << "; the editor saved " << saved.toStdString();
    }

    QString file_;
};

// Every kana, a converted word and a word of kana typed into the GTK editor.
TEST_P(GtkEditorE2E, TypesEveryKanaAndWordsIntoTheEditor) {
    ASSERT_NO_FATAL_FAILURE(startGtkEditor());
    ASSERT_NO_FATAL_FAILURE(startSession());
    for (const char* c : {"綴", "Ent", "が", "っ", "こ", "う", "変換", "Ent", "ろ", "う", "か", "Ent"})
        ASSERT_NO_FATAL_FAILURE(click(QString::fromUtf8(c)));
    expectSaved(kBoardKana + QStringLiteral("学校ろうか"));
    ASSERT_NO_FATAL_FAILURE(endSession());
}

INSTANTIATE_TEST_SUITE_P(InputMethods, GtkEditorE2E,
                         ::testing::Values(ImCase{"fcitx5_anthy_kana", "fcitx5", "anthy", true, false},
                                           ImCase{"fcitx5_mozc", "fcitx5", "mozc", false, false},
                                           ImCase{"ibus_mozc", "ibus", "mozc-jp", false, false},
                                           ImCase{"ibus_anthy", "ibus", "anthy", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The board program itself, worked with the mouse as its users work it, through a
// real input method into the text field: a kana panel, then a kana or a word in the
// candidate window, and the panels 変換 and Ent.
class BoardProgramE2E : public InputMethodE2E {
protected:
    // A program folder of the test user's own: the mouse, "KeyBord" output, and a
    // system dictionary of one word.
    void installProgram(const QString& word) {
        app_ = root_.path() + QStringLiteral("/app");
        QProcess copy;
        copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), QStringLiteral(VEKORA_APP_DIR), app_});
        ASSERT_TRUE(copy.waitForFinished(60000) && copy.exitCode() == 0) << copy.readAllStandardError().toStdString();
        for (const QString& f : QDir(app_ + QStringLiteral("/jisyo")).entryList(QDir::Files))
            QFile::remove(app_ + QStringLiteral("/jisyo/") + f);
        for (const QString& f : QDir(app_ + QStringLiteral("/sys")).entryList(
                 {QStringLiteral("sysfile.ini"), QStringLiteral("WordLog_*")}, QDir::Files))
            QFile::remove(app_ + QStringLiteral("/sys/") + f);
        QFile dict(app_ + QStringLiteral("/jisyo/kihon.txt"));
        ASSERT_TRUE(dict.open(QIODevice::WriteOnly));
        dict.write(vekora::toShiftJis(QStringLiteral("5:") + word + QStringLiteral("\r\n")).bytes);
        dict.close();
        QProcess settings;
        settings.start(QStringLiteral(VEKORA_SYSFILE_TOOL),
                       {app_ + QStringLiteral("/sys/sysfile.ini"), QStringLiteral("OperationMode=6"),
                        QStringLiteral("UseJoystickSwitch=false"), QStringLiteral("VoiceOutput=4")});
        ASSERT_TRUE(settings.waitForFinished(10000) && settings.exitCode() == 0)
            << settings.readAllStandardError().toStdString();
        ASSERT_NO_FATAL_FAILURE(handOver(root_.path()));
    }

    QRect rectOf(Window w) {
        Window root = 0, child = 0;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(dpy_, w, &root, &x, &y, &width, &height, &border, &depth)) return {};
        XTranslateCoordinates(dpy_, w, root, 0, 0, &x, &y, &child);
        return {x, y, static_cast<int>(width), static_cast<int>(height)};
    }
    // The load: the board opens the input method before it reads its dictionary.
    // A board that started before the input method's front end was up talks past it
    // (the input method stays closed); it is ended and started again then.
    void startProgram() {
        env_.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        env_.insert(QStringLiteral("VEKORA_STARTUP_TRACE"), QStringLiteral("1"));
        for (int attempt = 0; attempt < 4; ++attempt) {
            board_.reset();
            asUser(board_, app_ + QStringLiteral("/vekora"), {});
            QByteArray trace;
            ASSERT_TRUE(waitUntil(60000, [&] {
                board_.process().waitForReadyRead(50);
                trace += board_.process().readAllStandardError();
                return trace.contains("dictionary loaded");
            })) << "the board did not load: " << trace.toStdString();
            if (run(QStringLiteral("fcitx5-remote"), {}) == u"2") break;
        }
        ASSERT_EQ(run(QStringLiteral("fcitx5-remote"), {}), QStringLiteral("2")) << "the board did not open the input method";
        boardWindow_ = findWindow(QStringLiteral("Vekora"));
        ASSERT_NE(boardWindow_, 0UL);
        // The board goes below the text field, onto the screen's bottom edge.
        ASSERT_TRUE(waitUntil(10000, [&] { return targetHasFocus(); }));
        const int screenHeight = DisplayHeight(dpy_, DefaultScreen(dpy_));
        ASSERT_TRUE(waitUntil(10000, [&] { return rectOf(topLevelOf(boardWindow_)).bottom() + 1 == screenHeight; }))
            << "the board did not follow the field";
        // The panels' centres, laid out as the board lays them out for its window.
        const QRect b = rectOf(boardWindow_);
        const vekora::PanelCaptions captions = vekora::commaLayoutItems(vekora::KeyboardLayoutText);
        const vekora::BoardGeometry g = vekora::computeBoardGeometry(b.width() * 15.0, b.height() * 15.0, captions);
        panels_.clear();
        for (size_t i = 0; i < captions.size(); ++i) {
            const vekora::TwipRect& r = g.panels[i].rect;
            panels_[captions[i]] = QPoint(static_cast<int>((r.left + r.width / 2) / 15),
                                          static_cast<int>((r.top + r.height / 2) / 15));
        }
        // The candidate window's rows are as high as the panels.
        rowHeightTwips_ = g.panels[0].rect.height;
    }

    // Clicks a kana panel; the candidate window must offer `texts`. Clicks the one at `pick`.
    void choose(const char* panel, const QStringList& texts, int pick) {
        ASSERT_NO_FATAL_FAILURE(click(QString::fromUtf8(panel), false));
        Window cand = 0;
        QRect r;
        ASSERT_TRUE(waitUntil(10000, [&] {
            cand = findWindow(QStringLiteral("変換"));
            r = cand ? rectOf(cand) : QRect();
            return cand && r.x() >= 0 && r.y() >= 0;
        })) << "the candidate window did not open for " << panel;
        // One row per text (up to five): 100 twips apart, 100 from the top.
        const int shown = static_cast<int>(std::lround((r.height() * 15.0 - 100) / (rowHeightTwips_ + 100)));
        ASSERT_EQ(shown, texts.size()) << panel << ": the candidate window offers " << shown << " texts, not "
                                       << texts.join(' ').toStdString();
        const QPoint p(r.x() + r.width() / 3,
                       r.y() + static_cast<int>((100 + pick * (rowHeightTwips_ + 100) + rowHeightTwips_ / 2) / 15));
        ASSERT_NO_FATAL_FAILURE(waitForWindowAt(cand, p, 10000));
        ASSERT_TRUE(windowIsAt(cand, p)) << "the candidate window is covered by window " << topLevelAt(p);
        XTestFakeMotionEvent(dpy_, -1, p.x(), p.y(), CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
        // Chosen, it is parked off the screen; the keys are typed before the next click is read.
        ASSERT_TRUE(waitUntil(10000, [&] { return findWindow(QStringLiteral("変換")) == 0 || rectOf(cand).x() < 0; }))
            << "the candidate window stayed after the choice of " << texts.value(pick).toStdString();
    }

    void expectText(const QString& text) {
        EXPECT_FALSE(target_.waitFor(QStringLiteral("text ") + text, 20000).isEmpty())
            << "wanted " << text.toStdString() << "; the field went through: "
            << target_.lines.join(QStringLiteral(" | ")).toStdString();
    }

    QString app_;
    double rowHeightTwips_ = 0;
};

// Ent and 変換 hand the pending kana to the input method, which commits or converts
// them: the board's next kana starts a new word, so the candidate window offers the
// words that begin with it (not those that would continue the word handed over).
TEST_P(BoardProgramE2E, AfterEntOrConvertTheNextKanaStartsANewWord) {
    ASSERT_NO_FATAL_FAILURE(installProgram(QStringLiteral("かばん")));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    const QStringList ka{QStringLiteral("か"), QStringLiteral("が"), QStringLiteral("かばん")};
    auto gakkou = [&] {
        ASSERT_NO_FATAL_FAILURE(choose("か", ka, 1));
        ASSERT_NO_FATAL_FAILURE(choose("つ", {QStringLiteral("つ"), QStringLiteral("っ"), QStringLiteral("づ")}, 1));
        ASSERT_NO_FATAL_FAILURE(choose("こ", {QStringLiteral("こ"), QStringLiteral("ご")}, 0));
        ASSERT_NO_FATAL_FAILURE(choose("う", {QStringLiteral("う"), QStringLiteral("ぅ")}, 0));
    };
    ASSERT_NO_FATAL_FAILURE(gakkou());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Ent"), false));
    expectText(QStringLiteral("がっこう"));
    // か again: the word かばん is offered, and chosen it is typed whole.
    ASSERT_NO_FATAL_FAILURE(choose("か", ka, 2));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Ent"), false));
    expectText(QStringLiteral("がっこうかばん"));
    // The same after 変換; the next kana typed commits the conversion.
    ASSERT_NO_FATAL_FAILURE(gakkou());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("変換"), false));
    EXPECT_FALSE(target_.waitFor(QStringLiteral("preedit 学校"), 20000).isEmpty()) << "がっこう was not converted";
    ASSERT_NO_FATAL_FAILURE(choose("か", ka, 2));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("Ent"), false));
    expectText(QStringLiteral("がっこうかばん学校かばん"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("終"), false));
    ASSERT_TRUE(board_.process().waitForFinished(30000)) << "the board did not end";
    EXPECT_EQ(run(QStringLiteral("fcitx5-remote"), {}), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(InputMethods, BoardProgramE2E,
                         ::testing::Values(ImCase{"fcitx5_anthy_kana", "fcitx5", "anthy", true, false},
                                           ImCase{"fcitx5_anthy_romaji", "fcitx5", "anthy", false, false},
                                           ImCase{"fcitx5_mozc", "fcitx5", "mozc", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
