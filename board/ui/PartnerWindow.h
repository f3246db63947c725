// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The partner display: a window for the person the user talks to, showing the
// sentence being written and, below it, the last one spoken, in type as large
// as fits and never smaller than three times the board's text line. It never
// takes the focus or any input. On a screen of its own it fills that screen; on
// the board's screen it stands over the board's text line as a band, on top of
// the board.
#include "core/Settings.h"

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>


namespace vekora {

class PartnerWindow final : public QWidget {
public:
    PartnerWindow();

    // The window's title, by which a test or a window manager rule finds it.
    static QString title();

    void setColours(const Rgb& background, const Rgb& text);
    // What it shows; it is laid out again at once, so it is drawn with the next frame.
    void setWriting(const QString& text);
    void setSpoken(const QString& text);
    QString writing() const { return writing_->text(); }
    QString spoken() const { return spoken_->text(); }
    // The pixel size of the type it shows now.
    int typePixels() const { return typePixels_; }

    // Places and shows it: on QGuiApplication::screens()[screenIndex] when that
    // is a screen other than the board's; otherwise as a band over the board's
    // text line (global pixels) on the board's screen. minTypePixels is three
    // times the text line's type. A screen that goes away while it shows there
    // moves it to the board's screen.
    void place(QWidget* board, const QRect& textLine, int minTypePixels, int screenIndex);
    // The screen it was placed on.
    QScreen* placedScreen() const { return placedScreen_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fit();
    void placeAgain();

    QLabel* writing_;
    QLabel* spoken_;
    int minTypePixels_ = 1;
    int typePixels_ = 1;
    QPointer<QWidget> board_;
    QRect textLine_;
    int screenIndex_ = 0;
    QPointer<QScreen> placedScreen_;
};

}  // namespace vekora
