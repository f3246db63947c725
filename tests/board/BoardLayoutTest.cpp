// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/BoardGeometry.h"
#include "board/Layout.h"
#include "board/Logo.h"
#include "core/Settings.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace vekora;

TEST(Layout, StandardLayoutIsColumnMajor) {
    const PanelCaptions c = layoutCells(StandardLayoutText);
    EXPECT_EQ(c[0], "♪");
    EXPECT_EQ(c[1], "s1");
    EXPECT_EQ(c[5], "s5");
    EXPECT_EQ(c[6], "確");
    EXPECT_EQ(c[7], "あ");
    EXPECT_EQ(c[24], "　");     // column 4, row 0: empty panel
    EXPECT_EQ(c[6 * 8 + 0], "や");
    EXPECT_EQ(c[6 * 8 + 1], "ゆ");
    EXPECT_EQ(c[6 * 9 + 0], "終");
    EXPECT_EQ(c[59], "ろ");
}

TEST(Layout, ShortOddAndLongStrings) {
    // 50 cells: the rest are empty.
    QString s;
    for (int i = 0; i < 50; ++i) s += u'あ';
    PanelCaptions c = layoutCells(s);
    EXPECT_EQ(c[49], "あ");
    EXPECT_EQ(c[50], "");
    EXPECT_EQ(c[59], "");
    // Single-byte pairs make one cell; an odd byte count leaves a one-byte last cell.
    c = layoutCells(QStringLiteral("k3abc"));
    EXPECT_EQ(c[0], "k3");
    EXPECT_EQ(c[1], "ab");
    EXPECT_EQ(c[2], "c");
    EXPECT_EQ(c[3], "");
    // A single byte followed by the lead byte of a kana splits the kana: no crash,
    // and the cells after it are still read.
    c = layoutCells(QStringLiteral("aあいう"));
    EXPECT_EQ(c[0].size(), 2);
    EXPECT_EQ(c[2].size(), 2);
    // Bytes after the 120th are ignored.
    QString longer;
    for (int i = 0; i < 70; ++i) longer += u'い';
    c = layoutCells(longer);
    EXPECT_EQ(c[59], "い");
}

TEST(Layout, KeyboardLayoutItems) {
    const PanelCaptions k = commaLayoutItems(KeyboardLayoutText);
    EXPECT_EQ(k[0], "Ent");
    EXPECT_EQ(k[6], "変換");
    EXPECT_EQ(k[12], "漢字");
    EXPECT_EQ(k[18], "");
    EXPECT_EQ(k[24], "←");
    EXPECT_EQ(k[42], "↓");
    EXPECT_EQ(k[54], "終");
    EXPECT_EQ(k[59], "ろ");
}

TEST(BoardGeometry, PanelsTextLineAndFontsFollowTheClientArea) {
    const double W = 19200, H = 15360;  // 1280 x 1024 pixels
    const BoardGeometry g = computeBoardGeometry(W, H, layoutCells(StandardLayoutText));
    EXPECT_DOUBLE_EQ(g.text1.top, 250);
    EXPECT_DOUBLE_EQ(g.text1.width, W - 30);
    EXPECT_NEAR(g.text1.height, H / 5.546, 1e-9);
    EXPECT_NEAR(g.text1FontPt, H / 5.546 / 54.166, 1e-9);
    const double T = std::round(250 + H / 5.546), B = std::round(H - T);
    // Column 3, row 4 (panel 22).
    const TwipRect r = g.panels[22].rect;
    EXPECT_DOUBLE_EQ(r.left, 3 * W / 10 + 20);
    EXPECT_DOUBLE_EQ(r.top, T + 4 * B / 6 + 20);
    EXPECT_DOUBLE_EQ(r.width, W / 10 - 40);
    EXPECT_DOUBLE_EQ(r.height, B / 6 - 40);
    // One character: the smaller side / 20.77.
    EXPECT_EQ(g.panels[7].fontPt, static_cast<int>(std::min(r.width, r.height) / 20.77));
    // s1..s5 carry pictures and small captions; k pictures are hidden.
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(g.image1[n].has_value());
        EXPECT_EQ(g.image1Panel[n], n + 1);
        EXPECT_DOUBLE_EQ(g.image1[n]->left, g.panels[n + 1].rect.left + 200);
        EXPECT_DOUBLE_EQ(g.image1[n]->height, g.panels[n + 1].rect.height - 400);
        EXPECT_EQ(g.panels[n + 1].fontPt, 12);
        EXPECT_FALSE(g.image2[n].has_value());
    }
    EXPECT_DOUBLE_EQ(g.label3.left, 1530);
    EXPECT_DOUBLE_EQ(g.label3.width, W - 1530 - 20);
}

TEST(BoardGeometry, FontSizesByCaptionLength) {
    const double W = 7725, H = 6675;
    const BoardGeometry k = computeBoardGeometry(W, H, commaLayoutItems(KeyboardLayoutText));
    const double w = W / 10 - 40;
    EXPECT_EQ(k.panels[18].fontPt, 9);                                   // empty caption
    EXPECT_EQ(k.panels[0].fontPt, static_cast<int>(w / 20.77 / 3));       // "Ent"
    EXPECT_EQ(k.panels[6].fontPt, static_cast<int>(w / 20.77 / 2));       // "変換"

    // "s1" twice: the picture goes to the later panel; the earlier keeps a two-character size.
    PanelCaptions c = layoutCells(StandardLayoutText);
    c[30] = QStringLiteral("s1");
    const BoardGeometry g = computeBoardGeometry(W, H, c);
    EXPECT_EQ(g.image1Panel[0], 30);
    EXPECT_EQ(g.panels[30].fontPt, 12);
    EXPECT_EQ(g.panels[1].fontPt, static_cast<int>(w / 20.77 / 2));
}

TEST(Logo, ScrollsThirtyFiveFramesThenEnds) {
    LogoRowsT rows = initialLogoRows();
    for (const QString& r : rows) ASSERT_EQ(r.size(), 35);
    std::array<LogoShade, 60> shades{};
    int frames = 0;
    bool sawFull = false, sawHalf = false;
    while (logoFrame(rows, shades)) {
        ++frames;
        for (LogoShade s : shades) {
            sawFull |= s == LogoShade::Full;
            sawHalf |= s == LogoShade::Half;
        }
        if (frames == 1) {
            // Enters from the right: the first frame is blank.
            for (LogoShade s : shades) EXPECT_EQ(s, LogoShade::Normal);
        }
    }
    EXPECT_EQ(frames, 35);
    EXPECT_TRUE(sawFull);
    EXPECT_TRUE(sawHalf);
}

TEST(Logo, FrameShowsTheFirstTenCellsOfEachRow) {
    LogoRowsT rows;
    rows.fill(QStringLiteral("■□　"));
    std::array<LogoShade, 60> shades{};
    ASSERT_TRUE(logoFrame(rows, shades));
    EXPECT_EQ(shades[0], LogoShade::Full);      // column 0
    EXPECT_EQ(shades[6], LogoShade::Half);      // column 1
    EXPECT_EQ(shades[12], LogoShade::Normal);   // column 2
    EXPECT_EQ(shades[18], LogoShade::Normal);   // beyond the string
    EXPECT_EQ(rows[0], QStringLiteral("□　"));
}
