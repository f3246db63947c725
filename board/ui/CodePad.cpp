// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/CodePad.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vekora {

// Builds the keypad: a title, the entered-code line in a large bold font, and a grid of ten digit
// keys plus "やめる". The pad starts hidden.
CodePad::CodePad(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("CodePad"));
    setFrameShape(QFrame::Box);
    setLineWidth(3);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("QFrame#CodePad { background: white; color: black; }"));
    QFont big = font();
    big.setPixelSize(28);
    big.setBold(true);

    auto* box = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("設定を開く番号"), this);
    title->setAlignment(Qt::AlignCenter);
    box->addWidget(title);
    line_ = new QLabel(this);
    line_->setObjectName(QStringLiteral("CodePadLine"));
    line_->setAlignment(Qt::AlignCenter);
    line_->setFont(big);
    box->addWidget(line_);

    auto* grid = new QGridLayout;
    // Each key takes no focus, so a click never moves the focus away from the board. Each key is
    // at least 72 by 72 pixels.
    auto key = [this, &big](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setFont(big);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumSize(72, 72);
        return b;
    };
    for (int d = 0; d <= 9; ++d) {
        QPushButton* b = key(QString::number(d), QStringLiteral("CodeKey%1").arg(d));
        // The events pointer is checked at each click, so setEvents may come later or be set back
        // to null.
        connect(b, &QPushButton::clicked, this, [this, d] {
            if (events_) events_->digit(d);
        });
        // Keys 1 to 9 fill rows 0 to 2 like a phone pad: for example, 5 goes to row (5-1)/3 = 1,
        // column (5-1)%3 = 1. Key 0 sits below 8, with "やめる" to its right.
        if (d == 0)
            grid->addWidget(b, 3, 1);
        else
            grid->addWidget(b, (d - 1) / 3, (d - 1) % 3);
    }
    QPushButton* stop = key(QStringLiteral("やめる"), QStringLiteral("CodeCancel"));
    connect(stop, &QPushButton::clicked, this, [this] {
        if (events_) events_->cancel();
    });
    grid->addWidget(stop, 3, 2);
    box->addLayout(grid);
    hide();
}

void CodePad::setLine(const QString& text) { line_->setText(text); }

// adjustSize comes first so that the width and height used for centring are final. For example, a
// 300-pixel pad on an 800-pixel parent lands at x = 250.
void CodePad::showCentred() {
    adjustSize();
    if (QWidget* p = parentWidget()) move((p->width() - width()) / 2, (p->height() - height()) / 2);
    show();
    raise();
    // The board never takes the focus; the keys reach the keypad all the same.
    grabKeyboard();
}

void CodePad::keyPressEvent(QKeyEvent* e) {
    const int k = e->key();
    // Qt::Key_0 to Qt::Key_9 are consecutive codes, so subtracting Key_0 gives the digit. Every
    // other key except Escape goes on to QFrame.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        if (events_) events_->digit(k - Qt::Key_0);
        return;
    }
    if (k == Qt::Key_Escape) {
        if (events_) events_->cancel();
        return;
    }
    QFrame::keyPressEvent(e);
}

void CodePad::hideEvent(QHideEvent* e) {
    // This pairs with the grabKeyboard in showCentred, so the grab ends however the pad is hidden.
    releaseKeyboard();
    QFrame::hideEvent(e);
}

}  // namespace vekora
