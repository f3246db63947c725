// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/RemoteControl.h"

#include "switches/SwitchPolling.h"

#include <algorithm>

namespace vekora {

namespace {
// The index of each caption is its button: 0 top-left, 1 top-right, 3 bottom-left, 2 bottom-right.
// So this set shows 戻 → over ↓ 決, and the scan set below shows → ↓ over 戻 決. The scan then lights
// the buttons 0 to 3 clockwise from the top-left.
const std::array<QString, 4> kLoadCaptions{QStringLiteral("戻"), QStringLiteral("→"), QStringLiteral("決"), QStringLiteral("↓")};
const std::array<QString, 4> kScanCaptions{QStringLiteral("→"), QStringLiteral("↓"), QStringLiteral("決"), QStringLiteral("戻")};
// In these voice-output modes the window is never shown by 入力1, and after a pick it is moved
// off-screen instead of hidden.
bool keyboardModes(const Settings& s) { return isKeyboardMode(s.VoiceOutput); }
// Where the window opens: below the text line, towards the middle of the board.
constexpr double kDesignLeft = 7755;
constexpr double kDesignTop = 4320;
// What auditory scanning says for a button: words the voice sets have kana for.
QString spokenName(const QString& caption) {
    if (caption == QStringLiteral("→")) return QStringLiteral("みぎ");
    if (caption == QStringLiteral("↓")) return QStringLiteral("した");
    if (caption == QStringLiteral("決")) return QStringLiteral("けってい");
    if (caption == QStringLiteral("戻")) return QStringLiteral("もどる");
    return caption;
}
}  // namespace

// Every tick of timer1 first goes to the pacing, and a tick it holds does nothing more. Timer2 is
// the dark gap between two lit buttons, and each of its ticks lights the next one.
RemoteControl::RemoteControl(Runtime& rt, const Settings& settings, Cues& cues, SwitchPolling& switches, RemoteView& view)
    : rt_(rt), settings_(settings), cues_(cues), switches_(switches), view_(view), timer1_(rt.createTimer()),
      timer2_(rt.createTimer()), pacing_(settings) {
    timer1_->setOnTick([this] {
        if (pacing_.holdTick(*timer1_)) return;
        timer1Step();
    });
    timer2_->setOnTick([this] { timer2Step(); });
}

// Clearing me_r lets the next 入力1 wait, and both timers stop until 入力1 starts the mode's own
// stepping.
void RemoteControl::load(const TwipRect& p0, int fontPt) {
    me_r = false;
    RemoteIndex = 0;
    RemoteLit = true;
    timer1_->setEnabled(false);
    timer2_->setInterval(500);
    timer2_->setEnabled(false);
    const double w = p0.width, h = p0.height;
    std::array<TwipRect, 4> b;
    // Each button is the first panel's size, with a 120-twip gap around and between them. With
    // w=1000 and h=800 the window comes to 120+1000+120+1000+120 = 2360 by 2160 twips.
    b[0] = {120, 120, w, h};
    b[1] = {120 + w + 120, 120, w, h};
    b[3] = {120, 120 + h + 120, w, h};
    b[2] = {120 + w + 120, 120 + h + 120, w, h};
    view_.layout(b, b[2].left + w + 120, b[2].top + h + 120, fontPt, settings_.color(5), settings_.color(7));
    setCaptions(kLoadCaptions);
    // Colour 8 is the lit colour elsewhere in this class, so button 0 starts lit and the other
    // three start in colour 6.
    for (int i = 1; i < 4; ++i) view_.setButtonColor(i, settings_.color(6));
    view_.setButtonColor(0, settings_.color(8));
    view_.moveTo(kDesignLeft, kDesignTop);
    loaded_ = true;
}

// Setting me_r ends a running 入力1 wait at its next check, and that wait still returns a caption.
void RemoteControl::unload() {
    timer1_->setEnabled(false);
    timer2_->setEnabled(false);
    view_.hideWindow();
    me_r = true;
    loaded_ = false;
}

void RemoteControl::setCaptions(const std::array<QString, 4>& c) {
    captions_ = c;
    for (int i = 0; i < 4; ++i) view_.setButtonCaption(i, c[static_cast<size_t>(i)]);
}

void RemoteControl::paintAll(const Rgb& c) {
    for (int i = 0; i < 4; ++i) view_.setButtonColor(i, c);
}

// RemoteIndex carries over from the last pick, except in two-switch manic mode, where only 0 or 1
// is kept. Mode 1 steps by the two timers, with lit and dark periods in turn. Modes 2 and 3 step
// only on Switch2.
QString RemoteControl::入力1(const std::function<BoardPlacement()>& cursorPanel) {
    if (!keyboardModes(settings_)) view_.showWindow();
    if (cursorPanel) 画面位置調整(cursorPanel());
    RemoteLastIndex = 3;
    setCaptions(kLoadCaptions);
    const int mode = settings_.OperationMode;
    paused_ = false;
    pacing_.startScan();
    if (mode == operationMode::RemoteScan) {
        // Only the first lit period is lengthened by the pacing's first-step extra; timer2Step
        // sets the plain step afterwards.
        timer1_->setInterval(withExtraMs(scanStepMs(settings_), pacing_.firstStepExtra()));
        timer1_->setEnabled(true);
        timer2_->setEnabled(false);
        setCaptions(kScanCaptions);
    } else if (mode == operationMode::TwoSwitchSequential || mode == operationMode::TwoSwitchManic) {
        timer1_->setInterval(0);
        timer1_->setEnabled(false);
        timer2_->setEnabled(false);
        if (mode == operationMode::TwoSwitchManic) {
            setCaptions(kScanCaptions);
            if (RemoteIndex != 0 && RemoteIndex != 1) RemoteIndex = 0;
        }
    }
    paintAll(settings_.color(6));
    view_.setButtonColor(RemoteIndex, settings_.color(8));
    if (mode >= 1 && mode <= 3) speakLit();

    // The loop rereads me_r after each yield, because timers and endWait/unload run during the
    // yield.
    switches_.PollSwitches();
    while (!me_r) {
        rt_.yield();
        if (me_r) break;
        switches_.PollSwitches();
        const bool any = switches_.Switch1Pressed || switches_.Switch2Pressed;
        if (paused_) {
            if (any) resume();
            continue;
        }
        if (mode == operationMode::RemoteScan) {
            if (any) {
                pacing_.startScan();
                // A press while a button is lit picks it. In the gap after it, the index goes back
                // one (2 becomes 1) and timer2Step moves it forward again (back to 2), so the same
                // button relights with a fresh timer1 period.
                if (RemoteLit) break;
                // In the dark gap: the button that just went dark lights again for a full period.
                cues_.ListStepCue(QString());
                --RemoteIndex;
                timer2Step();
            }
        } else if (mode == operationMode::TwoSwitchSequential || mode == operationMode::TwoSwitchManic) {
            if (switches_.Switch1Pressed) break;
            if (switches_.Switch2Pressed) {
                cues_.ListStepCue(QString());
                paintAll(settings_.color(6));
                // Switch2 steps and wraps from 3 back to 0, and Switch1 picks whatever is lit.
                if (++RemoteIndex > RemoteLastIndex) RemoteIndex = 0;
                view_.setButtonColor(RemoteIndex, settings_.color(8));
                speakLit();
            }
        }
    }
    timer1_->setEnabled(false);
    timer2_->setEnabled(false);
    // If the index is out of range, caption 0 is returned.
    if (RemoteIndex < 0 || RemoteIndex > 3) RemoteIndex = 0;
    const QString result = captions_[static_cast<size_t>(RemoteIndex)];
    if (keyboardModes(settings_)) {
        const TwipRect r = view_.windowRectTwips();
        // Parking at minus its own size less 100 twips keeps the window loaded but off every
        // screen edge.
        view_.moveTo(-r.width - 100, -r.height - 100);
    } else {
        view_.hideWindow();
    }
    return result;
}

// This tick ends a lit period: it darkens all four and hands over to timer2. A tick in the dark
// only plays the cue.
void RemoteControl::timer1Step() {
    cues_.ListStepCue(QString());
    if (RemoteLit) {
        timer2_->setEnabled(true);
        timer1_->setEnabled(false);
        paintAll(settings_.color(6));
        RemoteLit = false;
        // A pass is the four buttons lit once each; after the last one the scan pauses, all dark.
        if (pacing_.stepTaken(4)) {
            timer2_->setEnabled(false);
            paused_ = true;
        }
    }
}

// This ends a dark gap: it lights the next button, wrapping after RemoteLastIndex, and restarts
// timer1 at the plain step with no first-step extra.
void RemoteControl::timer2Step() {
    timer2_->setEnabled(false);
    timer1_->setInterval(scanStepMs(settings_));
    timer1_->setEnabled(true);
    if (++RemoteIndex > RemoteLastIndex) RemoteIndex = 0;
    paintAll(settings_.color(6));
    view_.setButtonColor(RemoteIndex, settings_.color(8));
    RemoteLit = true;
    speakLit();
}

void RemoteControl::resume() {
    // The press only wakes the scan; it starts again on the first button.
    paused_ = false;
    pacing_.startScan();
    RemoteIndex = 0;
    paintAll(settings_.color(6));
    view_.setButtonColor(RemoteIndex, settings_.color(8));
    RemoteLit = true;
    timer1_->setInterval(withExtraMs(scanStepMs(settings_), pacing_.firstStepExtra()));
    timer1_->setEnabled(true);
    speakLit();
}

void RemoteControl::speakLit() {
    // The clamp keeps the array index in 0..3 whatever RemoteIndex holds.
    pacing_.lit(PromptLevel::Windows, spokenName(captions_[static_cast<size_t>(std::clamp(RemoteIndex, 0, 3))]));
}

void RemoteControl::画面位置調整(const BoardPlacement& p) {
    TwipRect w = view_.windowRectTwips();
    const TwipRect& m = p.mainWindow;
    // Left edges past the main window's right edge or left of its left edge both snap to its left
    // edge.
    if (w.left > m.left + m.width) w.left = m.left;
    if (w.left < m.left) w.left = m.left;
    // The placement only moves the window sideways, so its top must already lie
    // below the text line: a window over it would hide the sentence and catch
    // the carer's click on the settings button.
    const double lowestTop = m.top + p.boardTop;
    if (w.top > m.top + m.height) w.top = lowestTop;
    if (w.top < lowestTop) w.top = lowestTop;
    const TwipRect panel{m.left + p.panel.left, m.top + p.panel.top, p.panel.width, p.panel.height};
    // Bounded: a window wider than the screen cannot loop for ever.
    for (int guard = 0; rectsMeet(w, panel) && guard < 10000; ++guard) w.left += 1000;
    if (w.left + w.width > m.left + p.clientWidth) w.left = m.left;
    view_.moveTo(w.left, w.top);
}

}  // namespace vekora
