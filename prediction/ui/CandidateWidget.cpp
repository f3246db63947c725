// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/ui/CandidateWidget.h"

#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QPalette>

namespace vekora {

namespace {

QColor toColor(const Rgb& c) { return QColor(c[0], c[1], c[2]); }

MouseButton toButton(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return MouseButton::Left;
    if (b == Qt::RightButton) return MouseButton::Right;
    return MouseButton::Other;
}

}  // namespace

CandidateRowLabel::CandidateRowLabel(int row, CandidateWidget* window) : QLabel(window), row_(row), window_(window) {
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("lh1_%1").arg(row));
}

void CandidateRowLabel::mousePressEvent(QMouseEvent* e) {
    window_->forwardPress(row_, e->button());
    e->accept();
}

void CandidateRowLabel::mouseReleaseEvent(QMouseEvent* e) {
    window_->forwardRelease(row_, e->button());
    e->accept();
}

CandidateWidget::CandidateWidget(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    // The chooser is worked with switches and the mouse: the window never takes
    // the keyboard focus from the program the user types into. A dialog, not a
    // tool window: KWin hides the tool windows of an application that is not
    // active, and in the keyboard modes the board never is.
    setWindowTitle(QStringLiteral("変換"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    for (int i = 0; i < CandidateView::kRows; ++i) lh1_[static_cast<size_t>(i)] = new CandidateRowLabel(i, this);
}

void CandidateWidget::setWindowColor(const Rgb& background) {
    QPalette p = palette();
    p.setColor(QPalette::Window, toColor(background));
    setPalette(p);
}

void CandidateWidget::setWindowGeometry(const TwipRect& r) {
    setGeometry(twipsToPixels(r.left), twipsToPixels(r.top), std::max(1, twipsToPixels(r.width)),
                std::max(1, twipsToPixels(r.height)));
    // In the keyboard modes the window stays shown and only moves: brought back
    // onto the screen it must also come above the board, or it opens hidden.
    // Raising does not take the focus from the program in front.
    parking_.placed();
}

void CandidateWidget::setRowFont(double points) {
    // The design font; the program maps it to the IPA font once for every window.
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(pointsToPixels(points));
    for (QLabel* l : lh1_) l->setFont(f);
}

void CandidateWidget::setRowGeometry(int row, const TwipRect& r) {
    if (row < 0 || row >= CandidateView::kRows) return;
    lh1(row)->setGeometry(twipsToPixels(r.left), twipsToPixels(r.top), std::max(1, twipsToPixels(r.width)),
                          std::max(1, twipsToPixels(r.height)));
}

void CandidateWidget::setRowText(int row, const QString& text) {
    if (row < 0 || row >= CandidateView::kRows) return;
    lh1(row)->setText(text);
}

void CandidateWidget::setRowColors(int row, const Rgb& background, const Rgb& text) {
    if (row < 0 || row >= CandidateView::kRows) return;
    QPalette p = lh1(row)->palette();
    p.setColor(QPalette::Window, toColor(background));
    p.setColor(QPalette::WindowText, toColor(text));
    lh1(row)->setPalette(p);
}

void CandidateWidget::showWindow() { parking_.show(); }

void CandidateWidget::hideWindow() { parking_.hide(); }

void CandidateWidget::forwardPress(int row, Qt::MouseButton button) {
    if (chooser_) chooser_->mouseDown(row, toButton(button));
}

void CandidateWidget::forwardRelease(int row, Qt::MouseButton button) {
    if (chooser_) chooser_->mouseUp(row, toButton(button));
}

void CandidateWidget::mousePressEvent(QMouseEvent* e) {
    forwardPress(-1, e->button());
    e->accept();
}

void CandidateWidget::mouseReleaseEvent(QMouseEvent* e) {
    forwardRelease(-1, e->button());
    e->accept();
}

}  // namespace vekora
