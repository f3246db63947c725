#pragma once
// Layout strings: what the 60 panels show, column-major (panel i is in column
// i / 6, row i % 6).
#include <QString>
#include <array>

namespace vekora {

inline constexpr int kPanelCount = 60;
using PanelCaptions = std::array<QString, kPanelCount>;

// Cuts the Shift-JIS form of a layout string into two-byte cells. Cells missing
// at the end are empty; bytes after the 120th are ignored.
PanelCaptions layoutCells(const QString& layout);
// The items of a comma layout ("Ent,s1,...,"), each followed by a comma.
PanelCaptions commaLayoutItems(const QString& layout);

}  // namespace vekora
