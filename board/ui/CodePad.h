// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small keypad of the settings lock: ten digit keys and "やめる", over the
// middle of the board. It only draws and forwards the keys. While it is up it
// takes the keyboard (digits, Escape for "やめる"), and the board beneath takes
// no presses (see MainWindow).
#include "board/ui/WindowEvents.h"

#include <QFrame>

class QLabel;

namespace vekora {

class CodePad : public QFrame {
public:
    explicit CodePad(QWidget* parent);

    // Null forwards nothing.
    void setEvents(CodePadEvents* events) { events_ = events; }

    void setLine(const QString& text);
    // Shown in the middle of its parent, above everything else on it.
    void showCentred();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QLabel* line_;
    CodePadEvents* events_ = nullptr;
};

}  // namespace vekora
