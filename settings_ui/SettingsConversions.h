// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conversions between settings fields and the text the settings screen shows:
// decimal text, the lenient numeric reading of typed text, rounding to a 32-bit
// integer, and the six-line user layout text with its byte-offset parse.
#include <QString>

namespace vekora {

// Decimal text: plain decimal notation, no grouping, at most 15 significant
// digits, no trailing zeros ("0", "0.5", "1000"). Independent of the locale.
QString decimalText(double v);

// Reads the longest leading number of `text`. Blanks, tabs and line feeds
// anywhere are ignored. Accepted: an optional sign, digits, an optional "." and
// digits, an optional exponent (E or D); or "&H" and hexadecimal digits; or "&O"
// and octal digits. Full-width digits, "＋", "－" and "．" count as their ASCII
// forms. Anything else stops the reading; no number reads as 0, and so does a
// number too large for a double.
double numericReading(const QString& text);

// Nearest integer, halves to the even neighbour (2.5 → 2, 3.5 → 4). Values
// beyond the 32-bit range are clamped to it rather than failing.
int roundToLong(double v);

// numericReading followed by roundToLong.
inline int readLong(const QString& text) { return roundToLong(numericReading(text)); }

// The layout string as six lines (one per board row, ten two-byte cells each,
// every line ending in CR LF). Works on the string's Shift-JIS bytes.
QString userLayoutToText(const QString& layout);

// The layout string back from such text, by byte offsets alone: cell (column c,
// row r) is the two bytes at r·22 + c·2 of the text's Shift-JIS form. A line
// that is not exactly 20 bytes shifts every later cell. The result keeps the
// byte length of those cells (see layoutForFile).
QString userLayoutFromText(const QString& text);

}  // namespace vekora
