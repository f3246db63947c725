// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main screen's logic needs from its window. Geometry in twips.
#include "board/BoardGeometry.h"
#include "core/Settings.h"

#include <QString>
#include <QSizeF>

namespace vekora {

class MainScreenView {
public:
    virtual ~MainScreenView() = default;
    // Maximized (full screen, borderless) or the normal size.
    virtual void setMaximized(bool maximized) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual bool isWindowVisible() const = 0;
    // Puts the shown window on the screen now, painted, before slow work: waits
    // (a moment at most) for the display to show it. Input that arrives meanwhile
    // waits its turn; nothing the board reacts to runs here.
    virtual void paintNow() = 0;
    // Client area size in twips, valid after a show.
    virtual QSizeF clientSizeTwips() const = 0;
    virtual TwipRect windowRectTwips() const = 0;

    virtual void setBackground(const Rgb& c) = 0;
    virtual void setTextLineGeometry(const TwipRect& r, double fontPt) = 0;
    // Sets the text line and puts the caret after its last character.
    virtual void setTextLine(const QString& text) = 0;
    virtual void setStatusRowGeometry(const TwipRect& command1, const TwipRect& label1, const TwipRect& label3,
                                      const Rgb& label3Back, const Rgb& label3Text) = 0;
    virtual void setPanel(int i, const TwipRect& r, const QString& caption, int fontPt, const Rgb& back,
                          const Rgb& text) = 0;
    virtual void setPanelColor(int i, const Rgb& back) = 0;
    // kind 's' or 'k', n 1..5; no rectangle hides the picture.
    virtual void setPicture(QChar kind, int n, const std::optional<TwipRect>& r) = 0;
    // A notice over the board while scanning is paused after its passes without a press.
    virtual void showScanPaused(bool paused) = 0;
    // The off-screen text box used by the input-method probe.
    virtual void parkText2() = 0;
};

}  // namespace vekora
