// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/KeyboardOutput.h"

#include "core/VirtualRuntime.h"
#include "tests/fakes/RecordingKeySink.h"

#include <gtest/gtest.h>

using namespace vekora;
using vekora::test::RecordingKeySink;

namespace {

class NullTyper : public TextTyper {
public:
    QStringList typed;
    void typeText(const QString& t) override { typed << t; }
};

// A probe box whose text stays empty: the probe reads "anything else".
class SilentBox : public ImeProbeBox {
public:
    int focused = 0;
    void clearAndFocus() override { ++focused; }
    QString text() override { return {}; }
    void restoreFocus() override {}
};

struct Fixture {
    VirtualRuntime rt;
    RecordingKeySink keys;
    NullTyper typer;
    SilentBox box;
    ImeControl ime{rt, keys, box};
    KeyboardOutput out{keys, typer, ime};
};

QString seq(std::initializer_list<const char*> items) {
    QStringList l;
    for (auto* i : items) l << QString::fromLatin1(i);
    return l.join(' ');
}

}  // namespace

// Keycodes are those of X under "setxkbmap -model jp106 -layout jp".
TEST(KeyboardEventTest, TypesKanaAsKeysOfTheJisKanaKeyboard) {
    struct Case {
        const char* code;
        QString expected;
    } cases[] = {
        {"あ", seq({"+12", "-12"})},                        // 3 key
        {"が", seq({"+28", "-28", "+34", "-34"})},          // T key (か), then @ (゛)
        {"を", seq({"+50", "+19", "-19", "-50"})},          // Shift held around 0
        {"ざ", seq({"+53", "-53", "+34", "-34"})},          // X key (さ), then ゛
        {"ぢ", seq({"+38", "-38", "+34", "-34"})},          // A key (ち), then ゛
        {"づ", seq({"+52", "-52", "+34", "-34"})},          // Z key (つ), then ゛
        {"っ", seq({"+50", "+52", "-52", "-50"})},          // Shift+Z
        {"ぼ", seq({"+20", "-20", "+34", "-34"})},          // - key (ほ), then ゛
        {"ぱ", seq({"+41", "-41", "+35", "-35"})},          // F key (は), then [ (゜)
        {"ぷ", seq({"+11", "-11", "+35", "-35"})},          // 2 key (ふ), then ゜
        {"ろ", seq({"+50", "+97", "-97", "-50"})},          // Shift+ろ key: alone, Anthy reads ー
        {"ー", seq({"+132", "-132"})},                      // ¥ key
        {"け", seq({"+48", "-48"})},                        // : key
        {"む", seq({"+51", "-51"})},                        // ] key
        {"ょ", seq({"+50", "+18", "-18", "-50"})},          // Shift+9
        {"変換", seq({"+100", "-100"})},
        {"Ent", seq({"+36", "-36"})},
        // Nothing for what the kana keyboard cannot type.
        {"漢", QString()},
        {"ア", QString()},
        {"a", QString()},
        {"あい", QString()},
        {"", QString()},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.out.キーボードイベント(QString::fromUtf8(c.code));
        EXPECT_EQ(f.keys.events.join(' '), c.expected) << c.code;
    }
}

TEST(KeyboardEventTest, EveryKanaTheCandidateWindowOffersHasKeys) {
    const QString offered = QStringLiteral(
        "あいうえおぁぃぅぇぉかきくけこがぎぐげごさしすせそざじずぜぞたちつてとだぢづでどっ"
        "なにぬねのはひふへほばびぶべぼぱぴぷぺぽまみむめもやゆよゃゅょらりるれろわをん");
    for (QChar c : offered) {
        EXPECT_FALSE(kanaStrokes(QString(c)).empty()) << QString(c).toStdString();
        EXPECT_FALSE(kanaStrokes(QString(c), TypingMethod::Romaji).empty()) << QString(c).toStdString();
    }
}

namespace {

// A probe box that answers what an open input method with romaji input commits.
class RomajiBox : public ImeProbeBox {
public:
    RecordingKeySink* keys = nullptr;
    QString content;
    void clearAndFocus() override { content.clear(); }
    QString text() override { return content; }
    void restoreFocus() override {}
};

}  // namespace

// With romaji input (what the probe read) the kana go as their Latin spelling:
// the letters' keys, no Shift, no ゛ key.
TEST(KeyboardEventTest, TypesRomajiWhenTheInputMethodReadsRomaji) {
    VirtualRuntime rt;
    RecordingKeySink keys;
    RomajiBox box;
    keys.onKey = [&](int code, bool down) {
        if (code == jis::Enter && down) box.content = QStringLiteral("あ");
    };
    NullTyper typer;
    ImeControl ime(rt, keys, box);
    KeyboardOutput out(keys, typer, ime);
    ime.IMEON();
    ASSERT_EQ(ime.typingMethod(), TypingMethod::Romaji);
    const struct {
        const char* kana;
        QString expected;
    } cases[] = {
        {"が", seq({"+42", "-42", "+38", "-38"})},                    // g a
        {"ろ", seq({"+27", "-27", "+32", "-32"})},                    // r o
        {"っ", seq({"+53", "-53", "+28", "-28", "+30", "-30"})},      // x t u
        {"ん", seq({"+57", "-57", "+57", "-57"})},                    // n n
        {"ぷ", seq({"+33", "-33", "+30", "-30"})},                    // p u
        {"を", seq({"+25", "-25", "+32", "-32"})},                    // w o
        {"漢", QString()},
    };
    for (const auto& c : cases) {
        keys.events.clear();
        out.キーボードイベント(QString::fromUtf8(c.kana));
        EXPECT_EQ(keys.events.join(' '), c.expected) << c.kana;
    }
}

TEST(KeyboardEventTest, KeysLeaveNoKeyHeldDown) {
    // Every kana ends with all of its keys released, Shift last.
    const QString all = QStringLiteral("あぁがをっぱろ");
    for (QChar c : all) {
        Fixture f;
        f.out.キーボードイベント(QString(c));
        QMap<QString, int> held;
        for (const QString& e : f.keys.events) held[e.mid(1)] += e.startsWith('+') ? 1 : -1;
        for (auto it = held.begin(); it != held.end(); ++it) EXPECT_EQ(it.value(), 0) << QString(c).toStdString();
    }
}

TEST(KeyboardEventTest, KanjiPanelClosesAndReopensTheInputMethod) {
    Fixture f;
    f.out.キーボードイベント(QStringLiteral("漢字"));
    // Two procedures, each probing through the box with the A key and Enter.
    EXPECT_EQ(f.box.focused, 2);
    EXPECT_EQ(f.keys.events.count(QStringLiteral("+38")), 2);
    EXPECT_EQ(f.keys.events.count(QStringLiteral("+36")), 2);
}

TEST(KeyboardEventTest, SendKeysTextHandsTheWholeTextToTheTyper) {
    Fixture f;
    f.out.SendKeysText(QStringLiteral("ありがとう　"));
    f.out.SendKeysText(QString());
    EXPECT_EQ(f.typer.typed, QStringList{QStringLiteral("ありがとう　")});
    // Only the probe's keys: no input method answered, so nothing was switched.
    EXPECT_EQ(f.keys.events.join(' '), QStringLiteral("+38 -38 +36 -36"));
}

// An open input method would read the typed characters' keys as its own: it is
// closed around the typing and opened again; a closed one stays closed.
TEST(KeyboardEventTest, SendKeysTypesWithTheInputMethodClosedAndRestoresIt) {
    for (const bool open : {true, false}) {
        VirtualRuntime rt;
        RecordingKeySink keys;
        RomajiBox box;
        bool imOpen = open;
        keys.onKey = [&](int code, bool down) {
            if (!down) return;
            if (code == jis::HankakuZenkaku) imOpen = !imOpen;
            if (code == jis::Enter) box.content = imOpen ? QStringLiteral("ち") : QStringLiteral("a");
        };
        class StateTyper : public TextTyper {
        public:
            bool* imOpen = nullptr;
            QList<bool> openWhileTyping;
            void typeText(const QString&) override { openWhileTyping << *imOpen; }
        } typer;
        typer.imOpen = &imOpen;
        ImeControl ime(rt, keys, box);
        KeyboardOutput out(keys, typer, ime);
        out.SendKeysText(QStringLiteral("学校　"));
        EXPECT_EQ(typer.openWhileTyping, QList<bool>{false}) << open;
        EXPECT_EQ(imOpen, open);
    }
}
