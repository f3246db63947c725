// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main screen's window: a borderless full-screen board of 60 panels with the
// text line and the status row above it. It only draws and forwards the mouse.
#include "board/MainScreenView.h"
#include "board/ui/CodePad.h"
#include "board/ui/PanelLabel.h"
#include "board/ui/WindowEvents.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>
#include <array>

namespace vekora {

// A picture shown over a panel. Over a panel drawn by the display server it is a
// window of its own, and a window shows nothing of what lies beneath it: its
// clear parts are painted in the panel's colour first.
class PictureLabel final : public QLabel {
public:
    using QLabel::QLabel;
    // Invalid: nothing beneath is painted.
    void setUnderColour(const QColor& c);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor under_;
};

class MainWindow : public QWidget, public MainScreenView {
public:
    // With a canvas the panels are drawn by the display server (see PanelCanvas).
    explicit MainWindow(PanelCanvas* canvas = nullptr);

    // Null forwards nothing.
    void setEvents(MainWindowEvents* events) { events_ = events; }
    MainWindowEvents* events() const { return events_; }

    // MainScreenView
    void setMaximized(bool maximized) override;
    void showWindow() override;
    void hideWindow() override;
    bool isWindowVisible() const override { return isVisible() && !hidePending_; }
    void paintNow() override;
    QSizeF clientSizeTwips() const override;
    TwipRect windowRectTwips() const override;
    void setBackground(const Rgb& c) override;
    void setTextLineGeometry(const TwipRect& r, double fontPt) override;
    void setTextLine(const QString& text) override;
    // A notice in front of the text line until it is set to "" (the voice is unavailable).
    void setTextLineNotice(const QString& notice);
    QString textLineText() const;
    void setStatusRowGeometry(const TwipRect& command1, const TwipRect& label1, const TwipRect& label3,
                              const Rgb& label3Back, const Rgb& label3Text) override;
    void setPanel(int i, const TwipRect& r, const QString& caption, int fontPt, const Rgb& back,
                  const Rgb& text) override;
    void setPanelColor(int i, const Rgb& back) override;
    void setPicture(QChar kind, int n, const std::optional<TwipRect>& r) override;
    void parkText2() override;
    void showScanPaused(bool paused) override;
    QLabel* pausedNotice() { return pausedNotice_; }

    // The speech status row.
    QLabel* label1() { return label1_; }
    QLabel* label3() { return label3_; }
    QLineEdit* text2() { return text2_; }
    PanelLabel* panel(int i) { return panels_.at(static_cast<size_t>(i)); }
    // The picture of "s1".."s5" or "k1".."k5".
    QLabel* picture(QChar kind, int n) { return (kind == u's' ? image1_ : image2_).at(static_cast<size_t>(n - 1)); }
    QPushButton* settingsButtonWidget() { return command1_; }
    // The settings lock's keypad.
    CodePad* codePad() { return codePad_; }
    // The text line Text1: the partner display stands over it and reads its type; a
    // pointer rests on it to pause or resume dwelling.
    QTextEdit* textLine() { return text1_; }
    // The text line says that dwelling is paused, and how to resume it.
    void showDwellRest(bool resting);
    QLabel* dwellRestNotice() { return dwellRest_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void applyPanelStyle(int i);
    // Pictures over a panel drawn by the server take its colour beneath them.
    void colourUnderPicture(PictureLabel* img);
    bool serverPanels_ = false;
    QRect toPixels(const TwipRect& r) const;
    bool maximized_ = true;
    // A hide asked for right after a show waits for the end of the turn (see hideWindow).
    bool shownThisTurn_ = false;
    bool hidePending_ = false;
    QTextEdit* text1_;
    QString textLine_;
    QString textLineNotice_;
    QPushButton* command1_;
    QLabel* label1_;
    QLabel* label3_;
    QLineEdit* text2_;
    QLabel* pausedNotice_;
    QLabel* dwellRest_;
    CodePad* codePad_;
    MainWindowEvents* events_ = nullptr;
    std::array<PanelLabel*, 60> panels_{};
    std::array<Rgb, 60> panelBack_{};
    std::array<Rgb, 60> panelText_{};
    std::array<PictureLabel*, 5> image1_{}, image2_{};
};

}  // namespace vekora
