// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ui/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace vekora {
namespace {

// Every picture is drawn on a square of this side, and the coordinates in the drawing functions
// below assume it, with 44.5 as the centre.
constexpr int kSize = 89;

// Starts fully transparent, so anything a drawing leaves unpainted stays see-through.
QImage blank() {
    QImage img(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// The face spans 6 to 83, which leaves room for its 3-pixel outline. The mouth is a quadratic
// curve from (24,50) to (65,50) with its control point at (44.5,80); the closed path then runs
// straight back, so it fills as a half-moon centred under the eyes.
void smile(QPainter& p) {
    p.setPen(QPen(QColor(120, 80, 0), 3));
    p.setBrush(QColor(255, 214, 0));
    p.drawEllipse(QRectF(6, 6, 77, 77));
    p.setBrush(QColor(60, 40, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(27, 28, 9, 13));
    p.drawEllipse(QRectF(53, 28, 9, 13));
    QPainterPath mouth;
    mouth.moveTo(24, 50);
    mouth.quadTo(44.5, 80, 65, 50);
    mouth.closeSubpath();
    p.setBrush(QColor(220, 30, 40));
    p.setPen(QPen(QColor(120, 20, 20), 2));
    p.drawPath(mouth);
}

// The bar narrows from 25 pixels wide at the top (32..57) to 11 pixels at y 60 (39..50). The dot
// is a 20-pixel circle centred at (44,76).
void exclamation(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(225, 20, 30));
    QPainterPath bar;
    bar.moveTo(32, 6);
    bar.lineTo(57, 6);
    bar.lineTo(50, 60);
    bar.lineTo(39, 60);
    bar.closeSubpath();
    p.drawPath(bar);
    p.drawEllipse(QRectF(34, 66, 20, 20));
}

void re(QPainter& p) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(52);
    p.setFont(f);
    p.setPen(QColor(20, 60, 220));
    p.drawText(QRect(0, 0, kSize, kSize), Qt::AlignCenter, QStringLiteral("Re"));
}

// Each tick is at h·π/6, drawn from radius 31 to 36. x uses sin and y uses −cos, so h 0 points
// straight up and h 3 (π/2) gives a tick from (75.5,44.5) to (80.5,44.5). The hands are fixed;
// they do not follow the time of day.
void clockFace(QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 4));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5, 5, 79, 79));
    const QPointF c(44.5, 44.5);
    p.setPen(QPen(QColor(40, 40, 40), 3));
    for (int h = 0; h < 12; ++h) {
        const double a = h * M_PI / 6;
        p.drawLine(c + QPointF(std::sin(a) * 31, -std::cos(a) * 31), c + QPointF(std::sin(a) * 36, -std::cos(a) * 36));
    }
    p.setPen(QPen(QColor(20, 20, 20), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(14, -14));  // hour hand
    p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, c + QPointF(0, -30));   // minute hand
    p.setBrush(QColor(220, 30, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(c, 4, 4);
}

// The red header band shares the body's top edge at y 12 and is 18 high. The two rings, from y 6
// to 18, straddle that edge.
void calendar(QPainter& p) {
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 12, 73, 71));
    p.setBrush(QColor(220, 30, 40));
    p.drawRect(QRectF(8, 12, 73, 18));
    p.setBrush(QColor(90, 90, 90));
    p.drawEllipse(QRectF(22, 6, 8, 12));
    p.drawEllipse(QRectF(59, 6, 8, 12));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setBold(true);
    f.setPixelSize(12);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(8, 12, 73, 18), Qt::AlignCenter, QStringLiteral("DAY"));
    f.setPixelSize(22);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRect(8, 32, 73, 48), Qt::AlignCenter, QStringLiteral("月/日"));
}

// The caption fills the top 22-pixel row, and n is printed below it at 60 pixels whatever its
// value. Two digits, such as 12, are still centred in the same box.
void keyword(QPainter& p, int n) {
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setBold(true);
    f.setPixelSize(19);
    p.setFont(f);
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRect(0, 2, kSize, 22), Qt::AlignCenter, QStringLiteral("登録単語"));
    f.setPixelSize(60);
    p.setFont(f);
    p.setPen(QColor(20, 60, 220));
    p.drawText(QRect(0, 24, kSize, 65), Qt::AlignCenter, QString::number(n));
}

}  // namespace

// For kind 'k' any n draws the keyword picture. Every other kind is drawn as a special-function
// panel, and an n outside 1..5 falls through to the transparent blank.
QImage panelPicture(QChar kind, int n) {
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (kind == u'k') {
        keyword(p, n);
        return img;
    }
    switch (n) {
        case 1: smile(p); break;
        case 2: exclamation(p); break;
        case 3: re(p); break;
        case 4: clockFace(p); break;
        case 5: calendar(p); break;
        default: break;
    }
    return img;
}

// Sizes below 1 are raised to 1, so the image is always valid. The type is 70% of the height but
// at least 8 pixels: height 40 gives 28, height 10 gives 7, raised to 8.
QImage settingsButtonPicture(int width, int height) {
    QImage img(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(255, 192, 203));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setBold(true);
    f.setPixelSize(std::max(8, height * 7 / 10));
    p.setFont(f);
    p.setPen(QColor(40, 40, 40));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("設定"));
    return img;
}

}  // namespace vekora
