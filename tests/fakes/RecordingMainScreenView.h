// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main-screen window that records what the logic did to it.
#include "board/MainScreenView.h"

#include <QStringList>
#include <array>

namespace vekora::test {

// Each setter keeps the latest value in a public field for assertions; showing, hiding, painting
// and maximizing are also appended to calls in order.
class RecordingMainScreenView : public MainScreenView {
public:
    QStringList calls;  // show/hide/maximize in order
    bool maximized = true;
    bool visible = false;
    QSizeF normalClient{kMainWindowNormalWidth, kMainWindowNormalHeight};
    // clientSizeTwips reports this size while maximized is true, which it is from the start, so a
    // fresh view reports it until setMaximized(false): 1280 by 1024, times 15.
    QSizeF maximizedClient{1280 * 15.0, 1024 * 15.0};
    Rgb background{};
    TwipRect text1;
    double text1Font = 0;
    QString textLine;
    QStringList textLineHistory;
    std::array<QString, 60> captions;
    std::array<TwipRect, 60> rects;
    std::array<int, 60> fonts{};
    std::array<Rgb, 60> colors{};
    std::array<std::optional<TwipRect>, 5> sPictures, kPictures;
    int text2Parked = 0;
    bool scanPaused = false;

    void setMaximized(bool m) override {
        maximized = m;
        calls << (m ? "maximized" : "normal");
    }
    void showWindow() override {
        visible = true;
        calls << "show";
    }
    // Logs "paint hidden" when called before showWindow or after hideWindow, so a test can catch a
    // paint of a window that is not shown.
    void paintNow() override { calls << (visible ? "paint" : "paint hidden"); }
    void hideWindow() override {
        visible = false;
        calls << "hide";
    }
    bool isWindowVisible() const override { return visible; }
    QSizeF clientSizeTwips() const override { return maximized ? maximizedClient : normalClient; }
    // The window rect starts at the origin and equals the client size, so no frame is added around
    // the client area.
    TwipRect windowRectTwips() const override {
        const QSizeF c = clientSizeTwips();
        return {0, 0, c.width(), c.height()};
    }
    void setBackground(const Rgb& c) override { background = c; }
    void setTextLineGeometry(const TwipRect& r, double pt) override {
        text1 = r;
        text1Font = pt;
    }
    void setTextLine(const QString& t) override {
        textLine = t;
        // textLineHistory keeps every text in order, while textLine keeps only the latest.
        textLineHistory << t;
    }
    void setStatusRowGeometry(const TwipRect&, const TwipRect&, const TwipRect&, const Rgb&, const Rgb&) override {}
    // The panel index i must lie from 0 to 59, the size of the four arrays; the last colour is
    // ignored.
    void setPanel(int i, const TwipRect& r, const QString& caption, int fontPt, const Rgb& back, const Rgb&) override {
        captions[static_cast<size_t>(i)] = caption;
        rects[static_cast<size_t>(i)] = r;
        fonts[static_cast<size_t>(i)] = fontPt;
        colors[static_cast<size_t>(i)] = back;
    }
    void setPanelColor(int i, const Rgb& back) override { colors[static_cast<size_t>(i)] = back; }
    void setPicture(QChar kind, int n, const std::optional<TwipRect>& r) override {
        (kind == u's' ? sPictures : kPictures)[static_cast<size_t>(n - 1)] = r;
    }
    // Only counts calls; nothing else is changed.
    void parkText2() override { ++text2Parked; }
    void showScanPaused(bool p) override { scanPaused = p; }
};

}  // namespace vekora::test
