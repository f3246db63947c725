// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The composition root of vekora: it owns every part, wires them together and
// runs the loop over screens.
#include <QString>
#include <QStringList>

namespace vekora {

// Runs the program with its command-line arguments (without the program name);
// returns the process exit status. heartbeatFd: where the main thread reports
// to the supervisor's watchdog, or -1.
int runVekora(const QStringList& arguments, int heartbeatFd = -1);

}  // namespace vekora
