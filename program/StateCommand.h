// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command words BACKUP and RESTORE: the user's state into an archive or back
// from one, without starting the board.
#include "core/AppPaths.h"
#include "core/CommandLine.h"

namespace vekora {

// Whether the command line asks for a backup or a restore.
bool isStateCommand(const CommandLine& cl);

// Does it and returns the exit status: 0 done, 1 failed (nothing restored), 2 the
// words were not usable. One line on standard output on success, on standard
// error otherwise.
int runStateCommand(const CommandLine& cl, const AppPaths& paths);

}  // namespace vekora
