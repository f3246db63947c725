// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A panel's caption, font and size set as the board sets its panels, for the
// tests that compare two ways of showing the same panel.
#include <QFont>
#include <QLabel>
#include <QSize>
#include <QColor>
#include <QString>
#include <vector>

namespace vekora::test {

inline void setUpPanel(QLabel& l, const QString& caption, int pixels, Qt::Alignment align, const QSize& size) {
    l.setAlignment(align);
    l.setText(caption);
    QFont f(QStringLiteral("IPAPGothic"));
    f.setBold(true);
    f.setPixelSize(pixels);
    l.setFont(f);
    l.resize(size);
}

// Captions that try what a panel keeps of them.
struct PanelCase {
    QString caption;
    int pixels;
    Qt::Alignment align;
    QSize size;
};
inline std::vector<PanelCase> panelCases() {
    return {{u"あ"_qs, 96, Qt::AlignCenter, {128, 150}},     // larger than Qt caches glyphs
            {u"Entキー"_qs, 40, Qt::AlignCenter, {100, 150}},  // wider than the panel
            {u"♪"_qs, 120, Qt::AlignCenter, {90, 60}},       // cut by the panel's edges
            {u"s1"_qs, 16, Qt::AlignHCenter | Qt::AlignTop, {128, 150}},
            {u"　"_qs, 96, Qt::AlignCenter, {128, 150}},  // no ink at all
            {QString(), 96, Qt::AlignCenter, {128, 150}}};
}

inline const QColor kNormal(255, 255, 192), kHighlight(255, 0, 0);
// A scan's backgrounds: four, one more than a panel keeps, and back to the first.
inline std::vector<QColor> scanBackgrounds() {
    return {kNormal, kHighlight, kNormal, QColor(128, 128, 128), QColor(0, 64, 255), kNormal, kHighlight};
}

}  // namespace vekora::test
