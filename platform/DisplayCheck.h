// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether the board can reach its X display before anything is started. Without
// one, Qt ends the program with an abort, which a supervisor would take for a crash.
#include <QString>
#include <optional>

namespace vekora {

// Why no window can be opened (for standard error), or nothing. Only the X11
// platform is checked: another QT_QPA_PLATFORM (offscreen in tests) passes.
std::optional<QString> displayProblem();

}  // namespace vekora
