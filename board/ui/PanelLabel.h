// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel of the board: a QLabel that paints its own two colours and keeps its
// caption drawn. A scanning board recolours every panel at each step, so the
// colours are the panel's own fields, not its palette: a palette change costs a
// palette resolution and a label update for each panel. And the board's
// captions are large, and Qt draws glyphs that large from their outlines on
// every paint, so each panel keeps the pixels of its caption's ink for every
// background it has shown (the scan uses two or three) and paints them again.
// Given a canvas, the display server shows the panel (see PanelCanvas): the
// panel keeps its surface where the label is, in its colours and caption.
#include "platform/PanelCanvas.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QRectF>
#include <array>
#include <cstdint>
#include <optional>

class QPainter;

namespace vekora {

class PanelLabel final : public QLabel {
public:
    // With no canvas, the panel is painted by Qt like any other widget.
    explicit PanelLabel(QWidget* parent, PanelCanvas* canvas = nullptr);
    ~PanelLabel() override;
    PanelLabel(const PanelLabel&) = delete;
    PanelLabel& operator=(const PanelLabel&) = delete;

    // The panel's background (made opaque) and caption colours; repaints when
    // they change.
    void setColours(const QColor& background, const QColor& ink);
    QColor background() const { return background_; }
    QColor ink() const { return ink_; }

    // How many times a caption was drawn from the font (tests).
    int captionRenders() const { return renders_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Drawn {
        QColor background;
        QImage pixels;  // the caption's ink on that background (dropped once kept on a canvas)
        QRectF target;  // where they go, in the label's coordinates; empty: no ink in the panel
        std::uint32_t kept = 0;  // the pixels on the canvas
    };
    // The caption's pixels on the current background, drawn when not yet kept.
    const Drawn& current();
    void forget(Drawn& d);
    // Brings the panel's surface up to date: where it is, its colour, its caption.
    void showOnServer();
    // The caption on `background` as QLabel itself draws it, cut to its ink.
    Drawn draw(const QColor& background) const;
    // The smallest box of whole logical pixels holding every pixel of `image` that
    // is not `background`; empty when there is none.
    static QRect inkBounds(const QImage& image, QRgb background, int dpr);
    // What the drawn pixels depend on besides the background.
    struct Key {
        QString text;
        QFont font;
        QSize size;
        Qt::Alignment alignment;
        QColor ink;
        qreal dpr = 0;
        bool enabled = true;
        bool operator==(const Key&) const = default;
    };
    Key key() const;
    void paintCaption(QPainter& p) const;
    int captionFlags() const;

    PanelCanvas* canvas_;
    std::uint32_t surface_ = 0;
    WId surfaceParent_ = 0;  // the window it was made in; another means that one is gone
    QRect placed_;
    struct Shown {
        QRgb colour = 0;
        std::uint32_t kept = 0;
        QRect at;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;
    QColor background_ = Qt::white;
    QColor ink_ = Qt::black;
    Key key_;
    std::array<Drawn, 3> drawn_{};
    std::size_t next_ = 0;  // the entry replaced when a fourth background comes
    int renders_ = 0;
};

}  // namespace vekora
