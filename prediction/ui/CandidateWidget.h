// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The candidate window f2 (caption "変換"): a borderless, topmost window with
// six row labels lh1. It draws what the chooser tells it and forwards mouse
// presses; twips become pixels only through core/Twips.h.
#include "platform/ParkedWindow.h"
#include "prediction/CandidateWindow.h"

#include <QLabel>
#include <QWidget>
#include <array>

namespace vekora {

class CandidateWidget;

class CandidateRowLabel : public QLabel {
    Q_OBJECT
public:
    CandidateRowLabel(int row, CandidateWidget* window);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int row_;
    CandidateWidget* window_;
};

class CandidateWidget : public QWidget, public CandidateView {
    Q_OBJECT
public:
    explicit CandidateWidget(QWidget* parent = nullptr);

    // The chooser that receives the mouse presses; set once both exist.
    void setChooser(CandidateWindow* chooser) { chooser_ = chooser; }
    QLabel* lh1(int row) const { return lh1_.at(static_cast<size_t>(row)); }

    void setWindowColor(const Rgb& background) override;
    void setWindowGeometry(const TwipRect& onScreen) override;
    void setRowFont(double points) override;
    void setRowGeometry(int row, const TwipRect& inWindow) override;
    void setRowText(int row, const QString& text) override;
    void setRowColors(int row, const Rgb& background, const Rgb& text) override;
    void showWindow() override;
    void hideWindow() override;

    void forwardPress(int row, Qt::MouseButton button);
    void forwardRelease(int row, Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    std::array<CandidateRowLabel*, CandidateView::kRows> lh1_{};
    CandidateWindow* chooser_ = nullptr;
    ParkedWindow parking_{this};
};

}  // namespace vekora
