// SPDX-License-Identifier: GPL-3.0-or-later
#include "prediction/CandidateWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vekora {

namespace {
// Indices passed to settings_.color(): the window background, an unlit row, the row text and the
// lit row.
constexpr int kBackground = 9, kPanel = 10, kText = 11, kSelection = 12;
constexpr double kMargin = 100;         // twips around and between the rows
constexpr double kLoadRowWidth = 1400;  // a row's width until the first list is shown
constexpr double kMinWidth = 1000;
// A row's width is estimated as characters × font points × this; at 12 points one character is
// 258.24 twips, so a 10-character text comes to about 2582 twips.
constexpr double kTwipsPerCharPoint = 21.52;
}  // namespace

// The timer drives the automatic scan. It stays disabled until startAutoScan, and each tick moves
// the highlight one step through ScanStep.
CandidateWindow::CandidateWindow(Runtime& rt, const Settings& settings, Cues& cues, SwitchPolling& switches,
                                 CandidateView& view, std::function<BoardPlacement()> placement)
    : rt_(rt), settings_(settings), cues_(cues), switches_(switches), view_(view), placement_(std::move(placement)),
      timer1_(rt.createTimer()), pacing_(settings) {
    timer1_->setEnabled(false);
    timer1_->setOnTick([this] {
        // A tick that pacing_ holds does nothing else: no step and no pause check.
        if (pacing_.holdTick(*timer1_)) return;
        ScanStep();
        // A pass is every candidate lit once; then the scan pauses with no row lit.
        const int mode = settings_.OperationMode;
        // When pacing_ reports the pass finished, the timer stops and paused_ is set; 変換選択's loop
        // then waits for a switch press to start again.
        if (isAutoScanMode(mode) && pacing_.stepTaken(p変換項目数)) {
            timer1_->setEnabled(false);
            paused_ = true;
            for (int r = 0; r < kMaxVisibleRows; ++r) view_.setRowColors(r, settings_.color(kPanel), settings_.color(kText));
        }
    });
}

CandidateWindow::~CandidateWindow() = default;

// Lays out every row at a provisional width and stops the scan. Row i's top is kMargin + i ×
// (rowHeight + kMargin), so a 400-twip row height gives tops of 100, 600, 1100 and so on.
void CandidateWindow::Load(double rowFontPoints, double rowHeightTwips) {
    // Cleared so that a wait after an earlier Unload or endWait does not end at once.
    me_r = false;
    rowFontPoints_ = rowFontPoints;
    rowHeight_ = rowHeightTwips;
    view_.setRowFont(rowFontPoints_);
    for (int i = 0; i < CandidateView::kRows; ++i) {
        view_.setRowGeometry(i, {kMargin, kMargin + i * (rowHeight_ + kMargin), kLoadRowWidth, rowHeight_});
        view_.setRowColors(i, settings_.color(kPanel), settings_.color(kText));
    }
    view_.setWindowColor(settings_.color(kBackground));
    p変換項目カウンタ = 0;
    timer1_->setEnabled(false);
}

void CandidateWindow::Unload() {
    // A 変換選択 loop that is running sees this on its next pass and returns false.
    me_r = true;
    timer1_->setEnabled(false);
    view_.hideWindow();
}

void CandidateWindow::applyWindowGeometry() { view_.setWindowGeometry(window_); }

// Picks which page of at most kMaxVisibleRows candidates is shown, then sizes the window to those
// rows and to the longest shown text, and lights the row of p変換項目カウンタ.
void CandidateWindow::項目表示() {
    const int n = p変換項目数;
    const int c = p変換項目カウンタ;
    if (n <= kMaxVisibleRows) {
        visibleRows_ = std::max(0, n);
        pageFirst_ = 0;
    } else {
        visibleRows_ = kMaxVisibleRows;
        // This keeps the lit candidate in the middle row where it can. With n = 12, c = 7 gives
        // pageFirst_ 5 and the lit row 2; c = 1 gives 0; c = 11 (which is at least n − 2) gives 7,
        // with row 4 lit.
        if (c <= 2) pageFirst_ = 0;
        else if (c >= n - 2) pageFirst_ = n - kMaxVisibleRows;
        else pageFirst_ = c - 2;
    }
    // With a 400-twip row height and 5 rows: 100 + 500 × 5 = 2600 twips.
    window_.height = kMargin + (rowHeight_ + kMargin) * visibleRows_;

    // The window never grows past the board: a longer text is cut with "…"
    // (a window wider than the screen cannot be seen whole, nor its rows picked).
    const double perChar = rowFontPoints_ * kTwipsPerCharPoint;
    // Without placement, or with a zero font size, fits stays unbounded and no text is cut.
    qsizetype fits = std::numeric_limits<qsizetype>::max();
    if (placement_ && perChar > 0) {
        const double room = placement_().clientWidth - 2 * kMargin;
        // With a client width of 12000 and 258.24 twips a character: 11800 / 258.24 = 45.69, so 45
        // characters fit. The minimum of 2 leaves a cut text one character plus the ellipsis.
        fits = std::max<qsizetype>(2, static_cast<qsizetype>(std::floor(room / perChar)));
    }
    qsizetype longest = 0;
    for (int r = 0; r < kMaxVisibleRows; ++r) {
        const int pos = pageFirst_ + r;
        // All five rows are filled even when fewer are visible. Positions past p変換項目数 hold strings
        // that 変換選択 cleared, so those rows show nothing.
        QString text = pos < kListSize ? CandidateList[static_cast<size_t>(pos)] : QString();
        // The text keeps fits − 1 UTF-16 units plus "…", so its length is exactly fits.
        if (text.size() > fits) text = text.left(fits - 1) + u'…';
        view_.setRowText(r, text);
        longest = std::max(longest, text.size());
    }
    // The width comes only from the texts on this page. For example, 10 characters at 258.24 gives
    // 2582; anything under 1000 is raised to kMinWidth.
    double w = std::round(static_cast<double>(longest) * perChar);
    if (w < kMinWidth) w = kMinWidth;
    window_.width = w;
    for (int r = 0; r < kMaxVisibleRows; ++r) {
        view_.setRowGeometry(r, {kMargin, kMargin + r * (rowHeight_ + kMargin), w, rowHeight_});
        // No row is lit when the counter lies outside this page.
        const bool lit = r == c - pageFirst_;
        view_.setRowColors(r, settings_.color(lit ? kSelection : kPanel), settings_.color(kText));
    }
    applyWindowGeometry();
}

// Screen twips: the main window's origin plus the panel's offset. The window starts one twip to
// the right of the panel and moves right in 1000-twip steps until it no longer meets the panel. It
// is then pulled back inside the client area.
void CandidateWindow::画面位置調整() {
    if (!placement_) return;
    const BoardPlacement b = placement_();
    const TwipRect panel{b.mainWindow.left + b.panel.left, b.mainWindow.top + b.panel.top, b.panel.width,
                         b.panel.height};
    window_.left = panel.right() + 1;
    window_.top = panel.top + 1;
    // Bounded: a window can only meet the panel for as many steps as the panel is wide.
    for (int guard = 0; rectsMeet(window_, panel) && guard < 10000; ++guard) window_.left += 1000;
    // With main left 0, client width 15000 and window width 3000, a window ending at 16000 gets
    // left = 15000 − 3000 − 100 = 11900.
    if (window_.right() > b.mainWindow.left + b.clientWidth)
        window_.left = b.mainWindow.left + b.clientWidth - window_.width - kMargin;
    if (window_.bottom() > b.mainWindow.top + b.clientHeight)
        window_.top = b.mainWindow.top + b.clientHeight - window_.height - kMargin;
    if (window_.left < 0) window_.left = 0;
    applyWindowGeometry();
}

// The next tick's interval is the regular step. The counter wraps to 0 after the last candidate.
// The clamp keeps the index inside CandidateList, even when p変換項目数 is 0 and the counter has become
// 0.
void CandidateWindow::ScanStep() {
    timer1_->setInterval(scanStepMs(settings_));
    ++p変換項目カウンタ;
    if (p変換項目カウンタ >= p変換項目数) p変換項目カウンタ = 0;
    項目表示();
    cues_.ListStepCue(CandidateList[static_cast<size_t>(std::clamp(p変換項目カウンタ, 0, kListSize - 1))]);
    pacing_.lit(PromptLevel::Windows, CandidateList[static_cast<size_t>(std::clamp(p変換項目カウンタ, 0, kListSize - 1))]);
}

void CandidateWindow::startAutoScan() {
    timer1_->setEnabled(false);
    // Only the first step waits the first-step time plus pacing_'s extra; ScanStep resets the
    // interval from the next tick on.
    timer1_->setInterval(withExtraMs(firstScanStepMs(settings_), pacing_.firstStepExtra()));
    timer1_->setEnabled(true);
    pacing_.startScan();
}

void CandidateWindow::ParkOffScreen() {
    // The window ends one margin before the origin on both axes; a window 3000 wide and 2600 high
    // is placed at −3100, −2700.
    window_.left = -window_.width - kMargin;
    window_.top = -window_.height - kMargin;
    applyWindowGeometry();
}

void CandidateWindow::ShowParked() {
    // Parking comes before showing, so the window appears only off the screen.
    ParkOffScreen();
    view_.showWindow();
}

bool CandidateWindow::変換選択(int& index) {
    // The list length is clamped to kListSize. Entries past it are cleared so that old texts never
    // show in spare rows.
    const int n = std::min(p変換項目数, kListSize);
    if (n <= 0) {
        cues_.NoCandidateCue();
        return false;
    }
    p変換項目数 = n;
    for (int k = n; k < kListSize; ++k) CandidateList[static_cast<size_t>(k)].clear();

    p変換項目カウンタ = 0;
    cues_.ListStepCue(CandidateList[0]);
    項目表示();
    // The first candidate is lit and cued before the scan starts, so the first tick moves on to
    // candidate 1.
    pacing_.lit(PromptLevel::Windows, CandidateList[0]);

    timer1_->setEnabled(false);
    paused_ = false;
    const int mode = settings_.OperationMode;
    const bool autoScan = isAutoScanMode(mode);
    if (autoScan) startAutoScan();

    画面位置調整();
    // In keyboard output modes the window is not shown here; at the end it is parked rather than
    // hidden.
    if (!keyboardOutput()) view_.showWindow();

    // A switch already down now counts only after it is released and pressed again.
    switches_.PollSwitches();
    // Mouse choices made before this wait do not count.
    mouseMoved_ = false;
    mouseChosen_ = false;
    waiting_ = true;
    bool picked = false;
    // Each pass yields to rt_ and then polls the switches. In auto-scan modes any switch picks the
    // lit candidate, or only wakes the scan while it is paused. In two-switch modes switch 1 picks
    // and switch 2 steps. In MouseDirect the flags set by mouseDown, chooseRow and pickFirst
    // redraw or pick.
    while (!picked) {
        rt_.yield();
        switches_.PollSwitches();
        // The wait returns false before index is written, and the scan stops.
        if (me_r) {
            waiting_ = false;
            paused_ = false;
            timer1_->setEnabled(false);
            return false;
        }
        if (autoScan && paused_) {
            // The press only wakes the scan; it starts again on the first candidate.
            if (switches_.Switch1Pressed || switches_.Switch2Pressed) {
                paused_ = false;
                p変換項目カウンタ = 0;
                項目表示();
                pacing_.lit(PromptLevel::Windows, CandidateList[0]);
                startAutoScan();
            }
        } else if (autoScan) {
            picked = switches_.Switch1Pressed || switches_.Switch2Pressed;
        } else if (mode == operationMode::TwoSwitchSequential || mode == operationMode::TwoSwitchManic ||
                   mode == operationMode::TwoSwitchDirect) {
            if (switches_.Switch1Pressed) picked = true;
            else if (switches_.Switch2Pressed) ScanStep();
        } else if (mode == operationMode::MouseDirect) {
            if (mouseMoved_) {
                mouseMoved_ = false;
                項目表示();
            }
            if (mouseChosen_) {
                mouseChosen_ = false;
                picked = true;
            }
        }
    }
    waiting_ = false;

    // The final redraw shows the chosen row lit before the window is parked or hidden.
    cues_.SelectCue(QString());
    項目表示();
    timer1_->setEnabled(false);
    // This is a position in CandidateList, not a row on the page.
    index = p変換項目カウンタ;
    if (keyboardOutput()) ParkOffScreen();
    else view_.hideWindow();
    return true;
}

void CandidateWindow::offer(const QStringList& texts) {
    // Entries past the new texts keep their old strings until 変換選択 clears them.
    const int n = static_cast<int>(std::min<qsizetype>(texts.size(), kListSize));
    for (int k = 0; k < n; ++k) CandidateList[static_cast<size_t>(k)] = texts[k];
    p変換項目数 = n;
}

std::optional<int> CandidateWindow::choose(const QStringList& texts) {
    offer(texts);
    int index = 0;
    if (!変換選択(index)) return std::nullopt;
    return index;
}

// Works only during a MouseDirect wait. The choice is taken by the loop on its next pass.
void CandidateWindow::pickFirst() {
    if (settings_.OperationMode != operationMode::MouseDirect || !waiting_) return;
    p変換項目カウンタ = 0;
    mouseChosen_ = true;
}

void CandidateWindow::mouseDown(int row, MouseButton button) {
    // Buttons go to switches_ as 1 and 2 before any other check, in every mode.
    if (button == MouseButton::Left) switches_.mouseButton(1, true);
    if (button == MouseButton::Right) switches_.mouseButton(2, true);
    // A click that silenced the call bell chooses nothing.
    if (switches_.mouseTakenByBell()) return;
    // Only a waiting chooser takes mouse choices: a press queued behind a pick
    // must not choose on the next list.
    if (settings_.OperationMode != operationMode::MouseDirect || !waiting_ || button == MouseButton::Other) return;
    // With pageFirst_ 5, 5 visible rows and 8 candidates, rows 0 to 2 are on the list; row 3 would
    // be position 8, so a press there is ignored.
    const bool onRow = row >= 0 && row < visibleRows_ && pageFirst_ + row < p変換項目数;
    if (row >= 0 && !onRow) return;  // a row outside the shown list
    // A left click chooses the clicked row, or the lit candidate when it lands on the background.
    // A right click moves the highlight to the clicked row, or on the background to the next
    // candidate with wrap-around; the loop redraws when it sees mouseMoved_.
    if (button == MouseButton::Left) {
        mouseChosen_ = true;
        if (onRow) p変換項目カウンタ = pageFirst_ + row;
    } else {
        mouseMoved_ = true;
        cues_.ListStepCue(QString());
        if (onRow) {
            p変換項目カウンタ = pageFirst_ + row;
        } else {
            ++p変換項目カウンタ;
            if (p変換項目カウンタ >= p変換項目数) p変換項目カウンタ = 0;
        }
    }
}

// These are the same conditions as a left click on a row in mouseDown, without the bell check.
bool CandidateWindow::rowChoosable(int row) const {
    return settings_.OperationMode == operationMode::MouseDirect && waiting_ && row >= 0 && row < visibleRows_ &&
           pageFirst_ + row < p変換項目数;
}

void CandidateWindow::chooseRow(int row) {
    if (!rowChoosable(row)) return;
    p変換項目カウンタ = pageFirst_ + row;
    mouseChosen_ = true;
}

// Only releases the buttons in switches_; the row is not used.
void CandidateWindow::mouseUp(int /*row*/, MouseButton button) {
    if (button == MouseButton::Left) switches_.mouseButton(1, false);
    if (button == MouseButton::Right) switches_.mouseButton(2, false);
}

}  // namespace vekora
