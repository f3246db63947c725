// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the keyboard modes need on X11, put together for the program:
// the key output for panel processing and the candidate step, and the load and
// unload steps of the main screen. Without an X display (or without XTEST) the
// keys go nowhere and the steps do nothing, and one line says so on stderr.
#include "core/Ports.h"
#include "core/Runtime.h"

#include <QLineEdit>
#include <QWidget>
#include <memory>

namespace vekora {

class X11KeyboardKit {
public:
    explicit X11KeyboardKit(Runtime& rt);
    ~X11KeyboardKit();

    // Valid from construction, so it can be handed to parts built before the windows.
    KeyOutput& keys();

    // The program's windows and the hidden text box Text2 of the main window;
    // call once they exist, before the main screen loads.
    void setWindows(QWidget* fm, QWidget* f2, QWidget* frm, QLineEdit* text2);

    // The main screen's steps in the keyboard modes; timer4 is the main screen's Timer4.
    void ソフトボード画面設定(RuntimeTimer& timer4);
    void ソフトボード画面設定2();
    void ソフトボード画面設定3();

    bool available() const;

private:
    struct Parts;
    std::unique_ptr<Parts> p_;
};

}  // namespace vekora
