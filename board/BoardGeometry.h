// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where every control of the main screen goes, in twips, for a client area of
// W by H: the text line, the status row, the 60 panels and their pictures.
#include "board/Layout.h"
#include "core/Twips.h"

#include <array>
#include <optional>

namespace vekora {

struct PanelGeometry {
    TwipRect rect;
    int fontPt = 9;
};

struct BoardGeometry {
    TwipRect text1;
    double text1FontPt = 0;
    TwipRect command1, label1, label3;
    std::array<PanelGeometry, kPanelCount> panels;
    // Pictures of "s1".."s5" (index 0..4) and "k1".."k5"; empty when hidden.
    std::array<std::optional<TwipRect>, 5> image1, image2;
    // The panel each picture sits on (the later one when a code appears twice).
    std::array<int, 5> image1Panel{-1, -1, -1, -1, -1}, image2Panel{-1, -1, -1, -1, -1};
};

// Normal (not maximized) size of the main window.
inline constexpr double kMainWindowNormalWidth = 7725;
inline constexpr double kMainWindowNormalHeight = 6675;

BoardGeometry computeBoardGeometry(double clientWidth, double clientHeight, const PanelCaptions& captions);

// The picture code of a caption: 1..5 for "s1".."s5" or "k1".."k5", else 0.
int pictureNumber(const QString& caption, QChar kind);

}  // namespace vekora
