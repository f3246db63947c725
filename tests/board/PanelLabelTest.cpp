// SPDX-License-Identifier: GPL-3.0-or-later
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
    for (const test::PanelCase& c : test::panelCases()) {
        const std::string name = c.caption.toStdString();
        QLabel plain;
        PanelLabel panel(nullptr);
        test::setUpPanel(plain, c.caption, c.pixels, c.align, c.size);
        test::setUpPanel(panel, c.caption, c.pixels, c.align, c.size);
        for (const QColor& back : test::scanBackgrounds()) {
            colour(plain, back, Qt::black);
            colour(panel, back, Qt::black);
            ASSERT_EQ(look(panel), look(plain)) << name << " on " << back.name().toStdString();
        }
        // A new caption, size and ink are drawn anew.
        for (QLabel* l : {static_cast<QLabel*>(&plain), static_cast<QLabel*>(&panel)}) {
            l->setText(c.caption + u"か"_qs);
            l->resize(c.size + QSize(20, 10));
            colour(*l, test::kNormal, Qt::darkGreen);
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
