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
        for (const KeyStroke& s : kanaStrokes(code)) tapStroke(keys_, s);
    }
}

void KeyboardOutput::SendKeysText(const QString& text) {
    if (!text.isEmpty()) typer_.typeText(text);
}

}  // namespace vekora
