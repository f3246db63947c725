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
        {"ろ", seq({"+97", "-97"})},                        // ろ key, not the ¥ key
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
    for (QChar c : offered) EXPECT_FALSE(kanaStrokes(QString(c)).empty()) << QString(c).toStdString();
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
    EXPECT_TRUE(f.keys.events.isEmpty());
}
