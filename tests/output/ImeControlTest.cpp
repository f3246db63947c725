#include "output/ImeControl.h"

#include "core/VirtualRuntime.h"
#include "tests/fakes/RecordingKeySink.h"

#include <gtest/gtest.h>

using namespace vekora;
using vekora::test::RecordingKeySink;

namespace {

// Text2 with a scripted answer: the result appears when Enter goes down.
class ScriptedBox : public ImeProbeBox {
public:
    QString result;
    QString content;
    int focusTaken = 0, focusRestored = 0;
    void clearAndFocus() override {
        content.clear();
        ++focusTaken;
    }
    QString text() override { return content; }
    void restoreFocus() override { ++focusRestored; }
};

// Keys sent after the probe's Enter (the procedure's action).
QString actionKeys(const QStringList& events) {
    const int enter = events.lastIndexOf(QStringLiteral("-36"));
    return events.mid(enter + 1).join(' ');
}

constexpr int kRomajiKey = 200;  // stands for the old platform's outright romaji-input key
constexpr int kKanaInputKey = 201;

ImeKeys outrightKeys() {
    ImeKeys k;
    k.romajiInput = {{}, kRomajiKey};
    k.kanaInput = {{}, kKanaInputKey};
    return k;
}

const QString kToggle = QStringLiteral("+49 -49");
const QString kKana = QStringLiteral("+101 -101");
const QString kTypingMethod = QStringLiteral("+64 +101 -101 -64");

struct Row {
    const char* result;
    QString imeOn, imeOff, kanaOn, kanaOff;
};

ImeState runProcedure(ImeControl& ime, ImeProcedure p) {
    switch (p) {
    case ImeProcedure::IMEON: return ime.IMEON();
    case ImeProcedure::IMEOFF: return ime.IMEOFF();
    case ImeProcedure::カナ入力ON: return ime.カナ入力ON();
    case ImeProcedure::カナ入力OFF: return ime.カナ入力OFF();
    }
    return ImeState::Unknown;
}

void checkTable(const std::vector<Row>& rows, const ImeKeys& keys) {
    const ImeProcedure procs[] = {ImeProcedure::IMEON, ImeProcedure::IMEOFF, ImeProcedure::カナ入力ON,
                                  ImeProcedure::カナ入力OFF};
    const char* names[] = {"IMEON", "IMEOFF", "カナ入力ON", "カナ入力OFF"};
    for (const Row& r : rows) {
        const QString expected[] = {r.imeOn, r.imeOff, r.kanaOn, r.kanaOff};
        for (int p = 0; p < 4; ++p) {
            VirtualRuntime rt;
            RecordingKeySink sink;
            ScriptedBox box;
            box.result = QString::fromUtf8(r.result);
            sink.onKey = [&](int code, bool down) {
                if (code == jis::Enter && down) box.content = box.result;
            };
            ImeControl ime(rt, sink, box, keys, /*maxProbes=*/1);
            runProcedure(ime, procs[p]);
            EXPECT_EQ(actionKeys(sink.events), expected[p]) << r.result << " " << names[p];
            EXPECT_EQ(box.focusTaken, 1);
            EXPECT_EQ(box.focusRestored, 1);
        }
    }
}

}  // namespace

TEST(ImeProbeTest, ClassifiesProbeResults) {
    EXPECT_EQ(classifyProbeResult(QStringLiteral("a")), ImeState::ClosedKanaLockOff);
    EXPECT_EQ(classifyProbeResult(QStringLiteral("A")), ImeState::ClosedKanaLockOff);
    EXPECT_EQ(classifyProbeResult(QStringLiteral("ﾁ")), ImeState::ClosedKanaLockOn);
    EXPECT_EQ(classifyProbeResult(QStringLiteral("あ")), ImeState::OpenRomaji);
    EXPECT_EQ(classifyProbeResult(QStringLiteral("ち")), ImeState::OpenKana);
    EXPECT_EQ(classifyProbeResult(QStringLiteral("ア")), ImeState::OpenKatakana);
    EXPECT_EQ(classifyProbeResult(QStringLiteral("ａ")), ImeState::OpenFullWidth);
    EXPECT_EQ(classifyProbeResult(QStringLiteral("Ａ")), ImeState::OpenFullWidth);
    for (const char* other : {"", "aa", "チ", "ｱ", "b"})
        EXPECT_EQ(classifyProbeResult(QString::fromUtf8(other)), ImeState::Unknown) << other;
}

// With keys that set romaji or kana input outright, the table applies as it stands.
TEST(ImeProbeTest, EveryRowOfTheResultTableWithOutrightTypingKeys) {
    checkTable(
        {
            {"A", kToggle, "", kKana, ""},
            {"a", kToggle, "", kKana, ""},
            {"ﾁ", kToggle, "", "", kKana},
            {"あ", "", kToggle, "", ""},
            {"ち", "", kToggle, "", kKana},
            {"ア", "", kToggle, kKana, ""},
            {"ａ", "", kToggle, "", ""},
            {"Ａ", "", kToggle, "", ""},
            {"", "", "", "", ""},
            {"チ", "", "", "", ""},
        },
        outrightKeys());
}

// The Linux input methods only toggle between romaji and kana input: the two
// states the outright key would have mended are switched after the probe.
TEST(ImeProbeTest, ToggleOnlyInputMethodsGetTheTypingMethodKey) {
    checkTable(
        {
            {"a", kToggle, "", kKana, ""},
            {"ﾁ", kToggle, "", "", kKana},
            {"あ", "", kToggle, kTypingMethod, ""},
            {"ち", "", kToggle, "", kTypingMethod},
            {"ア", "", kToggle, kKana, ""},
            {"ａ", "", kToggle, "", ""},
            {"?", "", "", "", ""},
        },
        ImeKeys{});
}

TEST(ImeProbeTest, ProbeSendsOutrightKeyThenTheAKeyAndEnter) {
    VirtualRuntime rt;
    RecordingKeySink sink;
    ScriptedBox box;
    ImeControl ime(rt, sink, box, outrightKeys(), 1);
    ime.カナ入力ON();
    EXPECT_EQ(sink.events.join(' '), QStringLiteral("+201 -201 +38 -38 +36 -36"));
    sink.events.clear();
    ime.カナ入力OFF();
    EXPECT_EQ(sink.events.join(' '), QStringLiteral("+200 -200 +38 -38 +36 -36"));
    sink.events.clear();
    ime.IMEON();
    EXPECT_EQ(sink.events.join(' '), QStringLiteral("+38 -38 +36 -36"));
}

TEST(ImeProbeTest, WaitsForALateCommitAndGivesUpAfterTheTimeout) {
    VirtualRuntime rt;
    RecordingKeySink sink;
    ScriptedBox box;
    // The input method commits 150 ms after Enter.
    sink.onKey = [&](int code, bool down) {
        if (code == jis::Enter && down) rt.after(150, [&] { box.content = QStringLiteral("a"); });
    };
    ImeControl ime(rt, sink, box, ImeKeys{}, 1);
    EXPECT_EQ(ime.IMEON(), ImeState::ClosedKanaLockOff);
    EXPECT_EQ(actionKeys(sink.events), kToggle);

    // Nothing ever arrives: the probe ends, and nothing more is pressed.
    VirtualRuntime rt2;
    RecordingKeySink sink2;
    ScriptedBox silent;
    ImeControl ime2(rt2, sink2, silent, ImeKeys{}, 1);
    const auto start = rt2.nowMs();
    EXPECT_EQ(ime2.IMEON(), ImeState::Unknown);
    EXPECT_GE(rt2.nowMs() - start, ImeControl::kProbeTimeoutMs);
    EXPECT_LE(rt2.nowMs() - start,
              ImeControl::kProbeTimeoutMs + 2 * ImeControl::kFocusSettleMs + 2 * ImeControl::kPollMs);
    EXPECT_EQ(actionKeys(sink2.events), QString());
}

namespace {

// A toggle-only input method as fcitx5/IBus with Anthy behave under our keys:
// 半角/全角 opens and closes it, カタカナ/ひらがな goes to hiragana, and
// Alt+カタカナ/ひらがな switches romaji and kana input.
struct ModelIme {
    bool open = false, kana = false, katakana = false;
    bool alt = false;
    QString* box = nullptr;
    void key(int code, bool down) {
        if (code == jis::AltL) alt = down;
        if (!down) return;
        if (code == jis::HankakuZenkaku) open = !open;
        if (code == jis::KatakanaHiragana && open) {
            if (alt) kana = !kana;
            else katakana = false;
        }
        if (code == jis::A && !open) *box += QStringLiteral("a");
        if (code == jis::Enter && open) {
            if (katakana) *box += kana ? QStringLiteral("チ") : QStringLiteral("ア");
            else *box += kana ? QStringLiteral("ち") : QStringLiteral("あ");
        }
    }
};

}  // namespace

TEST(ImeProbeTest, LoadOpensWithKanaInputAndUnloadClosesWithRomajiFromAnyState) {
    struct Start {
        bool open, kana, katakana;
    } starts[] = {
        {false, false, false}, {false, true, false}, {true, false, false}, {true, true, false},
        {true, false, true},   {false, false, true},
    };
    for (const Start& s : starts) {
        VirtualRuntime rt;
        RecordingKeySink sink;
        ScriptedBox box;
        ModelIme im{s.open, s.kana, s.katakana};
        im.box = &box.content;
        sink.onKey = [&](int c, bool d) { im.key(c, d); };
        ImeControl ime(rt, sink, box);

        ime.ソフトボード画面設定2();
        EXPECT_TRUE(im.open && im.kana && !im.katakana)
            << "from " << s.open << s.kana << s.katakana << " got " << im.open << im.kana << im.katakana;
        EXPECT_EQ(box.focusTaken, box.focusRestored);

        ime.closeForTeardown();
        EXPECT_TRUE(!im.open && !im.kana) << "from " << s.open << s.kana << s.katakana;
    }
}
