// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The remote-control window FRM of the modes 1 to 3: four large buttons that the
// switches scan and pick; 入力1 waits for one pick and returns its caption.
#include "core/Cues.h"
#include "core/Runtime.h"
#include "core/ScanPacing.h"
#include "core/Settings.h"
#include "core/Twips.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace vekora {

class SwitchPolling;

class RemoteView {
public:
    virtual ~RemoteView() = default;
    // Buttons and window in twips; fontPt as the board's first panel.
    virtual void layout(const std::array<TwipRect, 4>& buttons, double windowWidth, double windowHeight, int fontPt,
                        const Rgb& background, const Rgb& text) = 0;
    virtual void setButtonCaption(int i, const QString& caption) = 0;
    virtual void setButtonColor(int i, const Rgb& c) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual TwipRect windowRectTwips() const = 0;
    virtual void moveTo(double left, double top) = 0;
};

class RemoteControl {
public:
    RemoteControl(Runtime& rt, const Settings& settings, Cues& cues, SwitchPolling& switches, RemoteView& view);

    // The window's load, sized after the board's first panel.
    void load(const TwipRect& firstPanel, int firstPanelFontPt);
    void unload();
    bool loaded() const { return loaded_; }

    // Shows the window, waits for a pick (or me_r) and returns the caption picked.
    QString 入力1(const std::function<BoardPlacement()>& cursorPanel);
    void 画面位置調整(const BoardPlacement& p);

    bool me_r = true;
    // The main screen closes: a running wait ends without a pick.
    void endWait() { me_r = true; }
    int RemoteIndex = 0;
    int RemoteLastIndex = 3;
    bool RemoteLit = true;

    RuntimeTimer& Timer1() { return *timer1_; }
    RuntimeTimer& Timer2() { return *timer2_; }
    const std::array<QString, 4>& captions() const { return captions_; }
    ScanPacing& pacing() { return pacing_; }
    // True while mode 1's scan is paused after its passes without a press.
    bool paused() const { return paused_; }

private:
    void timer1Step();
    void timer2Step();
    void paintAll(const Rgb& c);
    void setCaptions(const std::array<QString, 4>& c);
    void speakLit();
    void resume();

    Runtime& rt_;
    const Settings& settings_;
    Cues& cues_;
    SwitchPolling& switches_;
    RemoteView& view_;
    std::unique_ptr<RuntimeTimer> timer1_, timer2_;
    std::array<QString, 4> captions_;
    bool loaded_ = false;
    bool paused_ = false;
    ScanPacing pacing_;
};

}  // namespace vekora
