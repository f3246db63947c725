// SPDX-License-Identifier: GPL-3.0-or-later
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
    k.kanaKey = {{}, jis::KatakanaHiragana};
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

// The keys of the Linux input methods: the board only opens and closes them.
// The kana key and the typing-method switch would be saved by the input method
// as the user's own setting, so it has none.
TEST(ImeProbeTest, TheLinuxKeysOnlyOpenAndClose) {
    checkTable(
        {
            {"a", kToggle, "", "", ""},
            {"ﾁ", kToggle, "", "", ""},
            {"あ", "", kToggle, "", ""},
            {"ち", "", kToggle, "", ""},
            {"ア", "", kToggle, "", ""},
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
              ImeControl::kProbeTimeoutMs + 3 * ImeControl::kFocusSettleMs + 3 * ImeControl::kPollMs);
    EXPECT_EQ(actionKeys(sink2.events), QString());
}

namespace {

// An input method as fcitx5 with Anthy behaves: 半角/全角 opens and closes it;
// カタカナ/ひらがな and Alt+カタカナ/ひらがな switch its input mode and typing
// method and save them to its configuration at once (counted in saves).
struct ModelIme {
    bool open = false, kana = false, katakana = false;
    bool alt = false;
    int saves = 0;
    QString* box = nullptr;
    void key(int code, bool down) {
        if (code == jis::AltL) alt = down;
        if (!down) return;
        if (code == jis::HankakuZenkaku) open = !open;
        if (code == jis::KatakanaHiragana && open) {
            if (alt) kana = !kana;
            else katakana = !katakana;
            ++saves;
        }
        if (code == jis::A && !open) *box += QStringLiteral("a");
        if (code == jis::Enter && open) {
            if (katakana) *box += kana ? QStringLiteral("チ") : QStringLiteral("ア");
            else *box += kana ? QStringLiteral("ち") : QStringLiteral("あ");
        }
    }
};

}  // namespace

// Load opens the input method and reads its typing method; unload leaves it open
// or closed as the load found it. Nothing that the input method saves is pressed.
TEST(ImeProbeTest, LoadOpensAndReadsTheTypingMethodUnloadGivesItBackAsFound) {
    struct Start {
        bool open, kana;
    } starts[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Start& s : starts) {
        VirtualRuntime rt;
        RecordingKeySink sink;
        ScriptedBox box;
        ModelIme im{s.open, s.kana, false};
        im.box = &box.content;
        sink.onKey = [&](int c, bool d) { im.key(c, d); };
        ImeControl ime(rt, sink, box);

        ime.ソフトボード画面設定2();
        EXPECT_TRUE(im.open) << s.open << s.kana;
        EXPECT_EQ(ime.typingMethod(), s.kana ? TypingMethod::Kana : TypingMethod::Romaji) << s.open << s.kana;
        EXPECT_EQ(ime.foundAtLoad(), s.open ? (s.kana ? ImeState::OpenKana : ImeState::OpenRomaji)
                                            : ImeState::ClosedKanaLockOff);
        EXPECT_EQ(box.focusTaken, box.focusRestored);

        ime.closeForTeardown();
        EXPECT_EQ(im.open, s.open) << s.open << s.kana;
        EXPECT_EQ(im.kana, s.kana);
        EXPECT_EQ(im.saves, 0);
        EXPECT_EQ(box.focusTaken, box.focusRestored);
    }
}

// A probe that reads nothing (no input method answers) leaves everything as it
// was, at load and at unload.
TEST(ImeProbeTest, AnUnknownStateIsLeftAlone) {
    VirtualRuntime rt;
    RecordingKeySink sink;
    ScriptedBox box;
    ImeControl ime(rt, sink, box);
    ime.ソフトボード画面設定2();
    ime.closeForTeardown();
    EXPECT_EQ(sink.events.join(' '), QStringLiteral("+38 -38 +36 -36"));
    EXPECT_EQ(ime.typingMethod(), TypingMethod::Kana);
}
