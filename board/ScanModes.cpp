// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/ScanModes.h"

#include "switches/SwitchPolling.h"

#include <algorithm>
#include <utility>

namespace vekora {

namespace {
// Picking the panel with this caption ends the routine rather than going to the panel processing.
const QString kEnd = QStringLiteral("終");
}

// Board Timer2 only raises ScanTick, and the routines act on it after their own yield. Each tick
// that is not held resets the interval to the plain step, so only the first step keeps a
// lengthened interval.
ScanModes::ScanModes(MainScreen& fm, RemoteControl& frm, SwitchPolling& switches, Cues& cues, PanelActions& panels)
    : fm_(fm), frm_(frm), switches_(switches), cues_(cues), panels_(panels), rt_(fm.runtime()), settings_(fm.settings()),
      pacing_(fm.settings()) {
    fm_.Timer2().setOnTick([this] {
        if (pacing_.holdTick(fm_.Timer2())) return;
        fm_.Timer2().setInterval(scanStepMs(settings_));
        ScanTick = true;
    });
}

// The timer is stopped before the unload so no scan tick arrives for a closed screen.
void ScanModes::MainCont() {
    runRoutine();
    stopScanTimer();
    fm_.unload();
}

void ScanModes::runRoutine() {
    switch (settings_.OperationMode) {
        case operationMode::RemoteScan:
        case operationMode::TwoSwitchSequential:
        case operationMode::TwoSwitchManic: 入力補助メイン(); break;
        case operationMode::TwoSwitchDirect: 入力補助2d(); break;
        case operationMode::XYScan: 入力補助1rds(); break;
        case operationMode::MouseDirect: 入力補助マウス(); break;
        case operationMode::TwoSplit: 入力補助2分割選択(); break;
        default: break;
    }
}

void ScanModes::Sub_Timer2ReSet(int extraMs) {
    RuntimeTimer& t = fm_.Timer2();
    t.setEnabled(false);
    // ScanTick is cleared between disable and enable, so a tick left over from the last step is
    // never taken as the first step of this one.
    t.setInterval(withExtraMs(firstScanStepMs(settings_), extraMs));
    ScanTick = false;
    t.setEnabled(true);
}

void ScanModes::stopScanTimer() {
    // The plain interval is stored even while stopping, so a later enable does not reuse a
    // lengthened first step.
    fm_.Timer2().setInterval(scanStepMs(settings_));
    fm_.Timer2().setEnabled(false);
}

bool ScanModes::anyPressed() {
    switches_.PollSwitches();
    return switches_.Switch1Pressed || switches_.Switch2Pressed;
}

// The press that resumes is used up here and never picks. Either way the paused notice is taken
// down before the return.
bool ScanModes::pauseScan() {
    stopScanTimer();
    fm_.paintAllNormal();
    fm_.view().showScanPaused(true);
    bool resumed = false;
    while (!fm_.me_r) {
        rt_.yield();
        if (anyPressed()) {
            resumed = true;
            break;
        }
    }
    fm_.view().showScanPaused(false);
    return resumed;
}

QString ScanModes::columnName(int column) const {
    QString name = fm_.caption(panelAt(column, 1));
    // Column names come from the panel in row 1 of the column, with "ゆ" named as "や".
    if (name == QStringLiteral("ゆ")) name = QStringLiteral("や");
    return name;
}

bool ScanModes::pick() {
    const QString caption = fm_.caption(current());
    if (caption == kEnd) return false;
    panels_.入力処理1(caption);
    return true;
}

// Each round stops the board's own scan timer and waits on the remote window, placed near the
// current panel. Then → steps a column, ↓ steps a row, both wrapping, 決 processes the panel and 戻
// undoes.
void ScanModes::入力補助メイン() {
    panels_.clearTexts();
    fm_.highlightPanel(current());
    for (;;) {
        panels_.テキスト表示();
        if (fm_.me_r) return;
        stopScanTimer();
        panels_.ensureRemoteLoaded();
        const QString button = frm_.入力1([this] { return fm_.placementFor(current()); });
        // 入力1 returns a caption even when it ends through me_r, so that caption must be thrown
        // away here.
        if (fm_.me_r) return;
        if (button == QStringLiteral("→")) {
            cues_.StepCue(QString());
            fm_.normalPanel(current());
            stepRight();
            pacing_.lit(PromptLevel::Board, fm_.caption(current()));
        } else if (button == QStringLiteral("↓")) {
            cues_.StepCue(QString());
            fm_.normalPanel(current());
            stepDown();
            pacing_.lit(PromptLevel::Board, fm_.caption(current()));
        } else if (button == QStringLiteral("決")) {
            cues_.SelectCue(QString());
            if (fm_.caption(current()) == kEnd) return;
            panels_.入力処理1(fm_.caption(current()));
            fm_.normalPanel(current());
            // Read here, not once at the start: the quick menu may have changed it.
            if (settings_.OperationMode == operationMode::TwoSwitchManic) {
                // After each pick in manic mode the highlight goes back to the top-left panel.
                fm_.座標x = 0;
                fm_.座標y = 0;
            }
        } else if (button == QStringLiteral("戻")) {
            panels_.undoStep();
            // The continue skips the re-highlight; the current panel was never set back to normal
            // in this branch.
            continue;
        }
        fm_.highlightPanel(current());
    }
}

void ScanModes::入力補助2d() {
    panels_.clearTexts();
    for (;;) {
        fm_.highlightPanel(current());
        panels_.テキスト表示();
        if (fm_.me_r) return;
        stopScanTimer();
        rt_.processPending();
        // A wait that ended because the screen closes is no gesture: nothing is done with it.
        if (!switches_.WaitSwitchGesture([this] { return fm_.me_r; })) continue;
        fm_.normalPanel(current());
        // Switch1 steps down, Switch2 steps right, and any other gesture picks the current panel.
        if (switches_.SwitchGesture == switchGesture::Switch1) {
            cues_.StepCue(QString());
            stepDown();
            pacing_.lit(PromptLevel::Board, fm_.caption(current()));
        } else if (switches_.SwitchGesture == switchGesture::Switch2) {
            cues_.StepCue(QString());
            stepRight();
            pacing_.lit(PromptLevel::Board, fm_.caption(current()));
        } else {
            fm_.highlightPanel(current());
            cues_.SelectCue(QString());
            if (!pick()) return;
        }
    }
}

// Each round is a column scan, with the whole column lit and moving right, then a row scan inside
// the picked column. 座標y goes back to 0 after a pick, but 座標x stays, so the next column scan
// starts in the same column.
void ScanModes::入力補助1rds() {
    panels_.clearTexts();
    panels_.テキスト表示();
    // After ScanLoopsBeforePause passes without a press the scan pauses; the
    // press that resumes it starts again from the top-left panel.
    auto pauseAndRestart = [this] {
        if (!pauseScan()) return false;
        fm_.座標x = 0;
        fm_.座標y = 0;
        return true;
    };
    while (!fm_.me_r) {
        Sub_Timer2ReSet(pacing_.firstStepExtra());
        for (int i = 0; i < kPanelCount; ++i) {
            if (columnOf(i) == fm_.座標x)
                fm_.highlightPanel(i);
            else
                fm_.normalPanel(i);
        }
        pacing_.lit(PromptLevel::Board, columnName(fm_.座標x));
        pacing_.startScan();
        bool restart = false;
        // Column scan.
        for (;;) {
            rt_.yield();
            if (ScanTick) {
                ScanTick = false;
                for (int r = 0; r < kPanelRows; ++r) fm_.normalPanel(panelAt(fm_.座標x, r));
                stepRight();
                for (int r = 0; r < kPanelRows; ++r) fm_.highlightPanel(panelAt(fm_.座標x, r));
                // The column is named by its first kana.
                cues_.StepCue(columnName(fm_.座標x));
                pacing_.lit(PromptLevel::Board, columnName(fm_.座標x));
                // One pass is every column lit once.
                if (pacing_.stepTaken(kPanelColumns)) {
                    if (!pauseAndRestart()) return;
                    restart = true;
                    break;
                }
            }
            // A press is checked after the tick is handled in the same round, so it stops on the
            // column just lit.
            if (anyPressed()) break;
            if (fm_.me_r) return;
        }
        if (restart) continue;
        for (int r = 0; r < kPanelRows; ++r) fm_.normalPanel(panelAt(fm_.座標x, r));
        cues_.StageCue(QString());
        Sub_Timer2ReSet(pacing_.firstStepExtra());
        for (int i = 0; i < kPanelCount; ++i)
            if (columnOf(i) != fm_.座標x) fm_.dimPanel(i);
        fm_.highlightPanel(current());
        pacing_.lit(PromptLevel::Board, fm_.caption(current()));
        pacing_.startScan();
        // Row scan.
        for (;;) {
            rt_.yield();
            if (ScanTick) {
                ScanTick = false;
                fm_.normalPanel(current());
                stepDown();
                fm_.highlightPanel(current());
                cues_.StepCue(fm_.caption(current()));
                pacing_.lit(PromptLevel::Board, fm_.caption(current()));
                if (pacing_.stepTaken(kPanelRows)) {
                    if (!pauseAndRestart()) return;
                    restart = true;
                    break;
                }
            }
            if (anyPressed()) break;
            if (fm_.me_r) return;
        }
        if (restart) continue;
        for (int i = 0; i < kPanelCount; ++i) fm_.dimPanel(i);
        fm_.normalPanel(current());
        cues_.SelectCue(QString());
        if (!pick()) return;
        fm_.normalPanel(current());
        fm_.座標y = 0;
        fm_.highlightPanel(current());
        panels_.テキスト表示();
    }
}

void ScanModes::入力補助マウス() {
    panels_.clearTexts();
    panels_.テキスト表示();
    // A click asked for as the board closed last time is not taken now.
    pendingClick_ = {};
    mouseRoutine_ = true;
    while (!fm_.me_r) {
        rt_.yield();
        if (pendingClick_) std::exchange(pendingClick_, {})();
        // panelClicked moves 座標 to the clicked panel, so clicking "終" ends the loop after its
        // processing has run.
        if (fm_.caption(current()) == kEnd) break;
    }
    mouseRoutine_ = false;
}

void ScanModes::panelClicked(int i) {
    // PanelClickReady is false while a click's processing runs, so a second click cannot start
    // another one.
    if (settings_.OperationMode != operationMode::MouseDirect || !fm_.PanelClickReady || i < 0 || i >= kPanelCount) return;
    cues_.SelectCue(QString());
    fm_.PanelClickReady = false;
    fm_.highlightPanel(i);
    fm_.座標x = columnOf(i);
    fm_.座標y = rowOf(i);
    panels_.入力処理1(fm_.caption(i));
    fm_.normalPanel(i);
    panels_.テキスト表示();
    fm_.PanelClickReady = true;
}

void ScanModes::pictureClicked(QChar kind, int n) {
    // A picture is a panel too: while a panel's processing waits for a choice,
    // a click on it must not start a second one.
    if (settings_.OperationMode != operationMode::MouseDirect || !fm_.PanelClickReady || (kind != u's' && kind != u'k') || n < 1 || n > 5)
        return;
    fm_.PanelClickReady = false;
    // Pictures are processed under captions such as "s1" or "k5".
    panels_.入力処理1(QString(kind) + QString::number(n));
    fm_.PanelClickReady = true;
}

void ScanModes::入力補助2分割選択用表示(int Mmax, int Mmin, int Mmax2, int Mmin2) {
    // Indices are clamped to the board first, so the negative starts from the split below stay in
    // range. The first range wins over the second.
    auto clamp = [](int v) { return v < 0 ? 0 : v > kPanelCount - 1 ? kPanelCount - 1 : v; };
    Mmax = clamp(Mmax);
    Mmin = clamp(Mmin);
    Mmax2 = clamp(Mmax2);
    Mmin2 = clamp(Mmin2);
    for (int i = 0; i < kPanelCount; ++i) {
        if (i >= Mmin && i <= Mmax)
            fm_.highlightPanel(i);
        else if (i >= Mmin2 && i <= Mmax2)
            fm_.normalPanel(i);
        else
            fm_.dimPanel(i);
    }
}

void ScanModes::入力補助2分割選択() {
    panels_.clearTexts();
    panels_.テキスト表示();
    // The first caption of a half, which names it when it is spoken.
    auto halfName = [this](int from, int to) {
        for (int i = std::max(from, 0); i <= std::min(to, kPanelCount - 1); ++i)
            if (!fm_.caption(i).trimmed().isEmpty() && fm_.caption(i) != QStringLiteral("　")) return fm_.caption(i);
        return QString();
    };
    // Shows one half until the scan tick or a press; -1 when the screen closes,
    // 2 when the scan paused after its passes without a press and was resumed.
    auto offer = [&](int Mmax, int Mmin, int Mmax2, int Mmin2, bool first) -> int {
        cues_.StepCue(QString());
        Sub_Timer2ReSet(first ? pacing_.firstStepExtra() : 0);
        入力補助2分割選択用表示(Mmax, Mmin, Mmax2, Mmin2);
        pacing_.lit(PromptLevel::Board, halfName(Mmin, Mmax));
        for (;;) {
            rt_.yield();
            if (anyPressed()) return 1;
            if (fm_.me_r) return -1;
            if (ScanTick) {
                // Two halves make one pass.
                if (pacing_.stepTaken(2)) return pauseScan() ? 2 : -1;
                return 0;
            }
        }
    };
    while (!fm_.me_r) {
        Sub_Timer2ReSet();
        pacing_.startScan();
        // base -4 and L 5 give s = -4, so the halves are -4..27 (shown from 0) and 28..59. If the
        // first half is chosen, L 4 gives -4..11 and 12..27, and L 3 gives -4..3 and 4..11.
        // Choosing -4..3 sets base 0 and L 1, giving s = 0 and the halves 0..1 and 2..3.
        int base = -4;
        int L = 5;
        bool restart = false;
        while (L >= 0 && !restart) {
            if (L > 5) L = 5;
            if (L == 2 && base == 0) L = 3;
            const int size = 1 << (L + 1);
            const int half = 1 << L;
            const int s = ((base + 4) / size) * size - 4;
            int chosen = 0;  // 1 first half, 2 second half
            for (int pass = 0; pass < 2 && !chosen && !restart; ++pass) {
                int r = offer(s + half - 1, s, s + size - 1, s, pass == 0);
                if (r < 0) return;
                if (r == 2) restart = true;
                if (r == 1) {
                    chosen = 1;
                    break;
                }
                if (restart) break;
                r = offer(s + size - 1, s + half, s + size - 1, s, false);
                if (r < 0) return;
                if (r == 2) restart = true;
                if (r == 1) chosen = 2;
            }
            if (restart) break;
            // After a choice the pass count starts again for the smaller halves.
            if (chosen) pacing_.startScan();
            int newBase = s;
            if (chosen == 2) newBase = s + half;
            // With no choice in two passes, adding 2 and then taking 1 climbs one level to larger
            // halves, capped at L 5.
            if (!chosen) L += 2;
            if (newBase == -4 && L == 3) {
                base = 0;
                L -= 2;
            } else {
                base = newBase;
                L -= 1;
            }
        }
        if (restart) continue;
        cues_.SelectCue(QString());
        // The loop ends at L -1 only after a single-panel half is chosen, so base is that panel.
        fm_.座標x = columnOf(base);
        fm_.座標y = rowOf(base);
        if (!pick()) return;
        panels_.テキスト表示();
    }
}

}  // namespace vekora
