// The keyboard modes against a real X server: Xvfb with a Japanese keyboard
// map (jp106), a small target program that logs the key events it gets, and a
// stand-in board whose panels are clicked through XTest like a mouse user would.
#include "platform/X11Keys.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

// Xlib last: its macros (None, Bool, Status) clash with the headers above.
#include <X11/Xatom.h>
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
        // A display number of our own: free of a socket here, and Xvfb must
        // stay up (another server may hold the number where we cannot see it).
        for (int n = 200 + QCoreApplication::applicationPid() % 400, tries = 0; tries < 20 && display_.isEmpty();
             ++n, ++tries) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            const QString name = QStringLiteral(":%1").arg(n);
            xvfb_.start(QStringLiteral("Xvfb"),
                        {name, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1024x768x24"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                         // Without -noreset the server resets its keyboard map whenever its last client leaves.
                         QStringLiteral("-noreset")},
                        QProcessEnvironment::systemEnvironment());
            QDeadlineTimer deadline(10000);
            while (!deadline.hasExpired() && xvfb_.process().state() == QProcess::Running) {
                if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                    dpy_ = XOpenDisplay(name.toUtf8().constData());
                    if (dpy_) break;
                }
                QThread::msleep(20);
            }
            if (dpy_) display_ = name;
            else xvfb_.stop();
        }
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

    void startWindowManager() {
        wm_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")}, env_);
        QDeadlineTimer deadline(10000);
        while (!hasWindowManager() && !deadline.hasExpired()) QThread::msleep(50);
        ASSERT_TRUE(hasWindowManager()) << "openbox did not start";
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
        for (int i = 0; i < 8; ++i) {
            const QString p = board_.waitFor(QStringLiteral("panel "));
            ASSERT_FALSE(p.isEmpty());
            panels_[p.section(' ', 1, 1)] = QPoint(p.section(' ', 2, 2).toInt(), p.section(' ', 3, 3).toInt());
        }
        // Timer4 may move the board next to the target: let it settle first.
        QThread::msleep(700);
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

    // Clicks a panel with the (XTest) mouse and waits until the board has done its work.
    void click(const QString& caption) {
        ASSERT_TRUE(panels_.contains(caption)) << caption.toStdString();
        const QPoint p = boardOrigin() + panels_[caption];
        XTestFakeMotionEvent(dpy_, -1, p.x(), p.y(), CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, True, CurrentTime);
        XTestFakeButtonEvent(dpy_, 1, False, CurrentTime);
        XSync(dpy_, False);
        ASSERT_FALSE(board_.waitFor(QStringLiteral("done ") + caption).isEmpty()) << caption.toStdString();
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
    Child xvfb_, wm_, bus_, im_, target_, board_;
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

// Timer4: with a window manager the board sits right below the active window;
// without one there is no active window to follow and the board stays put.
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

    const QPoint board = boardOrigin();
    if (GetParam()) {
        EXPECT_EQ(board.x(), x - extents[0]);
        EXPECT_EQ(board.y(), y + 200 + extents[3]);
    } else {
        EXPECT_EQ(board, QPoint(400, 400));
    }
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutWindowManager, KeyboardE2E, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "bare"; });

}  // namespace

namespace {

// The same with a real input method: fcitx5 with Anthy, set up as the user's
// input method must be: its open/closed state shared by every program, and
// kana input as Anthy's typing method (Anthy keeps a typing method switched by
// key per program, so the probe's switch in Text2 would not reach the target).
// It starts closed; the board's load opens it through Text2; the panels then
// type kana keys that Anthy turns into hiragana in a Qt text field, and Enter
// commits them.
class InputMethodE2E : public KeyboardSession {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("fcitx5")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty() ||
            !QFile::exists(QStringLiteral("/usr/share/fcitx5/addon/anthy.conf")))
            GTEST_SKIP() << "fcitx5 with Anthy is not installed";
        startDisplay();
        if (IsSkipped() || HasFatalFailure()) return;
        startWindowManager();
        if (HasFatalFailure()) return;

        const QString cfg = config_.path();
        QDir().mkpath(cfg + QStringLiteral("/fcitx5/conf"));
        writeFile(cfg + QStringLiteral("/fcitx5/profile"),
                  "[Groups/0]\nName=Default\nDefault Layout=jp\nDefaultIM=anthy\n\n"
                  "[Groups/0/Items/0]\nName=keyboard-jp\nLayout=\n\n"
                  "[Groups/0/Items/1]\nName=anthy\nLayout=\n\n[GroupOrder]\n0=Default\n");
        writeFile(cfg + QStringLiteral("/fcitx5/config"), "[Behavior]\nShareInputState=All\nActiveByDefault=False\n");
        writeFile(cfg + QStringLiteral("/fcitx5/conf/anthy.conf"), "[General]\nTypingMethod=Kana\nInputMode=Hiragana\n");
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), cfg);
        env_.insert(QStringLiteral("HOME"), cfg);

        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")}, env_);
        const QString address = bus_.waitFor(QStringLiteral("unix:"));
        ASSERT_FALSE(address.isEmpty()) << "no session bus";
        env_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address.trimmed());

        im_.start(QStringLiteral("fcitx5"), {QStringLiteral("-r"), QStringLiteral("--disable=wayland")}, env_);
        // Up once it answers twice in a row (it may still restart itself at first).
        QDeadlineTimer deadline(20000);
        int answers = 0;
        while (!deadline.hasExpired() && answers < 2) {
            answers = fcitxAnswers() ? answers + 1 : 0;
            QThread::msleep(200);
        }
        ASSERT_EQ(answers, 2) << "fcitx5 did not start: " << im_.process().readAllStandardError().toStdString();
        // Its front ends come up after its controller answers; under load a Qt
        // program started at once may not find them.
        QThread::msleep(1000);
        env_.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("fcitx"));
        env_.insert(QStringLiteral("XMODIFIERS"), QStringLiteral("@im=fcitx"));

        startTarget(QStringLiteral(KEYBOARD_IM_TARGET));
        if (HasFatalFailure()) return;
        startBoard({QStringLiteral("--prepare-ime")});
        if (HasFatalFailure()) return;
        // fcitx5 answers its controller before its Qt front end is reachable; a
        // board started in between talks past the input method (every probe
        // reads "a"). A user's input method has long been running; here the
        // board is started once more after a pause.
        const QStringList probes = board_.lines.filter(QStringLiteral("text2 "));
        if (!probes.isEmpty() && !probes.contains(QStringLiteral("text2 ち"))) {
            board_.reset();
            QThread::msleep(2000);
            startBoard({QStringLiteral("--prepare-ime")});
        }
    }

    static void writeFile(const QString& path, const char* text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // fcitx5-remote prints 1 (closed) or 2 (open) once the input method runs.
    QString fcitxState() {
        QProcess remote;
        remote.setProcessEnvironment(env_);
        remote.start(QStringLiteral("fcitx5-remote"), {});
        if (!remote.waitForFinished(5000) || remote.exitCode() != 0) return {};
        return QString::fromUtf8(remote.readAllStandardOutput()).trimmed();
    }
    bool fcitxAnswers() { return !fcitxState().isEmpty(); }

    QTemporaryDir config_;
};

TEST_F(InputMethodE2E, PanelsTypeKanaThatTheInputMethodCommitsIntoTheTarget) {
    // The load's preparation opened the input method with kana input: its last probe read ち.
    const QStringList probes = board_.lines.filter(QStringLiteral("text2 "));
    ASSERT_FALSE(probes.isEmpty());
    EXPECT_EQ(probes.last(), QStringLiteral("text2 ち"))
        << probes.join(' ').toStdString() << "\nfcitx5: " << im_.process().readAllStandardError().right(3000).toStdString();
    EXPECT_EQ(fcitxState(), QStringLiteral("2"));

    for (const char* c : {"が", "あ", "ざ", "Ent"}) click(QString::fromUtf8(c));
    EXPECT_FALSE(target_.waitFor(QStringLiteral("text があざ")).isEmpty()) << target_.lines.join('|').toStdString();
    EXPECT_EQ(focusWindow(), targetWindow_);
}

}  // namespace
