#include "board/ScanModes.h"

#include "switches/SwitchPolling.h"

namespace vekora {

namespace {
const QString kEnd = QStringLiteral("終");
}

ScanModes::ScanModes(MainScreen& fm, RemoteControl& frm, SwitchPolling& switches, Cues& cues, PanelActions& panels)
    : fm_(fm), frm_(frm), switches_(switches), cues_(cues), panels_(panels), rt_(fm.runtime()), settings_(fm.settings()) {
    fm_.Timer2().setOnTick([this] {
        fm_.Timer2().setInterval(scanStepMs(settings_));
        ScanTick = true;
    });
}

void ScanModes::MainCont() {
    runRoutine();
    stopScanTimer();
    fm_.unload();
}

void ScanModes::runRoutine() {
    switch (settings_.OperationMode) {
        case 1:
        case 2:
        case 3: 入力補助メイン(); break;
        case 4: 入力補助2d(); break;
        case 5: 入力補助1rds(); break;
        case 6: 入力補助マウス(); break;
        case 7: 入力補助2分割選択(); break;
        default: break;
    }
}

void ScanModes::Sub_Timer2ReSet() {
    RuntimeTimer& t = fm_.Timer2();
    t.setEnabled(false);
    t.setInterval(firstScanStepMs(settings_));
    ScanTick = false;
    t.setEnabled(true);
}

void ScanModes::stopScanTimer() {
    fm_.Timer2().setInterval(scanStepMs(settings_));
    fm_.Timer2().setEnabled(false);
}

bool ScanModes::anyPressed() {
    switches_.PollSwitches();
    return switches_.Switch1Pressed || switches_.Switch2Pressed;
}

bool ScanModes::pick() {
    const QString caption = fm_.caption(current());
    if (caption == kEnd) return false;
    panels_.入力処理1(caption);
    return true;
}

void ScanModes::入力補助メイン() {
    panels_.clearTexts();
    fm_.highlightPanel(current());
    for (;;) {
        panels_.テキスト表示();
        if (fm_.me_r) return;
        stopScanTimer();
        if (ensureRemoteLoaded) ensureRemoteLoaded();
        const QString button = frm_.入力1([this] { return fm_.placementFor(current()); });
        if (fm_.me_r) return;
        if (button == QStringLiteral("→")) {
            cues_.StepCue(QString());
            fm_.normalPanel(current());
            stepRight();
        } else if (button == QStringLiteral("↓")) {
            cues_.StepCue(QString());
            fm_.normalPanel(current());
            stepDown();
        } else if (button == QStringLiteral("決")) {
            cues_.SelectCue(QString());
            if (fm_.caption(current()) == kEnd) return;
            panels_.入力処理1(fm_.caption(current()));
            fm_.normalPanel(current());
            // Read here, not once at the start: the quick menu may have changed it.
            if (settings_.OperationMode == 3) {
                fm_.座標x = 0;
                fm_.座標y = 0;
            }
        } else if (button == QStringLiteral("戻")) {
            panels_.undoStep();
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
        if (switches_.SwitchGesture == 1) {
            cues_.StepCue(QString());
            stepDown();
        } else if (switches_.SwitchGesture == 2) {
            cues_.StepCue(QString());
            stepRight();
        } else {
            fm_.highlightPanel(current());
            cues_.SelectCue(QString());
            if (!pick()) return;
        }
    }
}

void ScanModes::入力補助1rds() {
    panels_.clearTexts();
    panels_.テキスト表示();
    while (!fm_.me_r) {
        Sub_Timer2ReSet();
        for (int i = 0; i < 60; ++i) {
            if (i / 6 == fm_.座標x)
                fm_.highlightPanel(i);
            else
                fm_.normalPanel(i);
        }
        // Column scan.
        for (;;) {
            rt_.yield();
            if (ScanTick) {
                ScanTick = false;
                for (int r = 0; r < 6; ++r) fm_.normalPanel(6 * fm_.座標x + r);
                stepRight();
                for (int r = 0; r < 6; ++r) fm_.highlightPanel(6 * fm_.座標x + r);
                QString name = fm_.caption(6 * fm_.座標x + 1);
                // The column is named by its first kana.
                if (name == QStringLiteral("ゆ")) name = QStringLiteral("や");
                cues_.StepCue(name);
            }
            if (anyPressed()) break;
            if (fm_.me_r) return;
        }
        for (int r = 0; r < 6; ++r) fm_.normalPanel(6 * fm_.座標x + r);
        cues_.StageCue(QString());
        Sub_Timer2ReSet();
        for (int i = 0; i < 60; ++i)
            if (i / 6 != fm_.座標x) fm_.dimPanel(i);
        fm_.highlightPanel(current());
        // Row scan.
        for (;;) {
            rt_.yield();
            if (ScanTick) {
                ScanTick = false;
                fm_.normalPanel(current());
                stepDown();
                fm_.highlightPanel(current());
                cues_.StepCue(fm_.caption(current()));
            }
            if (anyPressed()) break;
            if (fm_.me_r) return;
        }
        for (int i = 0; i < 60; ++i) fm_.dimPanel(i);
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
    while (!fm_.me_r) {
        rt_.yield();
        if (fm_.caption(current()) == kEnd) return;
    }
}

void ScanModes::panelClicked(int i) {
    if (settings_.OperationMode != 6 || !fm_.PanelClickReady || i < 0 || i >= 60) return;
    cues_.SelectCue(QString());
    fm_.PanelClickReady = false;
    fm_.highlightPanel(i);
    fm_.座標x = i / 6;
    fm_.座標y = i % 6;
    panels_.入力処理1(fm_.caption(i));
    fm_.normalPanel(i);
    panels_.テキスト表示();
    fm_.PanelClickReady = true;
}

void ScanModes::pictureClicked(QChar kind, int n) {
    // A picture is a panel too: while a panel's processing waits for a choice,
    // a click on it must not start a second one.
    if (settings_.OperationMode != 6 || !fm_.PanelClickReady || (kind != u's' && kind != u'k') || n < 1 || n > 5)
        return;
    fm_.PanelClickReady = false;
    panels_.入力処理1(QString(kind) + QString::number(n));
    fm_.PanelClickReady = true;
}

void ScanModes::入力補助2分割選択用表示(int Mmax, int Mmin, int Mmax2, int Mmin2) {
    auto clamp = [](int v) { return v < 0 ? 0 : v > 59 ? 59 : v; };
    Mmax = clamp(Mmax);
    Mmin = clamp(Mmin);
    Mmax2 = clamp(Mmax2);
    Mmin2 = clamp(Mmin2);
    for (int i = 0; i < 60; ++i) {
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
    // Shows one half until the scan tick or a press; -1 when the screen closes.
    auto offer = [this](int Mmax, int Mmin, int Mmax2, int Mmin2) -> int {
        cues_.StepCue(QString());
        Sub_Timer2ReSet();
        入力補助2分割選択用表示(Mmax, Mmin, Mmax2, Mmin2);
        for (;;) {
            rt_.yield();
            if (anyPressed()) return 1;
            if (fm_.me_r) return -1;
            if (ScanTick) return 0;
        }
    };
    while (!fm_.me_r) {
        Sub_Timer2ReSet();
        int base = -4;
        int L = 5;
        while (L >= 0) {
            if (L > 5) L = 5;
            if (L == 2 && base == 0) L = 3;
            const int size = 1 << (L + 1);
            const int half = 1 << L;
            const int s = ((base + 4) / size) * size - 4;
            int chosen = 0;  // 1 first half, 2 second half
            for (int pass = 0; pass < 2 && !chosen; ++pass) {
                int r = offer(s + half - 1, s, s + size - 1, s);
                if (r < 0) return;
                if (r > 0) {
                    chosen = 1;
                    break;
                }
                r = offer(s + size - 1, s + half, s + size - 1, s);
                if (r < 0) return;
                if (r > 0) chosen = 2;
            }
            int newBase = s;
            if (chosen == 2) newBase = s + half;
            if (!chosen) L += 2;
            if (newBase == -4 && L == 3) {
                base = 0;
                L -= 2;
            } else {
                base = newBase;
                L -= 1;
            }
        }
        cues_.SelectCue(QString());
        fm_.座標x = base / 6;
        fm_.座標y = base % 6;
        if (!pick()) return;
        panels_.テキスト表示();
    }
}

}  // namespace vekora
