// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A top-level window that stays "shown" while parked off the screen between
// uses (the candidate and remote windows in the keyboard modes). A window
// manager pulls a managed window that lies off the screen partly back into
// view, so a shown window placed wholly off the screen is unmapped instead, and
// mapped again, above the others, once it is placed back on the screen.
#include <QWidget>

namespace vekora {

class ParkedWindow {
public:
    explicit ParkedWindow(QWidget* window) : w_(window) {}

    void show();
    void hide();
    // Call after every change of the window's geometry.
    void placed();
    // Shown and on the screen.
    bool inView() const;

private:
    void sync();
    QWidget* w_;
    bool shown_ = false;
};

}  // namespace vekora
