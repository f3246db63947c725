// SPDX-License-Identifier: GPL-3.0-or-later
#include "tts/SpeechText.h"

#include "tests/fakes/QtPrinters.h"

#include <gtest/gtest.h>

namespace vekora {
namespace {

// One table row: the text is split with a limit of maxBytes UTF-8 bytes per piece, and pieces is
// the exact list expected.
struct SplitCase {
    const char* name;
    QString text;
    int maxBytes;
    QStringList pieces;
};
// Lets gtest name a failing case by its name instead of dumping its fields.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitForSpeech : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitForSpeech, CutsWhereASpeakerWouldPause) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(splitForSpeech(c.text, c.maxBytes), c.pieces);
}

// Kana are three bytes each in UTF-8: a limit of 12 bytes holds four.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitForSpeech,
    ::testing::Values(
        SplitCase{"ShortTextStaysWhole", u"おはよう　ございます"_qs, 450, {u"おはよう　ございます"_qs}},
        SplitCase{"EverySentenceEnd", u"はい。そうです！ほんと？うん"_qs, 450,
                  {u"はい。"_qs, u"そうです！"_qs, u"ほんと？"_qs, u"うん"_qs}},
        SplitCase{"BracketsAndBlanksStayWithTheirSentence", u"「はい。」　いいえ\nあ"_qs, 450,
                  {u"「はい。」　"_qs, u"いいえ\n"_qs, u"あ"_qs}},
        SplitCase{"LongSentenceAtItsLastPhraseThatFits", u"あい、うえ　おか、きくけこさ"_qs, 18,
                  {u"あい、うえ　"_qs, u"おか、"_qs, u"きくけこさ"_qs}},
        SplitCase{"NoPhraseAtTheLimit", u"あいうえおかきく"_qs, 12, {u"あいうえ"_qs, u"おかきく"_qs}},
        SplitCase{"BytesNotCharacters", u"abcdefgh あい"_qs, 12, {u"abcdefgh "_qs, u"あい"_qs}},
        SplitCase{"SurrogatePairsStayWhole", u"あ😀😀"_qs, 5, {u"あ"_qs, u"😀"_qs, u"😀"_qs}},
        SplitCase{"LeadingBlanksAreDropped", u" \n　あい"_qs, 450, {u"あい"_qs}},
        SplitCase{"BlankTextGivesNothing", u" 　\n"_qs, 450, QStringList{}},
        SplitCase{"BlanksPastTheLimitJoinThePieceBefore", u"あい　　　　　"_qs, 9, {u"あい　　　　　"_qs}}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses the default limit on a long text. The pieces must join back to the text unchanged, number
// more than two, and each fit within kMaxSpeechPieceBytes.
TEST(SplitForSpeech, ALongTextIsSpokenWholeInPiecesThatFit) {
    // 1000 characters as the board writes them: words between ideographic
    // spaces, with a sentence end now and then and one long run without any break.
    QString text;
    const QStringList words{u"きょうは"_qs, u"とても"_qs, u"いい"_qs, u"てんきですね"_qs, u"そとに"_qs,
                            u"でかけたいです"_qs, u"ありがとう"_qs};
    // Every ninth word (i = 8, 17, 26 …) ends with 。 and the others with an ideographic space,
    // until the text holds at least 700 characters.
    for (int i = 0; text.size() < 700; ++i) text += words[i % words.size()] + (i % 9 == 8 ? u"。"_qs : u"　"_qs);
    // 300 kana with no break anywhere force a cut inside a run, as in NoPhraseAtTheLimit.
    text += QString(300, u'あ');
    ASSERT_GE(text.size(), 1000);

    const QStringList pieces = splitForSpeech(text);
    // The text begins with a word, not a blank, so no leading blank is dropped, and the join must
    // equal it.
    EXPECT_EQ(pieces.join(QString()), text);
    EXPECT_GT(pieces.size(), 2);
    // Measured in UTF-8 bytes, the unit of the limit, not in characters.
    for (const QString& p : pieces) EXPECT_LE(p.toUtf8().size(), kMaxSpeechPieceBytes) << p.toStdString();
}

}  // namespace
}  // namespace vekora
