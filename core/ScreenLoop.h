// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The loop over screens that NextScreen drives: "main" shows the board, "menu"
// the settings screen, anything else ends the program.
#include "core/CommandLine.h"

#include <QString>

namespace vekora {

class Screens {
public:
    virtual ~Screens() = default;
    // Shows the main screen and runs it until it has closed. False when the
    // program must end at once (another instance runs).
    virtual bool showMain() = 0;
    // Shows the settings screen modally; it writes NextScreen.
    virtual void showMenu() = 0;
    virtual bool shutdownOnExit() = 0;
    // Flushes saved files to disk, then asks for the power-off.
    virtual void powerOff() = 0;
};

// Returns the exit status.
int runScreenLoop(const CommandLine& cl, QString& NextScreen, Screens& screens);

}  // namespace vekora
