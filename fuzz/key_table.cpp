// SPDX-License-Identifier: GPL-3.0-or-later
// The kana key table: any text gives no strokes or one or two of real keys.
#include "fuzz/FuzzCheck.h"
#include "output/KeyboardKeys.h"

using namespace vekora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = fuzz::utf16Of(data, size);
    const std::vector<KeyStroke> strokes = kanaStrokes(text);
    fuzz::expect(strokes.size() <= 2, "a kana takes at most two strokes");
    if (text.size() != 1) fuzz::expect(strokes.empty(), "only a single kana has strokes");
    for (const KeyStroke& s : strokes) fuzz::expect(s.keycode >= 8 && s.keycode <= 255, "strokes are X keycodes");
    // Each kana of the table on its own, in the text's characters.
    for (const QChar c : text) {
        const std::vector<KeyStroke> one = kanaStrokes(QString(c));
        for (const KeyStroke& s : one) fuzz::expect(s.keycode >= 8 && s.keycode <= 255, "strokes are X keycodes");
    }
    return 0;
}
