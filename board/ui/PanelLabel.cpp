// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/PanelLabel.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace vekora {

PanelLabel::PanelLabel(QWidget* parent, PanelCanvas* canvas) : QLabel(parent), canvas_(canvas) {
    // It fills its whole rectangle itself: nothing beneath needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A caption is shown as it is written.
    setTextFormat(Qt::PlainText);
}

PanelLabel::~PanelLabel() {
    if (surface_) {
        if (window()->internalWinId() == surfaceParent_) canvas_->destroySurface(surface_);
        else canvas_->forgetSurface(surface_);
    }
    for (Drawn& d : drawn_) forget(d);
}

void PanelLabel::forget(Drawn& d) {
    if (canvas_) canvas_->release(d.kept);
    d = {};
}

void PanelLabel::setColours(const QColor& background, const QColor& ink) {
    if (QColor(background.rgb()) == background_ && ink == ink_) return;
    // Opaque: the panel paints over whatever was beneath it.
    background_ = QColor(background.rgb());
    ink_ = ink;
    // The server shows the change at once; nothing of Qt's needs repainting.
    if (canvas_) showOnServer();
    else update();
}

void PanelLabel::showOnServer() {
    if (!isVisible()) return;
    const WId parent = window()->internalWinId();
    if (!parent) return;
    if (parent != surfaceParent_) {
        if (surface_) canvas_->forgetSurface(surface_);
        surface_ = canvas_->createSurface(parent);
        surfaceParent_ = parent;
        placed_ = {};
        shown_.reset();
    }
    if (!surface_) return;
    if (const QRect place(mapTo(window(), QPoint(0, 0)), size()); place != placed_) {
        canvas_->place(surface_, place);
        placed_ = place;
    }
    Shown s{background_.rgb(), 0, {}};
    if (!text().isEmpty() && !size().isEmpty()) {
        const Drawn& d = current();
        s.kept = d.kept;
        s.at = d.target.toAlignedRect();
    }
    if (shown_ == s) return;
    canvas_->show(surface_, s.colour, s.kept, s.at);
    shown_ = s;
}

void PanelLabel::showEvent(QShowEvent* e) {
    QLabel::showEvent(e);
    if (canvas_) showOnServer();
}

void PanelLabel::hideEvent(QHideEvent* e) {
    QLabel::hideEvent(e);
    if (!canvas_ || !surface_ || !shown_) return;
    canvas_->hide(surface_);
    shown_.reset();
}

// Placed again when next painted: the board sets a panel's place, caption and
// font one after another, and its caption is drawn once, for all of them.
void PanelLabel::moveEvent(QMoveEvent* e) {
    QLabel::moveEvent(e);
    if (canvas_) update();
}

void PanelLabel::resizeEvent(QResizeEvent* e) {
    QLabel::resizeEvent(e);
    if (canvas_) update();
}

PanelLabel::Key PanelLabel::key() const {
    return {text(), font(), size(), alignment(), ink_, devicePixelRatioF(), isEnabled()};
}

void PanelLabel::paintCaption(QPainter& p) const {
    // As QLabel paints plain text, in the panel's ink.
    p.setFont(font());
    QStyleOption opt;
    opt.initFrom(this);
    opt.palette.setColor(foregroundRole(), ink_);
    style()->drawItemText(&p, contentsRect(), captionFlags(), opt.palette, isEnabled(), text(), foregroundRole());
}

int PanelLabel::captionFlags() const {
    const Qt::LayoutDirection dir = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    return int(QStyle::visualAlignment(dir, alignment())) |
           (dir == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
}

PanelLabel::Drawn PanelLabel::draw(const QColor& background) const {
    Drawn d;
    d.background = background;
    // The caption's box with room for ink beyond its advances (accents, italics), in the panel.
    const QFontMetrics fm(font());
    const int room = std::max(4, fm.height() / 2);
    const QRect box = style()->itemTextRect(fm, contentsRect(), captionFlags(), isEnabled(), text())
                          .adjusted(-room, -room, room, room) &
                      rect();
    if (box.isEmpty()) return d;
    const int dpr = int(devicePixelRatioF());
    // Opaque pixels without an alpha channel: copied onto the window as they are,
    // not blended pixel by pixel.
    d.pixels = QImage(box.size() * dpr, QImage::Format_RGB32);
    d.pixels.setDevicePixelRatio(dpr);
    d.pixels.fill(background);
    const QRgb backgroundPixel = *reinterpret_cast<const QRgb*>(d.pixels.constScanLine(0));
    {
        QPainter p(&d.pixels);
        p.translate(-box.topLeft());
        paintCaption(p);
    }
    // Only the ink is kept: around it the box holds the background the panel
    // fills anyway, and a scan step that repaints every panel then copies a
    // glyph's worth of pixels for each, not a whole panel's.
    const QRect ink = inkBounds(d.pixels, backgroundPixel, dpr);
    if (ink.isEmpty()) {
        d.pixels = QImage();
        return d;
    }
    d.pixels = d.pixels.copy(ink);
    d.pixels.setDevicePixelRatio(dpr);
    d.target = QRectF(box.x() + ink.x() / dpr, box.y() + ink.y() / dpr, ink.width() / dpr, ink.height() / dpr);
    return d;
}

QRect PanelLabel::inkBounds(const QImage& image, QRgb background, int dpr) {
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width() && line[x] == background) ++x;
        if (x == image.width()) continue;
        int last = image.width() - 1;
        while (line[last] == background) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, last);
    }
    if (bottom < 0) return {};
    // Whole logical pixels, so the kept pixels land on the same device pixels.
    const auto down = [dpr](int v) { return v - v % dpr; };
    const auto pastUp = [dpr](int v) { return (v + dpr) - (v + dpr) % dpr; };  // one past v, rounded up
    return QRect(QPoint(down(left), down(top)), QPoint(pastUp(right) - 1, pastUp(bottom) - 1)) & image.rect();
}

const PanelLabel::Drawn& PanelLabel::current() {
    if (const Key k = key(); !(k == key_)) {
        key_ = k;
        for (Drawn& d : drawn_) forget(d);
    }
    for (const Drawn& d : drawn_)
        if (d.background.isValid() && d.background == background_) return d;
    Drawn& d = drawn_[next_];
    next_ = (next_ + 1) % drawn_.size();
    forget(d);
    d = draw(background_);
    ++renders_;
    if (canvas_ && !d.target.isEmpty()) {
        d.kept = canvas_->keep(d.pixels);
        d.pixels = QImage();
    }
    return d;
}

void PanelLabel::paintEvent(QPaintEvent* e) {
    if (canvas_) {
        // Beneath the surface: the caption, font or alignment may have changed.
        showOnServer();
        return;
    }
    QPainter p(this);
    if (text().isEmpty() || size().isEmpty()) {
        p.fillRect(e->rect(), background_);
        return;
    }
    if (devicePixelRatioF() != qreal(int(devicePixelRatioF()))) {
        // Kept pixels would not fall on the same device pixels: drawn each time.
        p.fillRect(e->rect(), background_);
        paintCaption(p);
        return;
    }
    const Drawn& d = current();
    if (d.target.isEmpty()) {
        p.fillRect(e->rect(), background_);
        return;
    }
    // The kept pixels are opaque: the background is filled only around them, so
    // no pixel of the panel is written twice.
    for (const QRect& r : QRegion(e->rect()) - QRegion(d.target.toAlignedRect())) p.fillRect(r, background_);
    p.drawImage(d.target, d.pixels);
}

}  // namespace vekora
