#pragma once
// A panel's caption, font and size set as the board sets its panels, for the
// tests that compare two ways of showing the same panel.
#include <QFont>
#include <QLabel>
#include <QSize>
#include <QString>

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

}  // namespace vekora::test
