// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ParkedWindow.h"

#include <QGuiApplication>
#include <QScreen>

namespace vekora {
namespace {

bool onScreen(const QRect& r) {
    const QScreen* s = QGuiApplication::primaryScreen();
    return !s || s->virtualGeometry().intersects(r);
}

}  // namespace

void ParkedWindow::show() {
    shown_ = true;
    sync();
}

void ParkedWindow::hide() {
    shown_ = false;
    w_->hide();
}

void ParkedWindow::placed() {
    if (shown_) sync();
}

bool ParkedWindow::inView() const { return shown_ && onScreen(w_->geometry()); }

void ParkedWindow::sync() {
    if (inView()) {
        // Mapped anew it goes on top; raising a mapped one brings it above the board.
        if (!w_->isVisible()) w_->show();
        w_->raise();
    } else if (w_->isVisible()) {
        w_->hide();
    }
}

}  // namespace vekora
