// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/BoardGeometry.h"

#include <algorithm>
#include <cmath>

namespace vekora {

// Lays out the main screen in twips for a client area of W by H. The status row sits at fixed
// positions and the text line scales with H. The 60 panels share the area below the text line in a
// 10 by 6 grid, with a font size chosen from each caption's length. pictureNumber finds captions
// "s1".."s5" and "k1".."k5"; each such panel gets an inset picture rectangle and a small 12 pt
// code. For example, with W=10000 and H=6000, the board top T=1332 and the board height B=4668.
// Each panel is then 960 by 738: a one-character caption gets 35 pt and a three-character caption
// gets 15 pt.
int pictureNumber(const QString& caption, QChar kind) {
    if (caption.size() != 2 || caption[0] != kind) return 0;
    // Subtracting '0' maps the digits '1'..'5' to 1..5; any other character falls outside 1..5 and
    // gives 0.
    const int n = caption[1].unicode() - u'0';
    return n >= 1 && n <= 5 ? n : 0;
}

BoardGeometry computeBoardGeometry(double W, double H, const PanelCaptions& captions) {
    BoardGeometry g;
    g.text1 = {10, 250, W - 30, H / 5.546};
    g.text1FontPt = g.text1.height / 54.166;
    g.command1 = {10, 10, 500, 250};
    g.label1 = {510, 10, 1000, 250};
    const double l3left = g.label1.right() + 20;
    g.label3 = {l3left, 10, W - l3left - 20, 250};

    // T is where the panel grid starts (the bottom of the text line) and B is the height left
    // below it. Both are rounded so every row and column is computed from whole twips.
    const double T = std::round(g.text1.top + g.text1.height);
    const double B = std::round(H - T);
    const double Wr = std::round(W);
    for (int c = 0; c < kPanelColumns; ++c) {
        for (int r = 0; r < kPanelRows; ++r) {
            const int i = panelAt(c, r);
            PanelGeometry& p = g.panels[static_cast<size_t>(i)];
            p.rect = {c * Wr / kPanelColumns + 20, T + r * B / kPanelRows + 20, Wr / kPanelColumns - 40,
                      B / kPanelRows - 40};
            const qsizetype len = captions[static_cast<size_t>(i)].size();
            // A one-character caption sizes its font from the panel's shorter side. An empty
            // caption keeps 9 pt. A longer caption divides the width by its length, so longer
            // captions get smaller type.
            if (len == 1)
                p.fontPt = static_cast<int>(std::min(p.rect.width, p.rect.height) / 20.77);
            else if (len == 0)
                p.fontPt = 9;
            else
                p.fontPt = static_cast<int>(p.rect.width / 20.77 / static_cast<double>(len));
        }
    }
    for (int i = 0; i < kPanelCount; ++i) {
        const QString& cap = captions[static_cast<size_t>(i)];
        const int s = pictureNumber(cap, u's');
        const int k = pictureNumber(cap, u'k');
        // A caption that is neither an s code nor a k code has no picture.
        if (!s && !k) continue;
        PanelGeometry& p = g.panels[static_cast<size_t>(i)];
        // The picture is inset 200 twips left and right and 250 at the top, so the small code
        // above it stays visible.
        const TwipRect pic{p.rect.left + 200, p.rect.top + 250, p.rect.width - 400, p.rect.height - 400};
        if (s) {
            g.image1[static_cast<size_t>(s - 1)] = pic;
            g.image1Panel[static_cast<size_t>(s - 1)] = i;
        } else {
            g.image2[static_cast<size_t>(k - 1)] = pic;
            g.image2Panel[static_cast<size_t>(k - 1)] = i;
        }
    }
    // Only the panel that carries a picture shows its code small above it.
    for (int n = 0; n < 5; ++n) {
        if (g.image1Panel[static_cast<size_t>(n)] >= 0) g.panels[static_cast<size_t>(g.image1Panel[static_cast<size_t>(n)])].fontPt = 12;
        if (g.image2Panel[static_cast<size_t>(n)] >= 0) g.panels[static_cast<size_t>(g.image2Panel[static_cast<size_t>(n)])].fontPt = 12;
    }
    return g;
}

}  // namespace vekora
