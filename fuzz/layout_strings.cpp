// SPDX-License-Identifier: GPL-3.0-or-later
// Layout strings from the settings file: any text cuts into at most 60 cells of
// at most two bytes each, and a layout of 60 two-byte characters gives them back.
#include "board/Layout.h"
#include "core/ShiftJis.h"
#include "fuzz/FuzzCheck.h"

#include <QStringList>

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString layout = fromShiftJis(fuzz::bytesOf(data, size));
    const PanelCaptions cells = layoutCells(layout);
    // A cell is two bytes: one or two characters (a cell cut through a character shows U+FFFD).
    for (const QString& c : cells) fuzz::expect(c.size() <= 2, "a cell holds at most two characters");
    const QByteArray sjis = toShiftJis(layout).bytes;
    if (sjis.size() >= 120 && !toShiftJis(layout).lossy) {
        QString joined;
        for (const QString& c : cells) joined += c;
        fuzz::expect(toShiftJis(joined).bytes == sjis.left(120) || joined.contains(QChar(0xFFFD)),
                     "the cells are the layout's first 120 bytes");
    }

    const PanelCaptions items = commaLayoutItems(layout);
    const QStringList parts = layout.split(u',');
    for (int i = 0; i < kPanelCount; ++i)
        fuzz::expect(items[static_cast<size_t>(i)] == (i < parts.size() ? parts[i] : QString()), "items are the comma parts");
    return 0;
}
