// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What happens when a panel is picked: 入力処理1 and the text state it owns
// (confirmed text, pending kana, speech queue, the ten-step undo ring).
// Everything it drives — the candidate step, the chooser, speech, the quick
// menu, the board builder — is handed in, so the logic runs without windows.
#include "core/Cues.h"
#include "core/Ports.h"
#include "core/Settings.h"
#include "core/TextState.h"
#include "output/Scenes.h"
#include "output/WordLog.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vekora {

// The main screen's text line Text1 (a locked, multi-line box).
class TextLineView {
public:
    virtual ~TextLineView() = default;
    // Sets the text line and puts the caret after its last character, so a long text scrolls to its end.
    virtual void setTextLine(const QString& text) = 0;
};

// The parts of the program that panel processing drives.
class PanelEvents {
public:
    virtual ~PanelEvents() = default;
    // The main screen's closing flag me_r.
    virtual bool closing() = 0;
    // The candidate step: shows the offered kana (in order) and the dictionary words
    // that continue the pending kana with one of them, and applies the pick.
    virtual void 入力処理1b(const QStringList& offered) = 0;
    // The general chooser: the 0-based position picked, or nothing when its window closed.
    virtual std::optional<int> 変換選択(const QStringList& texts) = 0;
    // Adds a typed word to the user dictionary.
    virtual void LearnWord(const QString& word) = 0;
    // Speaks and empties 読上文章 through the current output mode.
    virtual void 発声処理1() = 0;
    // Unloads the remote-control window FRM and the candidate window f2.
    virtual void closeRemoteAndCandidate() = 0;
    // The switch-operated quick menu.
    virtual void メニューb() = 0;
    // Rebuilds the board for the current settings; leaves the main window hidden.
    virtual void 画面設定() = 0;
    // Shows the main window again, in the window state the board builder set.
    virtual void showMainWindow() = 0;
    // A sentence was spoken or ended ("♪", "次", "前", "消"), after all the panel
    // does: what was learned can be kept.
    virtual void sentenceEnded() = 0;
    // The sentence is said: "♪" with the confirmed text in place (before it is
    // cleared), or "Ent" in the keyboard output modes.
    virtual void sentenceSaid() = 0;
    // Rings the call bell ("呼").
    virtual void callBell() = 0;
    // Plays quick keyword n recorded in the user's own voice, in place of its
    // text; false when there is none to play.
    virtual bool recordedPhrase(int n) = 0;
};

class PanelProcessing {
public:
    PanelProcessing(const Settings& settings, TextState& text, Cues& cues, KeyOutput& keys, WordLog& wordLog,
                    Scenes& scenes, PanelEvents& events);
    // The dispatch rows refer to this object: it stays where it was made.
    PanelProcessing(const PanelProcessing&) = delete;
    PanelProcessing& operator=(const PanelProcessing&) = delete;

    // The text line may come and go with the main window; null detaches it.
    void setTextLine(TextLineView* view) { textLine_ = view; }

    // Carries out the panel with this caption, then takes an undo snapshot.
    // Does nothing while the main screen is closing.
    void 入力処理1(const QString& caption);
    // Confirms the pending kana (learning it when it is two characters or more).
    void 入力確定();
    // Writes 確定文章 & "[" & 入力文章 & "]" into the text line.
    void テキスト表示();
    // Queues quick keyword n (1..5) for speech; another n queues an empty keyword.
    void Sub_クイックキーワード(int n);
    // One step back through the undo ring ("戻"; the remote's "戻" runs it alone).
    void undoStep();

    // The kana a kana panel offers, in order; empty for any other caption.
    static QStringList offeredKana(const QString& caption);

private:
    void undoSnapshot();
    void speak();        // "♪"
    void recall();       // "前"
    void endSentence();  // 文書out, then both texts cleared

    const Settings& settings_;
    TextState& text_;
    Cues& cues_;
    KeyOutput& keys_;
    WordLog& wordLog_;
    Scenes& scenes_;
    PanelEvents& events_;
    TextLineView* textLine_ = nullptr;
    QHash<QString, std::function<void()>> rows_;
    bool sentenceEnded_ = false;
};

}  // namespace vekora
