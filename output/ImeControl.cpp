// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/ImeControl.h"

#include <algorithm>

namespace vekora {

// Only an exact one-character result counts. An empty box (the probe timed out), several
// characters or any other character gives Unknown, and imeActionFor presses nothing for Unknown.
ImeState classifyProbeResult(const QString& text) {
    if (text == u"A" || text == u"a") return ImeState::ClosedKanaLockOff;
    if (text == u"ﾁ") return ImeState::ClosedKanaLockOn;
    if (text == u"あ") return ImeState::OpenRomaji;
    if (text == u"ち") return ImeState::OpenKana;
    if (text == u"ア") return ImeState::OpenKatakana;
    if (text == u"ａ" || text == u"Ａ") return ImeState::OpenFullWidth;
    return ImeState::Unknown;
}

bool isOpen(ImeState s) {
    return s == ImeState::OpenRomaji || s == ImeState::OpenKana || s == ImeState::OpenKatakana ||
           s == ImeState::OpenFullWidth;
}

bool isClosed(ImeState s) { return s == ImeState::ClosedKanaLockOff || s == ImeState::ClosedKanaLockOn; }

// IMEON toggles only from a closed state and IMEOFF only from an open one, so a repeated call or
// an Unknown probe presses nothing. For example, カナ入力ON on OpenRomaji gives TypingMethodKey
// without outright keys. With outright keys the probe has already tapped kanaInput, so it gives
// None.
ImeAction imeActionFor(ImeProcedure p, ImeState s, bool outright) {
    using A = ImeAction;
    using S = ImeState;
    switch (p) {
    case ImeProcedure::IMEON:
        return (s == S::ClosedKanaLockOff || s == S::ClosedKanaLockOn) ? A::ToggleIme : A::None;
    case ImeProcedure::IMEOFF:
        return (s == S::OpenRomaji || s == S::OpenKana || s == S::OpenKatakana || s == S::OpenFullWidth)
                   ? A::ToggleIme
                   : A::None;
    case ImeProcedure::カナ入力ON:
        if (s == S::ClosedKanaLockOff || s == S::OpenKatakana) return A::KanaKey;
        if (s == S::OpenRomaji && !outright) return A::TypingMethodKey;
        return A::None;
    case ImeProcedure::カナ入力OFF:
        if (s == S::ClosedKanaLockOn) return A::KanaKey;
        if (s == S::OpenKana) return outright ? A::KanaKey : A::TypingMethodKey;
        return A::None;
    }
    return A::None;
}

// maxProbes is raised to at least 1, so every procedure probes once. The poll timer starts
// disabled and runs only inside the waits.
ImeControl::ImeControl(Runtime& rt, KeySink& keys, ImeProbeBox& box, ImeKeys map, int maxProbes)
    : rt_(rt), keys_(keys), box_(box), map_(std::move(map)), maxProbes_(std::max(1, maxProbes)),
      poll_(rt.createTimer()) {
    poll_->setInterval(kPollMs);
    poll_->setEnabled(false);
}

ImeControl::~ImeControl() = default;

ImeState ImeControl::IMEON() { return run(ImeProcedure::IMEON); }
ImeState ImeControl::IMEOFF() { return run(ImeProcedure::IMEOFF); }
ImeState ImeControl::カナ入力ON() { return run(ImeProcedure::カナ入力ON); }
ImeState ImeControl::カナ入力OFF() { return run(ImeProcedure::カナ入力OFF); }

void ImeControl::ソフトボード画面設定2() {
    // found_ keeps the state from before IMEON acted, and closeForTeardown reads it.
    found_ = IMEON();
}

void ImeControl::closeForTeardown() {
    // If the input method was closed at load, IMEON opened it, so IMEOFF closes it again. If it
    // was open, IMEON reopens it only if it is now closed. Resetting found_ makes a second call
    // press nothing.
    if (isClosed(found_)) IMEOFF();
    else if (isOpen(found_)) IMEON();
    found_ = ImeState::Unknown;
}

// For example, modifiers {ShiftL, AltL} with key K send Shift down, Alt down, K down, K up, Alt
// up, Shift up.
void ImeControl::tap(const KeyChord& c) {
    if (c.empty()) return;
    for (int m : c.modifiers) keys_.sendKey(m, true);
    keys_.sendKey(c.key, true);
    keys_.sendKey(c.key, false);
    for (auto it = c.modifiers.rbegin(); it != c.modifiers.rend(); ++it) keys_.sendKey(*it, false);
}

// Yields for a while, so events already on their way are handled.
void ImeControl::waitMs(int ms) {
    // The do-while yields at least once, even for 0 ms.
    const std::int64_t start = rt_.nowMs();
    poll_->setEnabled(true);
    do {
        rt_.yield();
    } while (rt_.nowMs() - start < ms);
    poll_->setEnabled(false);
}

// Key events from another connection and the input method's commit arrive
// some time after the keys were sent; one yield is not always enough.
void ImeControl::waitForText() {
    // On a timeout the box stays empty, and classifyProbeResult turns that into Unknown.
    const std::int64_t start = rt_.nowMs();
    poll_->setEnabled(true);
    while (box_.text().isEmpty() && rt_.nowMs() - start < kProbeTimeoutMs) rt_.yield();
    poll_->setEnabled(false);
}

ImeState ImeControl::run(ImeProcedure p) {
    ImeState first = ImeState::Unknown;
    // With maxProbes_ 3, a pass that presses a key is followed by another probe, up to three
    // passes. The loop stops early at the first pass whose action is None.
    for (int i = 0; i < maxProbes_; ++i) {
        ImeState seen = ImeState::Unknown;
        const ImeAction a = probeOnce(p, seen);
        if (i == 0) first = seen;
        if (a == ImeAction::None) break;
    }
    // The returned state is what the first pass saw, before any key pressed.
    return first;
}

ImeAction ImeControl::probeOnce(ImeProcedure p, ImeState& seen) {
    box_.clearAndFocus();
    waitMs(kFocusSettleMs);
    // With outright keys the typing method is set before the probe, so the probe already reads its
    // result.
    if (map_.outrightTypingKeys()) {
        if (p == ImeProcedure::カナ入力ON) tap(map_.kanaInput);
        if (p == ImeProcedure::カナ入力OFF) tap(map_.romajiInput);
    }
    tap(KeyChord{{}, map_.probeKey});
    waitMs(kPollMs);
    tap(KeyChord{{}, map_.enterKey});
    waitForText();
    seen = classifyProbeResult(box_.text());
    // typing_ changes only on these two states. Closed, katakana, full-width and Unknown probes
    // keep the earlier value.
    if (seen == ImeState::OpenKana) typing_ = TypingMethod::Kana;
    if (seen == ImeState::OpenRomaji) typing_ = TypingMethod::Romaji;
    ImeAction action = imeActionFor(p, seen, map_.outrightTypingKeys());
    const KeyChord* key = nullptr;
    switch (action) {
    case ImeAction::None: break;
    case ImeAction::ToggleIme: key = &map_.toggleIme; break;
    case ImeAction::KanaKey: key = &map_.kanaKey; break;
    case ImeAction::TypingMethodKey: key = &map_.typingMethodToggle; break;
    }
    // No such key on this input method: nothing to press, and probing again would read the same.
    if (key && key->empty()) action = ImeAction::None;
    if (key) tap(*key);
    // The keys above go to the box's input context; let them land before the focus moves.
    waitMs(kFocusSettleMs);
    box_.restoreFocus();
    // The same the other way: keys typed next (SendKey's text) must reach the program's context.
    waitMs(kFocusSettleMs);
    return action;
}

}  // namespace vekora
