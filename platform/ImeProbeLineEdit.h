// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text2, the hidden text box of the main screen, as the probe's box. The X
// input focus is moved to the board's window for the probe and handed back
// afterwards, so the program being typed into gets its keys again.
#include "output/ImeControl.h"

#include <QPointer>
#include <QLineEdit>

namespace vekora {

class X11Connection;

class ImeProbeLineEdit final : public ImeProbeBox {
public:
    // x may be null (no X display): the focus then moves inside Qt only.
    ImeProbeLineEdit(QLineEdit* text2, X11Connection* x);

    void clearAndFocus() override;
    QString text() override;
    void restoreFocus() override;

private:
    QPointer<QLineEdit> box_;
    X11Connection* x_;
    quint64 saved_ = 0;
    bool refusesFocus_ = false;
    bool managerAsked_ = false;
};

}  // namespace vekora
