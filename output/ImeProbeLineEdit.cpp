/*
 * Serves as the input-method probe box over a QLineEdit, moving the X input focus to the box's
 * top-level window during a probe and handing it back afterwards, so that keys sent in between
 * reach the box's input context.
 */
#include "output/ImeProbeLineEdit.h"

#include "platform/X11Keys.h"

namespace vekora {

ImeProbeLineEdit::ImeProbeLineEdit(QLineEdit* text2, X11Connection* x) : box_(text2), x_(x) {}

void ImeProbeLineEdit::clearAndFocus() {
    if (!box_) return;
    box_->clear();
    QWidget* top = box_->window();
    saved_ = x_ ? x_->inputFocus() : 0;
    // The board's windows refuse focus from the window manager; the probe takes it directly.
    if (x_ && top->isVisible()) {
        x_->setInputFocus(top->winId());
        x_->sync();
    }
    top->activateWindow();
    box_->setFocus(Qt::OtherFocusReason);
}

QString ImeProbeLineEdit::text() { return box_ ? box_->text() : QString(); }

// Nothing is restored without an X connection, when no focus was saved, or when the saved focus is
// the box's own window.
void ImeProbeLineEdit::restoreFocus() {
    if (!x_ || saved_ == 0) return;
    if (box_ && saved_ == box_->window()->winId()) return;
    x_->setInputFocus(saved_);
    x_->sync();
    saved_ = 0;
}

}  // namespace vekora
