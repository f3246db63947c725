// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Windows that never take the focus: a click on a panel or a candidate acts
// without taking the keyboard away from the program being typed into.
#include "output/KeyboardMode.h"
#include "output/KeyboardWindowTracker.h"

#include <QPointer>
#include <QWidget>

namespace vekora {

// Sets (on) or clears (off) the no-focus window flags of a top-level widget:
// Qt::WindowDoesNotAcceptFocus, WA_ShowWithoutActivating and Qt::NoFocus. The
// window stays on top either way. A visible window is shown again, as
// changing flags hides it.
void setNoFocusWindow(QWidget* window, bool on);

// The program's three windows, as the keyboard modes need them.
class QtKeyboardWindows final : public KeyboardWindows, public NoActivateWindows {
public:
    QtKeyboardWindows(QWidget* fm, QWidget* f2, QWidget* frm);

    bool isOwnWindow(quint64 handle) override;
    PixelRect boardFrame() override;
    void moveBoard(int left, int top) override;
    void SubclassNoActivate(OwnWindow w) override;
    void RestoreWindowProc(OwnWindow w) override;
    // X ids of the three windows (those that exist).
    std::vector<quint64> windowIds() const;

private:
    QWidget* widget(OwnWindow w) const;
    QPointer<QWidget> fm_, f2_, frm_;
};

}  // namespace vekora
