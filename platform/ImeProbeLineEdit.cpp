// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ImeProbeLineEdit.h"

#include "platform/X11Keys.h"

#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <utility>

namespace vekora {

namespace {
// How long a probe waits for the board to come onto the screen.
constexpr int kMapWaitMs = 3000;

// Quits a loop when its window is exposed (mapped on the screen).
class ExposeWatch final : public QObject {
public:
    explicit ExposeWatch(QEventLoop& loop) : loop_(loop) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Expose) loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

// Handles events until `done` holds or `ms` have passed, looking every few milliseconds.
template <typename Done>
void waitUntil(Done done, int ms) {
    QEventLoop loop;
    QTimer poll;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    if (done()) return;
    poll.start(5);
    loop.exec();
}

// How long a focus change asked of the window manager may take.
constexpr int kManagerWaitMs = 1000;

// Handles events until the window is exposed or `ms` have passed.
void waitUntilExposed(QWindow* w, int ms) {
    if (!w || w->isExposed()) return;
    QEventLoop loop;
    ExposeWatch watch(loop);
    w->installEventFilter(&watch);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    w->removeEventFilter(&watch);
}
}  // namespace

ImeProbeLineEdit::ImeProbeLineEdit(QLineEdit* text2, X11Connection* x) : box_(text2), x_(x) {}

void ImeProbeLineEdit::clearAndFocus() {
    if (!box_) return;
    box_->clear();
    QWidget* top = box_->window();
    // The window to hand the focus back to is the program being typed into. The
    // board itself never is: a focus found on it is one the window system moved
    // there late, and the last outside window stays the one to return to.
    if (x_) {
        const quint64 focus = x_->inputFocus();
        if (focus != 0 && focus != top->winId()) saved_ = focus;
    }
    // The board's windows refuse the focus. For the probe the board takes it
    // for a moment, and Qt must see it active too: only then does the input
    // method get the box's keys.
    if (QWindow* w = top->windowHandle()) {
        refusesFocus_ = w->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        w->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }
    if (x_ && top->isVisible()) {
        // Shown, the board may not be on the screen yet: a window manager maps it
        // when it gets round to it, and a window not yet viewable cannot take the
        // focus (the probe's keys would go to the program in front).
        waitUntilExposed(top->windowHandle(), kMapWaitMs);
        x_->setInputFocus(top->winId());
        x_->sync();
    }
    top->activateWindow();
    box_->setFocus(Qt::OtherFocusReason);
    // A manager that refuses focus changes it did not make would hand the focus
    // straight back: it is asked, and the probe waits until the board has it.
    if (x_ && top->isVisible() && (managerAsked_ = x_->managerRefusesFocusChanges())) {
        const quint64 board = top->winId();
        if (x_->requestActivation(board)) waitUntil([&] { return x_->focusWithin(board); }, kManagerWaitMs);
    }
}

QString ImeProbeLineEdit::text() { return box_ ? box_->text() : QString(); }

void ImeProbeLineEdit::restoreFocus() {
    if (box_ && refusesFocus_) {
        if (QWindow* w = box_->window()->windowHandle()) w->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    refusesFocus_ = false;
    if (!x_ || saved_ == 0) return;
    x_->setInputFocus(saved_);
    x_->sync();
    // The same way back; the next probe must not meet the manager's late answer.
    if (std::exchange(managerAsked_, false) && x_->requestActivation(saved_))
        waitUntil([&] { return x_->focusWithin(saved_); }, kManagerWaitMs);
}

}  // namespace vekora
