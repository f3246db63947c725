// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Physical keys of a Japanese (JIS, 106/109-key) keyboard, as X keycodes under
// the XKB model jp106 / layout jp (evdev keycodes). Input methods in kana-input
// mode read these positions, not the characters: the key that carries ち is
// the one marked A, whatever the layout prints on it.
#include <QString>
#include <vector>

namespace vekora {

// Receives key events. The XTest adapter sends them to the X server; tests record them.
class KeySink {
public:
    virtual ~KeySink() = default;
    virtual void sendKey(int keycode, bool down) = 0;
};

namespace jis {
inline constexpr int ShiftL = 50;           // left Shift
inline constexpr int AltL = 64;             // left Alt
inline constexpr int Enter = 36;            // Enter
inline constexpr int Henkan = 100;          // 変換, right of the space bar
inline constexpr int Muhenkan = 102;        // 無変換, left of the space bar
inline constexpr int KatakanaHiragana = 101;  // カタカナ/ひらがな (Alt: ローマ字)
inline constexpr int HankakuZenkaku = 49;   // 半角/全角, top left
inline constexpr int Dakuten = 34;          // @ key, kana ゛
inline constexpr int Handakuten = 35;       // [ key, kana ゜
inline constexpr int A = 38;                // A key, kana ち: the key the input-method probe types
}  // namespace jis

// One key of a sequence: the key pressed, alone or with Shift held.
struct KeyStroke {
    int keycode = 0;
    bool shift = false;
    bool operator==(const KeyStroke&) const = default;
};

// How the input method reads the keys: as the kana printed on them, or as
// Latin letters spelling the kana. The board never switches it (the Linux
// input methods save such a switch as the user's own setting); the probe reads
// it, and the board types the keys that this method reads.
enum class TypingMethod { Kana, Romaji };

// The strokes that type one kana; empty for anything the tables do not hold
// (kanji, katakana, Latin letters, several characters).
std::vector<KeyStroke> kanaStrokes(const QString& kana, TypingMethod method = TypingMethod::Kana);

// Presses and releases one stroke: Shift down, key down, key up, Shift up.
// Every key is released: a key left down in the X server repeats, and the
// next press of the same key would not arrive as a new press.
void tapStroke(KeySink& sink, const KeyStroke& stroke);

}  // namespace vekora
