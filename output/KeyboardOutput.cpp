// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/KeyboardOutput.h"

namespace vekora {

KeyboardOutput::KeyboardOutput(KeySink& keys, TextTyper& typer, ImeControl& ime)
    : keys_(keys), typer_(typer), ime_(ime) {}

void KeyboardOutput::キーボードイベント(const QString& code) {
    if (code == u"変換") {
        tapStroke(keys_, {jis::Henkan, false});
    } else if (code == u"Ent") {
        tapStroke(keys_, {jis::Enter, false});
    } else if (code == u"漢字") {
        ime_.IMEOFF();
        ime_.IMEON();
    } else {
        for (const KeyStroke& s : kanaStrokes(code, ime_.typingMethod())) tapStroke(keys_, s);
    }
}

// The text goes as keys bound to its characters. An open input method would
// read them as its own kana or romaji keys, so it is closed around the typing
// and opened again when it was open.
void KeyboardOutput::SendKeysText(const QString& text) {
    if (text.isEmpty()) return;
    const ImeState before = ime_.IMEOFF();
    typer_.typeText(text);
    if (isOpen(before)) ime_.IMEON();
}

}  // namespace vekora
