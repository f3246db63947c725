// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/RemoteWindow.h"

#include <QMouseEvent>

namespace vekora {

// A dialog rather than a tool window, as the candidate window is: KWin would hide it
// while the program typed into is the active one.
RemoteWindow::RemoteWindow()
    : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("リモコン"));
    // The window never takes keyboard focus, even when clicked.
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    // Each label is filtered by this window, so presses on a button reach eventFilter instead of
    // the label itself.
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(this);
        l->setAlignment(Qt::AlignCenter);
        l->setAutoFillBackground(true);
        l->installEventFilter(this);
        buttons_[static_cast<size_t>(i)] = l;
    }
}

void RemoteWindow::layout(const std::array<TwipRect, 4>& b, double w, double h, int fontPt, const Rgb& background,
                          const Rgb& text) {
    // Stored first, because restyle below reads text_ for every button.
    text_ = text;
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(background[0], background[1], background[2]));
    setPalette(p);
    resize(twipsToPixels(w), twipsToPixels(h));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setBold(true);
    f.setPixelSize(pointsToPixels(fontPt));
    for (int i = 0; i < 4; ++i) {
        QLabel* l = buttons_[static_cast<size_t>(i)];
        const TwipRect& r = b[static_cast<size_t>(i)];
        l->setGeometry(twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width), twipsToPixels(r.height));
        l->setFont(f);
        restyle(i);
    }
}

// Merges the button's own background with the shared text colour into its palette.
// autoFillBackground, set in the constructor, makes the Window colour actually paint the label.
void RemoteWindow::restyle(int i) {
    const Rgb& b = back_[static_cast<size_t>(i)];
    QLabel* l = buttons_[static_cast<size_t>(i)];
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(b[0], b[1], b[2]));
    p.setColor(QPalette::WindowText, QColor(text_[0], text_[1], text_[2]));
    l->setPalette(p);
}

void RemoteWindow::setButtonCaption(int i, const QString& caption) {
    // An index outside 0..3 is ignored.
    if (i >= 0 && i < 4) buttons_[static_cast<size_t>(i)]->setText(caption);
}

void RemoteWindow::setButtonColor(int i, const Rgb& c) {
    // An out-of-range index, or a colour equal to the one held, returns without repainting the
    // palette.
    if (i < 0 || i >= 4 || back_[static_cast<size_t>(i)] == c) return;
    back_[static_cast<size_t>(i)] = c;
    restyle(i);
}

// Showing and hiding go through parking_ rather than directly through QWidget.
void RemoteWindow::showWindow() { parking_.show(); }

void RemoteWindow::hideWindow() { parking_.hide(); }

// Each pixel value of the window's geometry is converted to twips on its own.
TwipRect RemoteWindow::windowRectTwips() const {
    const QRect g = geometry();
    return {static_cast<double>(pixelsToTwips(g.x())), static_cast<double>(pixelsToTwips(g.y())),
            static_cast<double>(pixelsToTwips(g.width())), static_cast<double>(pixelsToTwips(g.height()))};
}

void RemoteWindow::moveTo(double left, double top) {
    move(twipsToPixels(left), twipsToPixels(top));
    // Parked windows come back above the board when they are used (keyboard modes).
    parking_.placed();
}

// A press on the window's background between the buttons also counts as a switch. With no events
// set, it is dropped.
void RemoteWindow::mousePressEvent(QMouseEvent* e) {
    if (events_) events_->mouseButton(e->button(), true);
}

void RemoteWindow::mouseReleaseEvent(QMouseEvent* e) {
    if (events_) events_->mouseButton(e->button(), false);
}

// Press and release on any of the four labels are forwarded and then consumed, so no label reacts
// to them. Which label was hit is not passed on. All other events take the normal path.
bool RemoteWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease) {
        if (events_) events_->mouseButton(static_cast<QMouseEvent*>(e)->button(), e->type() == QEvent::MouseButtonPress);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

}  // namespace vekora
