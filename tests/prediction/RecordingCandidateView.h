// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records what the chooser tells its window.
#include "prediction/CandidateWindow.h"

#include <array>

namespace vekora::test {

// Keeps the last value each CandidateView call set, in public fields a test reads after driving
// the chooser. Nothing is drawn.
class RecordingCandidateView : public CandidateView {
public:
    Rgb windowColor{};
    TwipRect window;
    double fontPoints = 0;
    // Indexed by row. A row outside 0 to kRows-1 makes the setters' at() throw std::out_of_range
    // instead of writing past the array.
    std::array<TwipRect, kRows> rowRect{};
    std::array<QString, kRows> rowText;
    std::array<Rgb, kRows> rowBack{};
    std::array<Rgb, kRows> rowFore{};
    bool visible = false;
    // Counts every showWindow call, and hideWindow leaves it alone. It tells how often the window
    // was shown, not whether it is shown now.
    int shows = 0;

    void setWindowColor(const Rgb& c) override { windowColor = c; }
    void setWindowGeometry(const TwipRect& r) override { window = r; }
    void setRowFont(double p) override { fontPoints = p; }
    void setRowGeometry(int row, const TwipRect& r) override { rowRect.at(static_cast<size_t>(row)) = r; }
    void setRowText(int row, const QString& t) override { rowText.at(static_cast<size_t>(row)) = t; }
    void setRowColors(int row, const Rgb& b, const Rgb& f) override {
        rowBack.at(static_cast<size_t>(row)) = b;
        rowFore.at(static_cast<size_t>(row)) = f;
    }
    void showWindow() override {
        visible = true;
        ++shows;
    }
    void hideWindow() override { visible = false; }
};

}  // namespace vekora::test
