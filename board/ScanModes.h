// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MainCont and the seven input routines: how one or two switches, or the mouse,
// move the highlight over the board and pick a panel.
#include "board/MainScreen.h"
#include "board/RemoteControl.h"
#include "core/ScanPacing.h"

#include <functional>

namespace vekora {

// What a picked panel does, and the text line (panel processing).
class PanelActions {
public:
    virtual ~PanelActions() = default;
    virtual void 入力処理1(const QString& caption) = 0;
    virtual void undoStep() = 0;
    virtual void テキスト表示() = 0;
    virtual void clearTexts() = 0;  // 入力文章 and 確定文章 become ""
    // Called before the remote window is first used in a load (it may have been closed by "Ｍ").
    virtual void ensureRemoteLoaded() = 0;
};

class ScanModes {
public:
    ScanModes(MainScreen& fm, RemoteControl& frm, SwitchPolling& switches, Cues& cues, PanelActions& panels);

    // Runs the routine of OperationMode until "終" or me_r, then closes the main screen.
    void MainCont();
    void runRoutine();  // the routine alone (tests)

    void 入力補助メイン();
    void 入力補助2d();
    void 入力補助1rds();
    void 入力補助マウス();
    void 入力補助2分割選択();
    void 入力補助2分割選択用表示(int Mmax, int Mmin, int Mmax2, int Mmin2);
    // extraMs lengthens only the first step after the restart (FirstStepExtra).
    void Sub_Timer2ReSet(int extraMs = 0);

    // Mouse handlers of the main screen (mode 6 only).
    void panelClicked(int i);
    void pictureClicked(QChar kind, int n);
    // A click asked for from inside a timer's tick (dwelling): the mouse routine
    // runs it after its next yield, so the panel's processing may wait for a
    // choice while the timers go on.
    void clickSoon(std::function<void()> click) { pendingClick_ = std::move(click); }
    // The mouse routine is waiting for clicks (the mode may have been changed by
    // the quick menu while another routine goes on).
    bool mouseRoutineRunning() const { return mouseRoutine_; }

    bool ScanTick = false;
    ScanPacing& pacing() { return pacing_; }

private:
    int current() const { return panelAt(fm_.座標x, fm_.座標y); }
    void stepRight() { fm_.座標x = (fm_.座標x + 1) % kPanelColumns; }
    void stepDown() { fm_.座標y = (fm_.座標y + 1) % kPanelRows; }
    void stopScanTimer();
    // Picks the highlighted panel; false when it is "終" (the routine ends).
    bool pick();
    bool anyPressed();
    // Stops the scan and shows it paused until the next press; false when the screen closes meanwhile.
    bool pauseScan();
    // The name a column is spoken and cued by: its first kana.
    QString columnName(int column) const;

    MainScreen& fm_;
    RemoteControl& frm_;
    SwitchPolling& switches_;
    Cues& cues_;
    PanelActions& panels_;
    Runtime& rt_;
    Settings& settings_;
    ScanPacing pacing_;
    std::function<void()> pendingClick_;
    bool mouseRoutine_ = false;
};

}  // namespace vekora
