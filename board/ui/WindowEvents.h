// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the board's windows forward: they only draw, and hand the mouse and the
// keypad's keys to whoever set itself as their events.
#include <QChar>
#include <Qt>

namespace vekora {

// Mouse buttons on the board's windows that count as switches.
class MouseSwitchEvents {
public:
    virtual ~MouseSwitchEvents() = default;
    // Button down/up anywhere that counts as a switch (never the settings button).
    virtual void mouseButton(Qt::MouseButton b, bool down) = 0;
};

// What the main window forwards.
class MainWindowEvents : public MouseSwitchEvents {
public:
    virtual void panelClicked(int panel) = 0;
    virtual void pictureClicked(QChar kind, int n) = 0;
    virtual void settingsButton() = 0;  // clicked
    virtual void settingsButtonDown(bool down) = 0;
};

// The settings lock's keypad.
class CodePadEvents {
public:
    virtual ~CodePadEvents() = default;
    virtual void digit(int d) = 0;
    virtual void cancel() = 0;  // "やめる" or Escape
};

}  // namespace vekora
