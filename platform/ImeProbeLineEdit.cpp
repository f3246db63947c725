#include "platform/ImeProbeLineEdit.h"

#include "platform/X11Keys.h"

#include <QWindow>

namespace vekora {

ImeProbeLineEdit::ImeProbeLineEdit(QLineEdit* text2, X11Connection* x) : box_(text2), x_(x) {}

void ImeProbeLineEdit::clearAndFocus() {
    if (!box_) return;
    box_->clear();
    QWidget* top = box_->window();
    saved_ = x_ ? x_->inputFocus() : 0;
    // The board's windows refuse the focus. For the probe the board takes it
    // for a moment, and Qt must see it active too: only then does the input
    // method get the box's keys.
    if (QWindow* w = top->windowHandle()) {
        refusesFocus_ = w->flags().testFlag(Qt::WindowDoesNotAcceptFocus);
        w->setFlag(Qt::WindowDoesNotAcceptFocus, false);
    }
    if (x_ && top->isVisible()) {
        x_->setInputFocus(top->winId());
        x_->sync();
    }
    top->activateWindow();
    box_->setFocus(Qt::OtherFocusReason);
}

QString ImeProbeLineEdit::text() { return box_ ? box_->text() : QString(); }

void ImeProbeLineEdit::restoreFocus() {
    if (box_ && refusesFocus_) {
        if (QWindow* w = box_->window()->windowHandle()) w->setFlag(Qt::WindowDoesNotAcceptFocus, true);
    }
    refusesFocus_ = false;
    if (!x_ || saved_ == 0) return;
    if (box_ && saved_ == box_->window()->winId()) return;
    x_->setInputFocus(saved_);
    x_->sync();
    saved_ = 0;
}

}  // namespace vekora
