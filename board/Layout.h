// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Layout strings: what the 60 panels show, column-major (panel i is in column
// i / 6, row i % 6).
#include <QString>
#include <array>

namespace vekora {

inline constexpr int kPanelRows = 6;      // panels in a column
inline constexpr int kPanelColumns = 10;  // columns on the board
inline constexpr int kPanelCount = kPanelRows * kPanelColumns;
// The panel in this column and row.
constexpr int panelAt(int column, int row) { return kPanelRows * column + row; }
constexpr int columnOf(int panel) { return panel / kPanelRows; }
constexpr int rowOf(int panel) { return panel % kPanelRows; }
using PanelCaptions = std::array<QString, kPanelCount>;

// Cuts the Shift-JIS form of a layout string into two-byte cells. Cells missing
// at the end are empty; bytes after the 120th are ignored.
PanelCaptions layoutCells(const QString& layout);
// The items of a comma layout ("Ent,s1,...,"), each followed by a comma.
PanelCaptions commaLayoutItems(const QString& layout);

}  // namespace vekora
