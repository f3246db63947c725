// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window geometry is kept in twips (1/1440 inch), as the layout rules are
// written; the one conversion to screen pixels lives here.
#include <algorithm>
#include <cmath>

namespace vekora {

// 96 logical dots per inch: 15 twips a pixel.
inline constexpr double kTwipsPerPixel = 15.0;

inline int twipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
inline int pixelsToTwips(double px) { return static_cast<int>(std::lround(px * kTwipsPerPixel)); }
// Font sizes are given in points (20 twips each); fonts are set in pixels so
// text and geometry scale together.
inline int pointsToPixels(double pt) { return std::max(1, static_cast<int>(std::lround(pt * 20.0 / kTwipsPerPixel))); }

struct TwipRect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const TwipRect&) const = default;
};

// Rectangles meet unless one lies wholly to one side of the other; touching edges meet.
inline bool rectsMeet(const TwipRect& a, const TwipRect& b) {
    return !(a.right() < b.left || b.right() < a.left || a.bottom() < b.top || b.bottom() < a.top);
}

// What the remote-control and candidate windows need to place themselves next
// to the panel under the board cursor (all in twips on the screen).
struct BoardPlacement {
    TwipRect mainWindow;       // the main window's outer rectangle
    double clientWidth = 0;    // its inner (client) size
    double clientHeight = 0;
    TwipRect panel;            // the panel under the cursor, relative to the main window
    double boardTop = 0;       // the top of the panels, relative to the main window: the
                               // settings button and the text line lie above it
};

}  // namespace vekora
