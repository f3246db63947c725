// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Layout.h"

#include "core/ShiftJis.h"

#include <QStringList>

namespace vekora {

// Turns a layout string into 60 panel captions, either as two-byte cells of its Shift-JIS form or
// as comma-separated items; extra input is dropped.
PanelCaptions layoutCells(const QString& layout) {
    PanelCaptions cells;
    const QByteArray bytes = toShiftJis(layout).bytes;
    for (int i = 0; i < kPanelCount; ++i) {
        // Panel 3 takes bytes 6 and 7.
        const qsizetype at = static_cast<qsizetype>(i) * 2;
        if (at >= bytes.size()) break;
        cells[static_cast<size_t>(i)] = fromShiftJis(bytes.mid(at, 2));
    }
    return cells;
}

PanelCaptions commaLayoutItems(const QString& layout) {
    PanelCaptions items;
    const QStringList parts = layout.split(u',');
    for (int i = 0; i < kPanelCount && i < parts.size(); ++i) items[static_cast<size_t>(i)] = parts[i];
    return items;
}

}  // namespace vekora
