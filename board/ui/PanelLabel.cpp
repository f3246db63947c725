#include "board/ui/PanelLabel.h"

#include <QPainter>
#include <QPaintEvent>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace vekora {

PanelLabel::PanelLabel(QWidget* parent) : QLabel(parent) {}

PanelLabel::Key PanelLabel::key() const {
    return {text(), font(), size(), alignment(), palette().color(foregroundRole()), devicePixelRatioF(), isEnabled()};
}

bool PanelLabel::cacheable() const {
    // Plain text only, painted straight onto the background it fills itself.
    return autoFillBackground() && frameShape() == QFrame::NoFrame && margin() == 0 && indent() <= 0 &&
           !wordWrap() && textFormat() != Qt::RichText && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(text())) &&
           pixmap().isNull() && !text().isEmpty() && !size().isEmpty() &&
           // Whole device pixels per pixel: the kept pixels fall on the same grid.
           devicePixelRatioF() == qreal(int(devicePixelRatioF()));
}

PanelLabel::Drawn PanelLabel::draw(const QColor& background) const {
    Drawn d;
    d.background = background;
    const Qt::LayoutDirection dir = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    const int flags = int(QStyle::visualAlignment(dir, alignment())) |
                      (dir == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    // The caption's box with room for ink beyond its advances (accents, italics), in the panel.
    const QFontMetrics fm(font());
    const int room = std::max(4, fm.height() / 2);
    const QRect box = style()->itemTextRect(fm, contentsRect(), flags, isEnabled(), text())
                          .adjusted(-room, -room, room, room) &
                      rect();
    if (box.isEmpty()) return d;
    const int dpr = int(devicePixelRatioF());
    // On an opaque background the pixels are opaque: without an alpha channel they
    // are copied onto the window as they are, not blended pixel by pixel.
    d.pixels = QImage(box.size() * dpr,
                      background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    d.pixels.setDevicePixelRatio(dpr);
    d.pixels.fill(background);
    {
        // As QLabel paints plain text.
        QPainter p(&d.pixels);
        p.translate(-box.topLeft());
        p.setFont(font());
        QStyleOption opt;
        opt.initFrom(this);
        style()->drawItemText(&p, contentsRect(), flags, opt.palette, isEnabled(), text(), foregroundRole());
    }
    d.target = QRectF(box);
    return d;
}

void PanelLabel::paintEvent(QPaintEvent* e) {
    if (!cacheable()) {
        QLabel::paintEvent(e);
        return;
    }
    if (const Key k = key(); !(k == key_)) {
        key_ = k;
        drawn_ = {};
    }
    // Qt has filled the background with this colour before the paint event.
    const QColor background = palette().color(backgroundRole());
    Drawn* hit = nullptr;
    for (Drawn& d : drawn_)
        if (d.background.isValid() && d.background == background) hit = &d;
    if (!hit) {
        hit = &drawn_[next_];
        next_ = (next_ + 1) % drawn_.size();
        *hit = draw(background);
        ++renders_;
    }
    if (hit->pixels.isNull()) return;
    QPainter p(this);
    p.drawImage(hit->target, hit->pixels);
}

}  // namespace vekora
