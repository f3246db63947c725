// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The ろ key (left of right Shift) and the ¥ key both give a backslash
    // alone; Anthy reads that as ー and only the Shift level (_) as ろ. The
    // Shift level is ろ for Mozc too.
    {u'ろ', 97, true},   // Shift+\ (underscore), the ろ key
};

// Romaji input: the Latin spelling that Anthy's and Mozc's default romaji
// tables both read as the kana. Small kana take x, ん is nn (a lone n waits for
// the next letter).
constexpr struct {
    char16_t kana;
    const char* latin;
} kRomaji[] = {
    {u'あ', "a"},   {u'い', "i"},   {u'う', "u"},   {u'え', "e"},   {u'お', "o"},
    {u'ぁ', "xa"},  {u'ぃ', "xi"},  {u'ぅ', "xu"},  {u'ぇ', "xe"},  {u'ぉ', "xo"},
    {u'か', "ka"},  {u'き', "ki"},  {u'く', "ku"},  {u'け', "ke"},  {u'こ', "ko"},
    {u'が', "ga"},  {u'ぎ', "gi"},  {u'ぐ', "gu"},  {u'げ', "ge"},  {u'ご', "go"},
    {u'さ', "sa"},  {u'し', "si"},  {u'す', "su"},  {u'せ', "se"},  {u'そ', "so"},
    {u'ざ', "za"},  {u'じ', "zi"},  {u'ず', "zu"},  {u'ぜ', "ze"},  {u'ぞ', "zo"},
    {u'た', "ta"},  {u'ち', "ti"},  {u'つ', "tu"},  {u'て', "te"},  {u'と', "to"},
    {u'だ', "da"},  {u'ぢ', "di"},  {u'づ', "du"},  {u'で', "de"},  {u'ど', "do"},
    {u'っ', "xtu"},
    {u'な', "na"},  {u'に', "ni"},  {u'ぬ', "nu"},  {u'ね', "ne"},  {u'の', "no"},
    {u'は', "ha"},  {u'ひ', "hi"},  {u'ふ', "hu"},  {u'へ', "he"},  {u'ほ', "ho"},
    {u'ば', "ba"},  {u'び', "bi"},  {u'ぶ', "bu"},  {u'べ', "be"},  {u'ぼ', "bo"},
    {u'ぱ', "pa"},  {u'ぴ', "pi"},  {u'ぷ', "pu"},  {u'ぺ', "pe"},  {u'ぽ', "po"},
    {u'ま', "ma"},  {u'み', "mi"},  {u'む', "mu"},  {u'め', "me"},  {u'も', "mo"},
    {u'や', "ya"},  {u'ゆ', "yu"},  {u'よ', "yo"},  {u'ゃ', "xya"}, {u'ゅ', "xyu"}, {u'ょ', "xyo"},
    {u'ら', "ra"},  {u'り', "ri"},  {u'る', "ru"},  {u'れ', "re"},  {u'ろ', "ro"},
    {u'わ', "wa"},  {u'を', "wo"},  {u'ん', "nn"},  {u'ー', "-"},
};

// Keycodes of the Latin letters a..z (and the - key) on the jp106 map.
constexpr int kLetterKeys[26] = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                 57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
constexpr int kMinusKey = 20;

int latinKey(char c) { return c == '-' ? kMinusKey : kLetterKeys[c - 'a']; }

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

QHash<char16_t, std::vector<KeyStroke>> buildKanaTable() {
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

QHash<char16_t, std::vector<KeyStroke>> buildRomajiTable() {
    QHash<char16_t, std::vector<KeyStroke>> t;
    for (const auto& r : kRomaji) {
        std::vector<KeyStroke> s;
        for (const char* c = r.latin; *c; ++c) s.push_back({latinKey(*c), false});
        t.insert(r.kana, s);
    }
    return t;
}

}  // namespace

std::vector<KeyStroke> kanaStrokes(const QString& kana, TypingMethod method) {
    static const QHash<char16_t, std::vector<KeyStroke>> kana_ = buildKanaTable();      // immutable
    static const QHash<char16_t, std::vector<KeyStroke>> romaji = buildRomajiTable();  // immutable
    if (kana.size() != 1) return {};
    return (method == TypingMethod::Romaji ? romaji : kana_).value(kana.at(0).unicode());
}

void tapStroke(KeySink& sink, const KeyStroke& stroke) {
    if (stroke.shift) sink.sendKey(jis::ShiftL, true);
    sink.sendKey(stroke.keycode, true);
    sink.sendKey(stroke.keycode, false);
    if (stroke.shift) sink.sendKey(jis::ShiftL, false);
}

}  // namespace vekora
