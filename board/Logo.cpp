// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Logo.h"

namespace vekora {

// Builds the six logo rows from an ASCII picture and plays them one frame at a time. Each frame
// shades the 10 by 6 panels from the first ten cells of each row, then shifts every row left by
// one cell.
LogoRowsT initialLogoRows() {
    // Ten empty columns first, so the picture enters from the right: a speech
    // bubble and a heart.
    static const char* const art[6] = {
        "..........+#########+...++#+.+#++..",
        "..........#.........#..+#####+####.",
        "..........#.#.#.#.#.#..#########+..",
        "..........#.........#...+######+...",
        "..........+##+#######.....+###+....",
        "............#+...............+.....",
    };
    LogoRowsT rows;
    for (int r = 0; r < 6; ++r) {
        QString s;
        // '#' becomes the full square, '+' the half square and anything else the full-width space.
        for (const char* p = art[r]; *p; ++p) s += *p == '#' ? u'■' : *p == '+' ? u'□' : u'　';
        rows[static_cast<size_t>(r)] = s;
    }
    return rows;
}

bool logoFrame(LogoRowsT& rows, std::array<LogoShade, kPanelCount>& shades) {
    for (int r = 0; r < kPanelRows; ++r) {
        QString& row = rows[static_cast<size_t>(r)];
        if (row.isEmpty()) return false;
        for (int c = 0; c < kPanelColumns; ++c) {
            // A row shorter than ten cells leaves the remaining columns Normal.
            const QChar ch = c < row.size() ? row[c] : QChar();
            shades[static_cast<size_t>(panelAt(c, r))] = ch == u'■' ? LogoShade::Full : ch == u'□' ? LogoShade::Half : LogoShade::Normal;
        }
        row.remove(0, 1);
    }
    return true;
}

}  // namespace vekora
