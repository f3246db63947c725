// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Notes what the board's windows forward: clicks, switch buttons and the keypad.
#include "board/ui/WindowEvents.h"

#include <QList>
#include <utility>

namespace vekora::test {

class RecordingWindowEvents : public MainWindowEvents, public CodePadEvents {
public:
    QList<int> clicked;
    QList<std::pair<QChar, int>> pictures;
    int mouseButtons = 0;  // downs and ups
    int settingsClicks = 0;
    QList<int> typed;
    int cancels = 0;

    void mouseButton(Qt::MouseButton, bool) override { ++mouseButtons; }
    void panelClicked(int panel) override { clicked << panel; }
    void pictureClicked(QChar kind, int n) override { pictures << std::pair{kind, n}; }
    void settingsButton() override { ++settingsClicks; }
    void settingsButtonDown(bool) override {}
    void digit(int d) override { typed << d; }
    void cancel() override { ++cancels; }
};

}  // namespace vekora::test
