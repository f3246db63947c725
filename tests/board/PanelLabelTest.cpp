// A panel paints its own colours and keeps its caption's pixels: it must look
// exactly as a plain label with those colours would, whatever its caption, font,
// colours and their changes.
#include "board/ui/PanelLabel.h"
#include "tests/board/PanelSetUp.h"
#include "tests/fakes/TestApplication.h"

#include <QApplication>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <gtest/gtest.h>

using namespace vekora;

namespace {

// The plain label takes its colours from its palette, the panel from its own.
void colour(QLabel& l, const QColor& back, const QColor& ink) {
    if (auto* panel = dynamic_cast<PanelLabel*>(&l)) {
        panel->setColours(back, ink);
        return;
    }
    l.setAutoFillBackground(true);
    QPalette p = l.palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, ink);
    l.setPalette(p);
}

QImage look(QLabel& l) { return l.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(PanelLabel, LooksExactlyAsAPlainLabelThroughCaptionAndColourChanges) {
    test::application();
    struct Case {
        QString caption;
        int pixels;
        Qt::Alignment align;
        QSize size;
    };
    const QColor normal(255, 255, 192), highlight(255, 0, 0), dim(128, 128, 128), other(0, 64, 255);
    for (const Case& c : {Case{u"あ"_qs, 96, Qt::AlignCenter, {128, 150}},   // larger than Qt caches glyphs
                          Case{u"Entキー"_qs, 40, Qt::AlignCenter, {100, 150}},  // wider than the panel
                          Case{u"♪"_qs, 120, Qt::AlignCenter, {90, 60}},     // cut by the panel's edges
                          Case{u"s1"_qs, 16, Qt::AlignHCenter | Qt::AlignTop, {128, 150}},
                          Case{u"　"_qs, 96, Qt::AlignCenter, {128, 150}}}) {  // no ink at all
        const std::string name = c.caption.toStdString();
        QLabel plain;
        PanelLabel panel(nullptr);
        test::setUpPanel(plain, c.caption, c.pixels, c.align, c.size);
        test::setUpPanel(panel, c.caption, c.pixels, c.align, c.size);
        // Four backgrounds, one more than a panel keeps, and back to the first.
        for (const QColor& back : {normal, highlight, normal, dim, other, normal, highlight}) {
            colour(plain, back, Qt::black);
            colour(panel, back, Qt::black);
            ASSERT_EQ(look(panel), look(plain)) << name << " on " << back.name().toStdString();
        }
        // A new caption, size and ink are drawn anew.
        for (QLabel* l : {static_cast<QLabel*>(&plain), static_cast<QLabel*>(&panel)}) {
            l->setText(c.caption + u"か"_qs);
            l->resize(c.size + QSize(20, 10));
            colour(*l, normal, Qt::darkGreen);
        }
        EXPECT_EQ(look(panel), look(plain)) << name << " changed";
    }
}

// The point of the panel: a scan that moves the highlight back and forth draws
// each caption from the font once per background, not at every step.
TEST(PanelLabel, ScanningStepsReuseTheDrawnCaption) {
    test::application();
    PanelLabel panel(nullptr);
    test::setUpPanel(panel, u"な"_qs, 96, Qt::AlignCenter, {128, 150});
    const QColor normal(255, 255, 192), highlight(255, 0, 0);
    for (int step = 0; step < 10; ++step) {
        colour(panel, step % 2 ? highlight : normal, Qt::black);
        (void)look(panel);
    }
    EXPECT_EQ(panel.captionRenders(), 2);
    panel.setText(u"に"_qs);
    (void)look(panel);
    EXPECT_EQ(panel.captionRenders(), 3);
}

}  // namespace
