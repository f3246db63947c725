// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The opening logo: six rows of 35 cells ("■" full, "□" half, "　" empty) that
// scroll across the board one column a frame.
#include "board/Layout.h"

#include <QString>
#include <array>

namespace vekora {

using LogoRowsT = std::array<QString, kPanelRows>;

LogoRowsT initialLogoRows();

enum class LogoShade { Normal, Half, Full };

// One frame: the shade of each panel (6c + r), taken from the first ten cells
// of each row; then every row loses its first cell. Returns false, changing
// nothing, when a row is already empty (the opening is over).
bool logoFrame(LogoRowsT& rows, std::array<LogoShade, kPanelCount>& shades);

}  // namespace vekora
