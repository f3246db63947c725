// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The candidate window f2 and its chooser: the program's general way to pick
// one of N texts with the switches or the mouse. The logic lives here; the
// widget only draws what it is told and forwards mouse presses.
#include "core/Cues.h"
#include "core/Runtime.h"
#include "core/ScanPacing.h"
#include "core/Settings.h"
#include "core/Twips.h"
#include "switches/SwitchPolling.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace vekora {

// What the chooser needs of its window. Geometry is in twips: the window's on
// the screen, a row's inside the window.
class CandidateView {
public:
    static constexpr int kRows = 6;
    virtual ~CandidateView() = default;
    virtual void setWindowColor(const Rgb& background) = 0;
    virtual void setWindowGeometry(const TwipRect& onScreen) = 0;
    virtual void setRowFont(double points) = 0;
    virtual void setRowGeometry(int row, const TwipRect& inWindow) = 0;
    virtual void setRowText(int row, const QString& text) = 0;
    virtual void setRowColors(int row, const Rgb& background, const Rgb& text) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
};

// A candidate window nobody sees: the list is read from the chooser itself.
class NullCandidateView final : public CandidateView {
public:
    void setWindowColor(const Rgb&) override {}
    void setWindowGeometry(const TwipRect&) override {}
    void setRowFont(double) override {}
    void setRowGeometry(int, const TwipRect&) override {}
    void setRowText(int, const QString&) override {}
    void setRowColors(int, const Rgb&, const Rgb&) override {}
    void showWindow() override {}
    void hideWindow() override {}
};

enum class MouseButton { Left, Right, Other };

class CandidateWindow {
public:
    static constexpr int kListSize = 100;
    static constexpr int kMaxVisibleRows = 5;

    // placement tells where the main window and the panel under the board
    // cursor are; without it the window keeps its place.
    CandidateWindow(Runtime& rt, const Settings& settings, Cues& cues, SwitchPolling& switches, CandidateView& view,
                    std::function<BoardPlacement()> placement = {});
    ~CandidateWindow();
    CandidateWindow(const CandidateWindow&) = delete;
    CandidateWindow& operator=(const CandidateWindow&) = delete;

    // The texts to choose from, filled by the caller before each call.
    std::array<QString, kListSize> CandidateList;
    int p変換項目数 = 0;
    int p変換項目カウンタ = 0;
    // Set by Unload and by endWait; a running wait then ends without a choice.
    bool me_r = false;
    // The main screen closes: a running wait ends without a choice.
    void endWait() { me_r = true; }
    // Puts the texts (at most kListSize) in CandidateList for the next wait.
    void offer(const QStringList& texts);

    // Rows take the font size and height of the board's first panel.
    void Load(double rowFontPoints, double rowHeightTwips);
    void Unload();

    // Waits for a choice among CandidateList(0 .. p変換項目数 - 1). True with
    // index written once the user picks; false (index untouched) for an empty
    // list or when me_r becomes true.
    bool 変換選択(int& index);
    // The same for a list of texts (at most 100 are offered).
    std::optional<int> choose(const QStringList& texts);

    void 項目表示();
    void 画面位置調整();
    // One step of the highlight: the scan timer's tick, also switch 2's action.
    void ScanStep();
    // Keyboard output modes keep the window shown but off the screen between waits.
    void ParkOffScreen();
    void ShowParked();

    // Mouse mode: the waiting list takes its first text, as a click on that row
    // would (a click on the board closes the next-word list this way).
    void pickFirst();

    // From the window: a mouse button on row r (0..5) or, with r = -1, on the background.
    void mouseDown(int row, MouseButton button);
    void mouseUp(int row, MouseButton button);
    // Whether a left click on row r would choose its text now, and that choice
    // without the button (dwelling): the wait picks it on its next pass.
    bool rowChoosable(int row) const;
    void chooseRow(int row);

    int PageFirst() const { return pageFirst_; }
    int VisibleRows() const { return visibleRows_; }
    const TwipRect& windowRect() const { return window_; }
    bool waiting() const { return waiting_; }
    ScanPacing& pacing() { return pacing_; }
    // True while the automatic scan is paused after its passes without a press.
    bool paused() const { return paused_; }

private:
    bool keyboardOutput() const { return isKeyboardMode(settings_.VoiceOutput); }
    void applyWindowGeometry();
    void startAutoScan();

    Runtime& rt_;
    const Settings& settings_;
    Cues& cues_;
    SwitchPolling& switches_;
    CandidateView& view_;
    std::function<BoardPlacement()> placement_;
    std::unique_ptr<RuntimeTimer> timer1_;

    int pageFirst_ = 0;
    int visibleRows_ = 0;
    bool mouseMoved_ = false;
    bool mouseChosen_ = false;
    bool waiting_ = false;
    bool paused_ = false;
    ScanPacing pacing_;
    double rowFontPoints_ = 12;
    double rowHeight_ = 400;
    TwipRect window_{0, 0, 1600, 600};
};

}  // namespace vekora
