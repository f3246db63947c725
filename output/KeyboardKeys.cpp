#include "output/KeyboardKeys.h"

#include <QHash>

namespace vekora {
namespace {

struct Entry {
    char16_t kana;
    int keycode;
    bool shift;
};

// The kana keyboard, key by key (X keycode, JIS position, kana printed on it).
constexpr Entry kBaseKeys[] = {
    // Number row.
    {u'ぬ', 10, false},  // 1
    {u'ふ', 11, false},  // 2
    {u'あ', 12, false},  // 3
    {u'ぁ', 12, true},   // Shift+3
    {u'う', 13, false},  // 4
    {u'ぅ', 13, true},   // Shift+4
    {u'え', 14, false},  // 5
    {u'ぇ', 14, true},   // Shift+5
    {u'お', 15, false},  // 6
    {u'ぉ', 15, true},   // Shift+6
    {u'や', 16, false},  // 7
    {u'ゃ', 16, true},   // Shift+7
    {u'ゆ', 17, false},  // 8
    {u'ゅ', 17, true},   // Shift+8
    {u'よ', 18, false},  // 9
    {u'ょ', 18, true},   // Shift+9
    {u'わ', 19, false},  // 0
    {u'を', 19, true},   // Shift+0
    {u'ほ', 20, false},  // - (minus)
    {u'へ', 21, false},  // ^ (caret)
    {u'ー', 132, false}, // ¥ (yen), right of ^
    // Upper letter row.
    {u'た', 24, false},  // Q
    {u'て', 25, false},  // W
    {u'い', 26, false},  // E
    {u'ぃ', 26, true},   // Shift+E
    {u'す', 27, false},  // R
    {u'か', 28, false},  // T
    {u'ん', 29, false},  // Y
    {u'な', 30, false},  // U
    {u'に', 31, false},  // I
    {u'ら', 32, false},  // O
    {u'せ', 33, false},  // P
    // Home row.
    {u'ち', 38, false},  // A
    {u'と', 39, false},  // S
    {u'し', 40, false},  // D
    {u'は', 41, false},  // F
    {u'き', 42, false},  // G
    {u'く', 43, false},  // H
    {u'ま', 44, false},  // J
    {u'の', 45, false},  // K
    {u'り', 46, false},  // L
    {u'れ', 47, false},  // ; (semicolon)
    {u'け', 48, false},  // : (colon)
    {u'む', 51, false},  // ] (right bracket), left of Enter
    // Lower letter row.
    {u'つ', 52, false},  // Z
    {u'っ', 52, true},   // Shift+Z
    {u'さ', 53, false},  // X
    {u'そ', 54, false},  // C
    {u'ひ', 55, false},  // V
    {u'こ', 56, false},  // B
    {u'み', 57, false},  // N
    {u'も', 58, false},  // M
    {u'ね', 59, false},  // , (comma)
    {u'る', 60, false},  // . (period)
    {u'め', 61, false},  // / (slash)
    {u'ろ', 97, false},  // \ (backslash, ろ), left of right Shift
};

// Voiced kana: the base kana's key, then the ゛ key (@). Semi-voiced: then the ゜ key ([).
constexpr char16_t kVoiced[][2] = {
    {u'が', u'か'}, {u'ぎ', u'き'}, {u'ぐ', u'く'}, {u'げ', u'け'}, {u'ご', u'こ'},
    {u'ざ', u'さ'}, {u'じ', u'し'}, {u'ず', u'す'}, {u'ぜ', u'せ'}, {u'ぞ', u'そ'},
    {u'だ', u'た'}, {u'ぢ', u'ち'}, {u'づ', u'つ'}, {u'で', u'て'}, {u'ど', u'と'},
    {u'ば', u'は'}, {u'び', u'ひ'}, {u'ぶ', u'ふ'}, {u'べ', u'へ'}, {u'ぼ', u'ほ'},
};
constexpr char16_t kSemiVoiced[][2] = {
    {u'ぱ', u'は'}, {u'ぴ', u'ひ'}, {u'ぷ', u'ふ'}, {u'ぺ', u'へ'}, {u'ぽ', u'ほ'},
};

QHash<char16_t, std::vector<KeyStroke>> buildTable() {
    QHash<char16_t, std::vector<KeyStroke>> t;
    for (const Entry& e : kBaseKeys) t.insert(e.kana, {KeyStroke{e.keycode, e.shift}});
    for (const auto& v : kVoiced) {
        auto s = t.value(v[1]);
        s.push_back({jis::Dakuten, false});
        t.insert(v[0], s);
    }
    for (const auto& v : kSemiVoiced) {
        auto s = t.value(v[1]);
        s.push_back({jis::Handakuten, false});
        t.insert(v[0], s);
    }
    return t;
}

}  // namespace

std::vector<KeyStroke> kanaStrokes(const QString& kana) {
    static const QHash<char16_t, std::vector<KeyStroke>> table = buildTable();  // immutable
    if (kana.size() != 1) return {};
    return table.value(kana.at(0).unicode());
}

void tapStroke(KeySink& sink, const KeyStroke& stroke) {
    if (stroke.shift) sink.sendKey(jis::ShiftL, true);
    sink.sendKey(stroke.keycode, true);
    sink.sendKey(stroke.keycode, false);
    if (stroke.shift) sink.sendKey(jis::ShiftL, false);
}

}  // namespace vekora
