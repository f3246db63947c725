// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remote-control window: four large buttons on a borderless, topmost window.
// Mouse buttons on it count as switches; a button cannot be picked by pointing.
#include "board/RemoteControl.h"
#include "board/ui/WindowEvents.h"
#include "platform/ParkedWindow.h"

#include <QLabel>
#include <QWidget>
#include <array>

namespace vekora {

class RemoteWindow final : public QWidget, public RemoteView {
public:
    RemoteWindow();

    // Null forwards nothing.
    void setEvents(MouseSwitchEvents* events) { events_ = events; }

    void layout(const std::array<TwipRect, 4>& buttons, double windowWidth, double windowHeight, int fontPt,
                const Rgb& background, const Rgb& text) override;
    void setButtonCaption(int i, const QString& caption) override;
    void setButtonColor(int i, const Rgb& c) override;
    void showWindow() override;
    void hideWindow() override;
    TwipRect windowRectTwips() const override;
    void moveTo(double left, double top) override;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void restyle(int i);
    std::array<QLabel*, 4> buttons_{};
    std::array<Rgb, 4> back_{};
    Rgb text_{0, 0, 0};
    ParkedWindow parking_{this};
    MouseSwitchEvents* events_ = nullptr;
};

}  // namespace vekora
