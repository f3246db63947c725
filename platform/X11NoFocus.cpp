// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11NoFocus.h"

namespace vekora {

void setNoFocusWindow(QWidget* w, bool on) {
    if (!w) return;
    // Read before the flags change, as setWindowFlags hides the window; only a window that was
    // visible is shown again.
    const bool visible = w->isVisible();
    // Stays-on-top is added whether the flag is set or cleared, and the flags are only applied
    // when they differ, which avoids a needless hide.
    Qt::WindowFlags flags = w->windowFlags() | Qt::WindowStaysOnTopHint;
    flags.setFlag(Qt::WindowDoesNotAcceptFocus, on);
    if (flags != w->windowFlags()) w->setWindowFlags(flags);
    w->setAttribute(Qt::WA_ShowWithoutActivating, on);
    // Clearing gives StrongFocus, not whatever policy the widget had before.
    w->setFocusPolicy(on ? Qt::NoFocus : Qt::StrongFocus);
    if (visible && !w->isVisible()) w->show();
}

QtKeyboardWindows::QtKeyboardWindows(QWidget* fm, QWidget* f2, QWidget* frm) : fm_(fm), f2_(f2), frm_(frm) {}

QWidget* QtKeyboardWindows::widget(OwnWindow w) const {
    switch (w) {
    case OwnWindow::fm: return fm_;
    case OwnWindow::f2: return f2_;
    case OwnWindow::FRM: return frm_;
    }
    return nullptr;
}

std::vector<quint64> QtKeyboardWindows::windowIds() const {
    std::vector<quint64> ids;
    // QPointer yields null for a deleted widget; only widgets with a native window are listed,
    // because winId would otherwise create one.
    for (QWidget* w : {fm_.data(), f2_.data(), frm_.data()})
        if (w && w->testAttribute(Qt::WA_WState_Created)) ids.push_back(w->winId());
    return ids;
}

bool QtKeyboardWindows::isOwnWindow(quint64 handle) {
    const auto ids = windowIds();
    return std::find(ids.begin(), ids.end(), handle) != ids.end();
}

PixelRect QtKeyboardWindows::boardFrame() {
    // An empty rectangle when the board window is gone.
    if (!fm_) return {};
    const QRect r = fm_->frameGeometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void QtKeyboardWindows::moveBoard(int left, int top) {
    if (fm_) fm_->move(left, top);
}

void QtKeyboardWindows::SubclassNoActivate(OwnWindow w) { setNoFocusWindow(widget(w), true); }
void QtKeyboardWindows::RestoreWindowProc(OwnWindow w) { setNoFocusWindow(widget(w), false); }

}  // namespace vekora
