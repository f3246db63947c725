// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Brings the foreground input method into a known state by probing it: type the
// key that carries "a" (and ち) into the hidden text box Text2, press Enter, read
// what arrived, and press the keys that move it to the state asked for.
#include "core/Runtime.h"
#include "output/KeyboardKeys.h"

#include <QString>
#include <memory>
#include <vector>

namespace vekora {

// The hidden text box Text2 of the main screen.
class ImeProbeBox {
public:
    virtual ~ImeProbeBox() = default;
    // Empties the box and gives it the input focus, remembering who had it.
    virtual void clearAndFocus() = 0;
    virtual QString text() = 0;
    // Hands the focus back to the window that had it before clearAndFocus().
    virtual void restoreFocus() = 0;
};

// A key pressed with modifiers held (modifiers go down in order, up in reverse).
struct KeyChord {
    std::vector<int> modifiers;
    int key = 0;  // 0: no such key
    bool empty() const { return key == 0; }
};

// The keys that drive the input method, as X keycodes of a JIS keyboard.
struct ImeKeys {
    int probeKey = jis::A;
    int enterKey = jis::Enter;
    // Opens or closes the input method (fcitx5's trigger key, Mozc's on/off key).
    KeyChord toggleIme{{}, jis::HankakuZenkaku};
    // The kana key, the keys that set romaji or kana input outright, and the
    // key that switches between them. None by default: the Linux input methods
    // keep what these keys switch as the user's saved setting (Anthy rewrites
    // its anthy.conf at once: the カタカナ/ひらがな key cycles its input mode,
    // Alt+カタカナ/ひらがな its typing method), and Mozc has no such keys. The
    // board reads the typing method instead and types what it reads
    // (TypingMethod). An empty key is never pressed.
    KeyChord kanaKey;
    KeyChord romajiInput;
    KeyChord kanaInput;
    KeyChord typingMethodToggle;

    bool outrightTypingKeys() const { return !romajiInput.empty() && !kanaInput.empty(); }
};

enum class ImeState {
    ClosedKanaLockOff,  // "A", "a"
    ClosedKanaLockOn,   // "ﾁ"
    OpenRomaji,         // "あ"
    OpenKana,           // "ち"
    OpenKatakana,       // "ア"
    OpenFullWidth,      // "ａ", "Ａ"
    Unknown,            // anything else: leave the input method alone
};

enum class ImeProcedure { IMEON, IMEOFF, カナ入力ON, カナ入力OFF };
enum class ImeAction { None, ToggleIme, KanaKey, TypingMethodKey };

ImeState classifyProbeResult(const QString& text);
bool isOpen(ImeState s);
bool isClosed(ImeState s);
// What a procedure does after the probe. With outright typing-method keys the
// probe has already set romaji or kana input; without them the two states that
// came out wrong are switched with the toggle key.
ImeAction imeActionFor(ImeProcedure procedure, ImeState state, bool outrightTypingKeys);

class ImeControl {
public:
    // maxProbes: how often a procedure probes and acts until the state is right.
    // The Linux input methods switch modes by toggling, and one probe cannot see
    // both the katakana and the typing method, so one pass may leave it half done.
    ImeControl(Runtime& rt, KeySink& keys, ImeProbeBox& box, ImeKeys map = {}, int maxProbes = 3);
    ~ImeControl();

    // Each returns the state the first probe saw (before acting on it).
    ImeState IMEON();
    ImeState IMEOFF();
    ImeState カナ入力ON();
    ImeState カナ入力OFF();

    // IME preparation at load: opens the input method and remembers whether it
    // was open before.
    void ソフトボード画面設定2();
    // The input-method half of the teardown at unload: the input method is left
    // open or closed as the load found it; nothing else is pressed.
    void closeForTeardown();

    // How the open input method reads keys, as the last probe that saw it open
    // read it; kana input until then.
    TypingMethod typingMethod() const { return typing_; }
    // The state the load's first probe found.
    ImeState foundAtLoad() const { return found_; }

    // Longest wait for the probe's character to arrive in the box.
    static constexpr int kProbeTimeoutMs = 500;
    static constexpr int kPollMs = 20;
    // The input method learns of a focus change over its own channel (D-Bus for
    // fcitx5 and IBus): keys sent sooner bypass it or reach the wrong context.
    static constexpr int kFocusSettleMs = 150;

private:
    ImeState run(ImeProcedure p);
    ImeAction probeOnce(ImeProcedure p, ImeState& seen);
    void tap(const KeyChord& chord);
    void waitMs(int ms);
    void waitForText();

    Runtime& rt_;
    KeySink& keys_;
    ImeProbeBox& box_;
    ImeKeys map_;
    int maxProbes_;
    std::unique_ptr<RuntimeTimer> poll_;
    ImeState found_ = ImeState::Unknown;
    TypingMethod typing_ = TypingMethod::Kana;
};

}  // namespace vekora
