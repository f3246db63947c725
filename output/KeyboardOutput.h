// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key output into the foreground program ("SendKey" and "KeyBord" modes).
#include "core/Ports.h"
#include "output/ImeControl.h"
#include "output/KeyboardKeys.h"

namespace vekora {

// Types a text into the foreground window and returns once it has been delivered.
class TextTyper {
public:
    virtual ~TextTyper() = default;
    virtual void typeText(const QString& text) = 0;
};

class KeyboardOutput final : public KeyOutput {
public:
    KeyboardOutput(KeySink& keys, TextTyper& typer, ImeControl& ime);

    // A kana types its keys of the kana keyboard; "変換" presses the convert key,
    // "Ent" Enter, and "漢字" closes and reopens the input method. Anything else
    // (kanji, katakana, several characters) types nothing.
    void キーボードイベント(const QString& code) override;
    void SendKeysText(const QString& text) override;

private:
    KeySink& keys_;
    TextTyper& typer_;
    ImeControl& ime_;
};

}  // namespace vekora
