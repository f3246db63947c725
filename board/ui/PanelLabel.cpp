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
           pixmap().isNull() && !text().isEmpty() && !size().isEmpty();
}

PanelLabel::Drawn PanelLabel::draw(const QColor& background) const {
    const qreal dpr = devicePixelRatioF();
    QImage full((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    full.setDevicePixelRatio(dpr);
    full.fill(background);
    {
        // As QLabel paints plain text.
        QPainter p(&full);
        p.setFont(font());
        QStyleOption opt;
        opt.initFrom(this);
        const Qt::LayoutDirection dir = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int flags = int(QStyle::visualAlignment(dir, alignment())) |
                          (dir == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
        style()->drawItemText(&p, contentsRect(), flags, opt.palette, isEnabled(), text(), foregroundRole());
    }
    // The box of the pixels the caption changed, in device pixels.
    QImage one(1, 1, full.format());
    one.fill(background);
    const QRgb plain = reinterpret_cast<const QRgb*>(one.constScanLine(0))[0];
    int left = full.width(), top = full.height(), right = -1, bottom = -1;
    for (int y = 0; y < full.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(full.constScanLine(y));
        for (int x = 0; x < full.width(); ++x) {
            if (row[x] == plain) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    Drawn d;
    d.background = background;
    if (right < 0) return d;
    const QRect box(left, top, right - left + 1, bottom - top + 1);
    d.pixels = full.copy(box);
    d.pixels.setDevicePixelRatio(1);
    d.target = QRectF(box.x() / dpr, box.y() / dpr, box.width() / dpr, box.height() / dpr);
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
