// SPDX-License-Identifier: GPL-3.0-or-later
// The settings screen's reading of typed numbers and its user-layout text.
#include "core/ShiftJis.h"
#include "fuzz/FuzzCheck.h"
#include "settings_ui/SettingsConversions.h"

#include <cmath>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Typed text: any reading is a finite number, and rounding stays in 32 bits.
    const QString typed = fuzz::utf16Of(data, size);
    const double v = numericReading(typed);
    fuzz::expect(std::isfinite(v), "a reading is a finite number");
    const int n = readLong(typed);
    fuzz::expect(n == roundToLong(v), "readLong is reading and rounding");
    // Shown numbers read back as themselves.
    fuzz::expect(readLong(decimalText(n)) == n, "an integer shown reads back unchanged");
    const QString shown = decimalText(v);
    fuzz::expect(std::fabs(numericReading(shown) - v) <= std::fabs(v) * 1e-14, "a number shown reads back");

    // The six-line text of the user layout: any text converts back to a layout,
    // and a layout of 60 two-byte characters survives the round trip.
    const QString text = fromShiftJis(fuzz::bytesOf(data, size));
    const QString fromText = userLayoutFromText(text);
    fuzz::expect(toShiftJis(fromText).bytes.size() <= 120 + 60, "a layout from text stays small");
    FuzzedDataProvider in(data, size);
    static const QString cells = QStringLiteral("あいうえおかきくけこ♪確空戻終　漢字語ー↑↓←→ＡＢ０１");
    QString layout;
    for (int i = 0; i < 60; ++i) layout += cells[in.ConsumeIntegralInRange<qsizetype>(0, cells.size() - 1)];
    fuzz::expect(userLayoutFromText(userLayoutToText(layout)) == layout, "the user layout survives its text form");
    return 0;
}
