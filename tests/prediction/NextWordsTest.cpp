// SPDX-License-Identifier: GPL-3.0-or-later
// The next-word list: its order and contents from the user's pairs, the general
// model and the sentences said; applying a predicted word in every output mode;
// learning, forgetting, bounds; the learning file, damaged or not.
#include "prediction/NextWords.h"

#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/prediction/ChooserFixture.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vekora;

namespace {

QStringList words(const char* text) { return LearnedSpeech::wordsOf(QString::fromUtf8(text)); }

QStringList texts(const std::vector<NextWordItem>& list) {
    QStringList out;
    for (const NextWordItem& i : list) out << i.text;
    return out;
}

GeneralModel model(const char* utf8) {
    GeneralModel m;
    m.parse(QByteArray(utf8));
    return m;
}

}  // namespace

TEST(NextWordList, OrderAndContents) {
    LearnedSpeech learned;
    // みず を ください twice, みず が ほしい once, みず を のみたい once (the newest).
    for (const char* s : {"みず を ください", "みず が ほしい", "みず を ください", "みず を のみたい"})
        learned.learnSentence(words(s));
    learned.learnSentence(words("おちゃ"));
    const GeneralModel general = model("みず\tを\tは\tの\tが\tで\tに\tと\n"
                                       "を\tください\tする\n"
                                       "てがみ\tを\tが\n");
    const struct {
        const char* soFar;
        QStringList expected;
    } cases[] = {
        // The user's pairs by count, then by recency; the general model fills up to six.
        // The sentences stand after the first next word, most often said first.
        {"みず", {"閉じる", "を", "を　ください", "を　のみたい", "が", "は", "の", "で", "に"}},
        // A sentence whose last word is the word listed is left out; ♪ where it ended.
        {"みず を", {"閉じる", "ください", "のみたい", "する"}},
        {"みず を ください", {"閉じる", "♪"}},
        {"おちゃ", {"閉じる", "♪"}},
        // Only the general model knows this word.
        {"てがみ", {"閉じる", "を", "が"}},
        // Nothing is predicted: no list.
        {"さかな", {}},
        // Sentences begin with the words so far, not merely share the last one.
        {"わたし みず", {"閉じる", "を", "が", "は", "の", "で", "に"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.soFar);
        EXPECT_EQ(texts(buildNextWordList(learned, general, words(c.soFar))), c.expected);
    }
    const auto list = buildNextWordList(learned, general, words("みず"));
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[2].kind, NextWordItem::Kind::Sentence);
    EXPECT_EQ(list[2].words, words("を ください"));
    EXPECT_EQ(buildNextWordList(learned, general, words("おちゃ"))[1].kind, NextWordItem::Kind::End);
    EXPECT_TRUE(buildNextWordList(learned, general, {}).empty());  // never at the start of a sentence
}

TEST(LearnedSpeech, ForgettingAWordTakesItsPairsAndSentences) {
    LearnedSpeech l;
    l.learnSentence(words("みず を ください"));
    l.learnSentence(words("おちゃ を ください"));
    l.forgetWord(QStringLiteral("みず"));
    EXPECT_TRUE(l.nextWords(QStringLiteral("みず"), 4).isEmpty());
    EXPECT_TRUE(l.sentencesStartingWith(words("みず"), 4).empty());
    EXPECT_EQ(l.sentenceCount(), 1);
    EXPECT_EQ(l.nextWords(QStringLiteral("を"), 4), QStringList{QStringLiteral("ください")});
    l.forgetWord(QStringLiteral("ください"));
    EXPECT_TRUE(l.nextWords(QStringLiteral("を"), 4).isEmpty());
    EXPECT_EQ(l.sentenceCount(), 0);
    l.learnSentence(words("みず を ください"));
    l.forgetAll();
    EXPECT_EQ(l.pairCount(), 0);
    EXPECT_EQ(l.sentenceCount(), 0);
}

TEST(LearnedSpeech, BoundsDropTheRarestThenTheOldest) {
    LearnedSpeech l;
    // A pair said often and early, then more sentences than the bounds hold.
    for (int i = 0; i < 3; ++i) l.learnSentence(words("いつもの ことば"));
    for (int i = 0; i < LearnedSpeech::kMaxSentences + 50; ++i)
        l.learnSentence({QStringLiteral("あ%1").arg(i), QStringLiteral("い%1").arg(i)});
    EXPECT_LE(l.pairCount(), LearnedSpeech::kMaxPairs);
    EXPECT_LE(l.sentenceCount(), LearnedSpeech::kMaxSentences);
    EXPECT_EQ(l.nextWords(QStringLiteral("いつもの"), 1), QStringList{QStringLiteral("ことば")});
    EXPECT_EQ(l.sentencesStartingWith(words("いつもの"), 1).size(), 1u);
    const int newest = LearnedSpeech::kMaxSentences + 49;
    EXPECT_EQ(l.sentencesStartingWith({QStringLiteral("あ%1").arg(newest)}, 1).size(), 1u);
    EXPECT_TRUE(l.sentencesStartingWith({QStringLiteral("あ0")}, 1).empty());

    for (int i = 0; i < LearnedSpeech::kMaxPairs; ++i)
        l.learnSentence({QStringLiteral("か%1").arg(i)});  // one pair each: word, end
    EXPECT_LE(l.pairCount(), LearnedSpeech::kMaxPairs);
    EXPECT_EQ(l.nextWords(QStringLiteral("いつもの"), 1), QStringList{QStringLiteral("ことば")});
}

TEST(LearnedSpeechFile, RoundTripWithBackup) {
    test::TempDir tmp;
    LearnedSpeechFile file(tmp.path());
    LearnedSpeech l;
    l.learnSentence(words("みず を ください"));
    file.changed();
    ASSERT_FALSE(file.save(l));
    const QByteArray first = tmp.read(QStringLiteral("next.txt"));
    l.learnSentence(words("おちゃ を ください"));
    file.changed();
    ASSERT_FALSE(file.save(l));
    EXPECT_EQ(tmp.read(QStringLiteral("next-b.txt")), first);

    LearnedSpeech back;
    file.load(back);
    EXPECT_EQ(back.format(), l.format());
    EXPECT_EQ(back.nextWords(QStringLiteral("を"), 4), QStringList{QStringLiteral("ください")});
    // Nothing changed since the load: nothing is written.
    QFile::remove(tmp.file(QStringLiteral("next.txt")));
    ASSERT_FALSE(file.save(back));
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("next.txt"))));
    // The file is gone: its backup is read.
    file.load(back);
    EXPECT_EQ(back.sentenceCount(), 1);
}

TEST(LearnedSpeechFile, DamagedFileLoadsWhatIsReadableAndIsKeptBeforeItIsWrittenOver) {
    const QByteArray damaged = QByteArray("vekora-next\t1\n"
                                          "p\t3\t5\tみず\tを\n"
                                          "p\tx\t5\tみず\tが\n"          // a count that is no number
                                          "t\t2\t5\tみず\tを\tください\n"
                                          "\xff\xfe garbage\n"
                                          "p\t1\t4\tみず\n");  // too few fields
    const struct {
        const char* name;
        QByteArray bytes;
        int pairs;
        int sentences;
    } cases[] = {
        {"damaged lines", damaged, 1, 1},
        {"no header (foreign)", QByteArray("p\t1\t1\tあ\tい\n"), 1, 0},
        {"binary", QByteArray("\x00\x01\x02\x03\xff", 5), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir tmp;
        tmp.write(QStringLiteral("next.txt"), c.bytes);
        LearnedSpeechFile file(tmp.path());
        LearnedSpeech l;
        file.load(l);
        EXPECT_EQ(l.pairCount(), c.pairs);
        EXPECT_EQ(l.sentenceCount(), c.sentences);
        l.learnSentence(words("あめ です"));
        file.changed();
        ASSERT_FALSE(file.save(l));
        // The damaged file is kept whole; the new one holds what was read and what was learned.
        EXPECT_EQ(tmp.read(QStringLiteral("next-damaged.txt")), c.bytes);
        LearnedSpeech back;
        file.load(back);
        EXPECT_EQ(back.pairCount(), c.pairs + 2);
        // A second damaged file does not replace the first one set aside.
        tmp.write(QStringLiteral("next.txt"), QByteArray("junk\n"));
        file.load(back);
        file.changed();
        ASSERT_FALSE(file.save(back));
        EXPECT_EQ(tmp.read(QStringLiteral("next-damaged.txt")), c.bytes);
        EXPECT_EQ(tmp.read(QStringLiteral("next-damaged-2.txt")), QByteArray("junk\n"));
    }
}

namespace {

struct StepFixture : test::ChooserFixture {
    test::TempDir tmp;
    Dictionary dict{tmp.path()};
    TextState text;
    test::RecordingKeys keys;
    Prediction prediction{dict, f2, settings, text, keys};
    LearnedSpeech learned;
    GeneralModel general = model("みず\tを\n");
    NextWordStep step{settings, text, f2, prediction, dict, learned, general};

    StepFixture() {
        settings.options.NextWordPrediction = 1;
        dict.DictWords[1] = QStringLiteral("ください");
        dict.DictCounts[1] = 7;
        dict.SystemEntryCount = dict.DictEntryCount = 1;
        learned.learnSentence(words("を ください"));
    }
};

}  // namespace

TEST(NextWordStep, APredictedWordIsAppliedAsACandidateWordForEachOutput) {
    const struct {
        int voiceOutput;
        QString confirmed;
        QStringList events;
    } cases[] = {
        {0, QStringLiteral("みず　を　ください　"), {}},
        {2, QStringLiteral("みず　を　ください　"), {}},
        // SendKey sends each word with its blank as it is confirmed.
        {3, QString(), {QStringLiteral("text:を　"), QStringLiteral("text:ください　")}},
        // KeyBord types every character of the predicted words (nothing is pending).
        {4, QString(),
         {QStringLiteral("key:を"), QStringLiteral("key:く"), QStringLiteral("key:だ"), QStringLiteral("key:さ"),
          QStringLiteral("key:い")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voiceOutput);
        StepFixture t;
        t.settings.VoiceOutput = c.voiceOutput;
        // みず was just confirmed; the lists: [閉じる, を] then [閉じる, ください], then [閉じる, ♪] closed.
        if (c.voiceOutput <= 2) t.text.確定文章 = QStringLiteral("みず　");
        t.step.wordConfirmed(QStringLiteral("みず"));
        t.pickAfterSteps(1, 100);
        t.pickAfterSteps(1, 1000);
        t.pickAfterSteps(0, 2000);
        EXPECT_EQ(t.step.run(), NextWordStep::Outcome::Closed);
        EXPECT_EQ(t.text.確定文章, c.confirmed);
        EXPECT_EQ(t.text.入力文章, QString());
        EXPECT_EQ(t.keys.events, c.events);
        EXPECT_EQ(t.dict.DictCounts[1], 8);  // a predicted word counts its use
        EXPECT_EQ(t.step.wordsSoFar(), words("みず を ください"));
        EXPECT_EQ(t.step.listsShown(), 3);
        EXPECT_EQ(t.step.listsUsed(), 2);
        // Said: the pairs and the sentence are learned.
        EXPECT_TRUE(t.step.sentenceSaid());
        EXPECT_EQ(t.learned.sentencesStartingWith(words("みず"), 2).size(), 1u);
    }
}

TEST(NextWordStep, EndRecallAndOff) {
    {
        // ♪ from the list: the caller speaks.
        StepFixture t;
        t.text.確定文章 = QStringLiteral("を　ください　");
        t.pickAfterSteps(1, 100);
        EXPECT_EQ(t.step.run(), NextWordStep::Outcome::Speak);
    }
    {
        // A remembered sentence appends its remaining words at once.
        StepFixture t;
        t.learned.learnSentence(words("みず を ください"));
        t.text.確定文章 = QStringLiteral("みず　");
        t.pickAfterSteps(2, 100);  // 閉じる, を, を　ください
        t.pickAfterSteps(0, 1000);
        EXPECT_EQ(t.step.run(), NextWordStep::Outcome::Closed);
        EXPECT_EQ(t.text.確定文章, QStringLiteral("みず　を　ください　"));
    }
    {
        // A word taken and then undone ("戻" restores the confirmed text) is not learned.
        StepFixture t;
        t.text.確定文章 = QStringLiteral("みず　");
        t.pickAfterSteps(1, 100);  // を
        t.pickAfterSteps(0, 1000);
        EXPECT_EQ(t.step.run(), NextWordStep::Outcome::Closed);
        EXPECT_EQ(t.text.確定文章, QStringLiteral("みず　を　"));
        t.text.確定文章 = QStringLiteral("みず　");
        EXPECT_TRUE(t.step.sentenceSaid());
        EXPECT_EQ(t.learned.nextWords(QStringLiteral("みず"), 4), QStringList{LearnedSpeech::kEnd});
    }
    {
        // The option off: no list, nothing shown.
        StepFixture t;
        t.settings.options.NextWordPrediction = 0;
        t.text.確定文章 = QStringLiteral("みず　");
        EXPECT_EQ(t.step.run(), NextWordStep::Outcome::NoList);
        EXPECT_EQ(t.step.listsShown(), 0);
        EXPECT_TRUE(t.cues.log.isEmpty());
    }
    {
        // The screen closes during the wait.
        StepFixture t;
        t.text.確定文章 = QStringLiteral("みず　");
        t.rt.at(500, [&t] { t.f2.endWait(); });
        EXPECT_EQ(t.step.run(), NextWordStep::Outcome::NoChoice);
        EXPECT_EQ(t.text.確定文章, QStringLiteral("みず　"));
    }
}
