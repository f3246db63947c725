// SPDX-License-Identifier: GPL-3.0-or-later
// The system dictionary generator: on small sources of our own, and the
// dictionary the build ships.
#include "board/Layout.h"
#include "board/panel/PanelProcessing.h"
#include "core/Settings.h"
#include "core/ShiftJis.h"
#include "core/TextState.h"
#include "prediction/Dictionary.h"
#include "prediction/Prediction.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/prediction/ChooserFixture.h"
#include "tests/tools/KkcModel.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <iconv.h>

using namespace vekora;

namespace {

QByteArray eucJp(const QString& s) {
    iconv_t cd = iconv_open("EUC-JP", "UTF-8");
    QByteArray in = s.toUtf8();
    QByteArray out(in.size() * 2 + 16, '\0');
    char* ip = in.data();
    size_t il = static_cast<size_t>(in.size());
    char* op = out.data();
    size_t ol = static_cast<size_t>(out.size());
    iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    out.truncate(out.size() - static_cast<qsizetype>(ol));
    return out;
}

// Small sources in the shapes Debian ships them.
void writeSources(const test::TempDir& tmp) {
    tmp.write(QStringLiteral("edict"),
              eucJp(QStringLiteral("　？？？ /EDICT, EDICT_SUB(P), EDICT2 Japanese-English Electronic Dictionary Files/\n"
                                   "靴 [くつ] /(n) shoes/(P)/\n"
                                   "履物 [はきもの] /(n) footwear/\n"  // not common
                                   "行く [いく] /(v5k-s,vi) (1) to go/(v5k-s,vi) (2) to die/(P)/\n"
                                   "古 [いにしえ] /(n) (arch) antiquity/(P)/\n"
                                   "部屋 [へや] /(n) (1) room/(n) (2) (sumo) stable/(P)/\n"
                                   "彗星 [すいせい] /(n) (astron) comet/(P)/\n"
                                   "からっ /(adv) fragment/(P)/\n"
                                   "ぱぱぱぱーん /(int) fanfare/(P)/\n"
                                   "コーヒー /(n) coffee/(P)/\n"
                                   "珈琲 [こうひい] /(n) coffee/(P)/\n"  // the same word spelt without ー
                                   "ブリュッセル /(n) Brussels/(P)/\n"
                                   "的 [てき] /(suf) -like/(P)/\n"
                                   "美味しい [おいしい] /(adj-i) (uk) tasty/(P)/\n")));
    tmp.write(QStringLiteral("kanjidic"),
              eucJp(QStringLiteral("# KANJIDIC\n靴 3741 U9774 B177 G8 S13\n行 3954 U884c B144 G2 S6\n"
                                   "部 4974 U90e8 B163 G3 S11\n屋 3230 U5c4b B44 G3 S9\n")));
    tmp.write(QStringLiteral("lexicon.csv"),
              eucJp(QStringLiteral("靴,1285,1285,5000,名詞,一般,*,*,*,*,靴,クツ,クツ\n"
                                   "ブリュッセル,1,1,3000,名詞,固有名詞,地域,一般,*,*,ブリュッセル,ブリュッセル,ブリュッセル\n"
                                   "壊れた行\n")));
    // Ten words after なな: the な panel offers one kana, so with ten places in
    // the list at most eight may rank above a learned word.
    QString phrases = QStringLiteral("# a comment\nもういちど\n\n  もう  \nこーひー\nく\n");
    for (QChar c : QStringLiteral("あかさたはまやらわん")) phrases += QStringLiteral("なな") + c + u'\n';
    phrases += QStringLiteral("くつした\n");
    tmp.write(QStringLiteral("phrases.txt"), phrases.toUtf8());
}

int runGenerator(const test::TempDir& tmp, const QString& out, int size, const QString& edict = {},
                 const QStringList& more = {}) {
    QProcess p;
    p.start(QStringLiteral(VEKORA_DICTGEN),
            QStringList{QStringLiteral("--edict"), edict.isEmpty() ? tmp.file(QStringLiteral("edict")) : edict,
                        QStringLiteral("--kanjidic"), tmp.file(QStringLiteral("kanjidic")), QStringLiteral("--lexicon"),
                        tmp.file(QStringLiteral("lexicon.csv")), QStringLiteral("--phrases"),
                        tmp.file(QStringLiteral("phrases.txt")), QStringLiteral("--out"), out, QStringLiteral("--size"),
                        QString::number(size)} +
                more);
    if (!p.waitForFinished(60000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

std::vector<Dictionary::Line> lines(const QByteArray& sjis) {
    std::vector<Dictionary::Line> out;
    for (const QString& l : fromShiftJis(sjis).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out.push_back(Dictionary::parseLine(l));
    return out;
}

bool allHiragana(const QString& w) {
    for (QChar c : w)
        if (!((c.unicode() >= u'ぁ' && c.unicode() <= u'ゖ') || c == u'ー')) return false;
    return true;
}

}  // namespace

TEST(Dictgen, CommonWordsAndPhrasesWithoutNoiseOneSpellingEachWithRoomToLearn) {
    test::TempDir tmp;
    writeSources(tmp);
    ASSERT_EQ(runGenerator(tmp, tmp.file(QStringLiteral("a/kihon.txt")), 100), 0);
    const QByteArray bytes = tmp.read(QStringLiteral("a/kihon.txt"));
    const auto got = lines(bytes);
    QStringList words;
    for (const auto& l : got) words << l.text;

    QStringList expected = {QStringLiteral("もう"), QStringLiteral("もういちど"), QStringLiteral("こーひー"),
                            QStringLiteral("くつ"), QStringLiteral("へや"), QStringLiteral("おいしい"),
                            QStringLiteral("いく")};
    // The forms of a verb and an adjective come with them.
    for (const char* f : {"いきます", "いきました", "いきたい", "いって", "いった", "いかない", "おいしく",
                          "おいしくて", "おいしかった", "おいしくない"})
        expected << QString::fromUtf8(f);
    for (QChar c : QStringLiteral("あかさたはまやらわん")) expected << QStringLiteral("なな") + c;
    expected << QStringLiteral("くつした");
    QStringList sortedGot = words, sortedExpected = expected;
    sortedGot.sort();
    sortedExpected.sort();
    EXPECT_EQ(sortedGot, sortedExpected);

    // Phrases first; a word before the longer words it begins.
    EXPECT_EQ(words.mid(0, 3), (QStringList{QStringLiteral("もう"), QStringLiteral("もういちど"), QStringLiteral("こーひー")}));
    EXPECT_LT(words.indexOf(QStringLiteral("いく")), words.indexOf(QStringLiteral("いきます")));
    // A phrase does not lift a lexicon word that only begins it: くつ keeps its own rank.
    EXPECT_GT(words.indexOf(QStringLiteral("くつ")), words.indexOf(QStringLiteral("くつした")));

    // Counts are 1 or 0, highest first; of the ten なな words eight have count 1.
    int nanaCounted = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i].count == 0 || got[i].count == 1) << got[i].text.toStdString();
        if (i > 0) {
            EXPECT_LE(got[i].count, got[i - 1].count);
        }
        if (got[i].text.startsWith(QStringLiteral("なな")) && got[i].count == 1) ++nanaCounted;
    }
    EXPECT_EQ(nanaCounted, 8);

    // The same input gives the same bytes; a size limit keeps the highest ranked.
    ASSERT_EQ(runGenerator(tmp, tmp.file(QStringLiteral("b/kihon.txt")), 100), 0);
    EXPECT_EQ(tmp.read(QStringLiteral("b/kihon.txt")), bytes);
    ASSERT_EQ(runGenerator(tmp, tmp.file(QStringLiteral("c/kihon.txt")), 3), 0);
    EXPECT_EQ(fromShiftJis(tmp.read(QStringLiteral("c/kihon.txt"))),
              QStringLiteral("1:もう\r\n1:もういちど\r\n1:こーひー\r\n"));
}

// Word frequencies from a model in libkkc-data's layout rank the common words;
// a verb's frequency is that of its stems, as the model cuts it (食べ|ます).
// Compound phrases and the fragments that begin phrases give way to words.
TEST(Dictgen, FrequentWordsFirstCompoundPhrasesAndFragmentsAfterWords) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("edict"),
              eucJp(QStringLiteral("山 [やま] /(n) mountain/(P)/\n"
                                   "川 [かわ] /(n) river/(P)/\n"
                                   "投げる [なげる] /(v1,vt) to throw/(P)/\n"
                                   "食べる [たべる] /(v1,vt) to eat/(P)/\n"
                                   "とんでもない /(adj-i) outrageous/(P)/\n"
                                   "今日 [こんにち] /(n) nowadays/(P)/\n")));
    tmp.write(QStringLiteral("kanjidic"), eucJp(QStringLiteral("山 1 U5c71 G1 S3\n川 1 U5ddd G1 S3\n"
                                                               "投 1 U6295 G3 S7\n食 1 U98df G2 S9\n今 1 U4eca G2 S4\n"
                                                               "日 1 U65e5 G1 S4\n")));
    tmp.write(QStringLiteral("lexicon.csv"), QByteArray());
    tmp.write(QStringLiteral("phrases.txt"), QStringLiteral("てれび\nてれびをつけて\nてがみ\nこんにちは\n").toUtf8());
    test::KkcModel m;
    m.unigrams = {{QStringLiteral("かわ/川"), -2}, {QStringLiteral("やま/山"), -6}, {QStringLiteral("たべ/食べ"), -2},
                  {QStringLiteral("なげ/投げ"), -7}, {QStringLiteral("こんにち/今日"), -2}};
    const QString modelDir = tmp.path() + QStringLiteral("/model");
    QDir().mkpath(modelDir);
    ASSERT_TRUE(m.write(modelDir));

    auto generated = [&](const QStringList& more) {
        QStringList words;
        if (runGenerator(tmp, tmp.file(QStringLiteral("kihon.txt")), 100, {}, more) != 0) return words;
        for (const auto& l : lines(tmp.read(QStringLiteral("kihon.txt")))) words << l.text;
        return words;
    };
    const QStringList plain = generated({});
    const QStringList ranked = generated({QStringLiteral("--model"), modelDir});
    ASSERT_FALSE(ranked.isEmpty());
    // Without frequencies EDICT's order decides the tie; with them the frequent word leads.
    EXPECT_LT(plain.indexOf(QStringLiteral("やま")), plain.indexOf(QStringLiteral("かわ")));
    EXPECT_LT(ranked.indexOf(QStringLiteral("かわ")), ranked.indexOf(QStringLiteral("やま")));
    EXPECT_LT(ranked.indexOf(QStringLiteral("たべる")), ranked.indexOf(QStringLiteral("なげる")));
    for (const QStringList& words : {plain, ranked}) {
        // Single words before compound phrases, phrases in their order otherwise.
        EXPECT_EQ(words.mid(0, 4), (QStringList{QStringLiteral("てれび"), QStringLiteral("てがみ"),
                                                QStringLiteral("こんにちは"), QStringLiteral("てれびをつけて")}));
        // A form ranks after its word; the negative of a negation is no form.
        EXPECT_LT(words.indexOf(QStringLiteral("たべる")), words.indexOf(QStringLiteral("たべました")));
        EXPECT_TRUE(words.contains(QStringLiteral("とんでもなかった")));
        EXPECT_FALSE(words.contains(QStringLiteral("とんでもなくない")));
        // The fragment of a phrase, frequent as it is in writing, comes last of the common words.
        EXPECT_GT(words.indexOf(QStringLiteral("こんにち")), words.indexOf(QStringLiteral("やま")));
        EXPECT_GT(words.indexOf(QStringLiteral("こんにち")), words.indexOf(QStringLiteral("なげる")));
    }
    // A model folder without a model stops the generator.
    EXPECT_NE(runGenerator(tmp, tmp.file(QStringLiteral("bad.txt")), 100, {}, {QStringLiteral("--model"), tmp.path()}), 0);
}

// With a model, a verb brings its wish form (stem + たい) only if it is one a
// person wants to do. The model holds few wish forms, so a verb it never saw
// with たい keeps the form (飲む) unless the model shows it is not done: its
// subject mostly marked by が (晴れる), or its polite form well known and never
// with たい (分かる). A wish form the model holds keeps it whatever the rest (降りる).
TEST(Dictgen, WishFormOnlyForVerbsOneWantsToDo) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("edict"), eucJp(QStringLiteral("晴れる [はれる] /(v1,vi) to clear up/(P)/\n"
                                                            "飲む [のむ] /(v5m,vt) to drink/(P)/\n"
                                                            "分かる [わかる] /(v5r,vi) to understand/(P)/\n"
                                                            "降りる [おりる] /(v1,vi) to get off/(P)/\n")));
    tmp.write(QStringLiteral("kanjidic"),
              eucJp(QStringLiteral("晴 1 U6674 G2 S12\n飲 1 U98f2 G3 S12\n分 1 U5206 G2 S4\n降 1 U964d G6 S10\n")));
    tmp.write(QStringLiteral("lexicon.csv"), QByteArray());
    tmp.write(QStringLiteral("phrases.txt"), QStringLiteral("はい\n").toUtf8());
    test::KkcModel m;
    for (const char* k : {"が/が", "を/を", "で/で", "た/た", "い/い", "み/み", "り/り"})
        m.unigrams.push_back({QString::fromUtf8(k), -1.5});
    m.unigrams.push_back({QStringLiteral("ま/ま"), -2});
    m.unigrams.push_back({QStringLiteral("たい/たい"), -4});
    for (const char* k : {"はれ/晴れ", "おり/降り", "の/飲", "わか/分か"}) m.unigrams.push_back({QString::fromUtf8(k), -4});
    m.bigrams = {// 空が晴れる; 降りる's subject too is mostly marked by が
                 {QStringLiteral("が/が"), QStringLiteral("はれ/晴れ"), -1},
                 {QStringLiteral("が/が"), QStringLiteral("おり/降り"), -1},
                 {QStringLiteral("おり/降り"), QStringLiteral("た/た"), -1},
                 // 水を飲み|ます
                 {QStringLiteral("を/を"), QStringLiteral("の/飲"), -1},
                 {QStringLiteral("の/飲"), QStringLiteral("み/み"), -0.5},
                 // 分か|り|ます, often
                 {QStringLiteral("で/で"), QStringLiteral("わか/分か"), -1},
                 {QStringLiteral("わか/分か"), QStringLiteral("り/り"), -0.3}};
    m.trigrams = {{QStringLiteral("おり/降り"), QStringLiteral("た/た"), QStringLiteral("い/い"), -1},
                  {QStringLiteral("わか/分か"), QStringLiteral("り/り"), QStringLiteral("ま/ま"), -0.3}};
    const QString modelDir = tmp.path() + QStringLiteral("/model");
    QDir().mkpath(modelDir);
    ASSERT_TRUE(m.write(modelDir));

    auto generated = [&](const QStringList& more) {
        QSet<QString> words;
        if (runGenerator(tmp, tmp.file(QStringLiteral("kihon.txt")), 100, {}, more) != 0) return words;
        for (const auto& l : lines(tmp.read(QStringLiteral("kihon.txt")))) words.insert(l.text);
        return words;
    };
    const QSet<QString> plain = generated({});
    const QSet<QString> modelled = generated({QStringLiteral("--model"), modelDir});
    ASSERT_FALSE(modelled.isEmpty());
    const struct {
        const char *wish, *polite, *why;
        bool kept;
    } cases[] = {
        {"はれたい", "はれます", "what happens to a subject marked by が", false},
        {"わかりたい", "わかります", "its polite form well known, never with たい", false},
        {"のみたい", "のみます", "no wish form in the model, but nothing says it is not done", true},
        {"おりたい", "おります", "the model holds its wish form", true},
    };
    for (const auto& c : cases) {
        const QString wish = QString::fromUtf8(c.wish);
        EXPECT_TRUE(plain.contains(wish)) << "without a model: " << c.wish;
        EXPECT_EQ(modelled.contains(wish), c.kept) << c.wish << ": " << c.why;
        // The verb's other forms stay.
        EXPECT_TRUE(modelled.contains(QString::fromUtf8(c.polite))) << c.polite;
    }
}

// Only the 400 highest ranked verbs and adjectives bring their forms, but a
// verb of the phrase list brings them whatever its rank.
TEST(Dictgen, PhraseVerbsBringTheirFormsBeyondTheBudget) {
    test::TempDir tmp;
    QString edict;
    const QString kana = QStringLiteral("かきくけこさしすせそたちつてとなにぬねの");
    for (QChar a : kana)
        for (QChar b : kana) edict += QString(a) + b + QStringLiteral("る /(v1,vt) to do a thing/(P)/\n");
    // Written with a kanji of no school grade, these rank after the 400 above.
    edict += QStringLiteral("躱す [かわす] /(v5s,vt) to dodge/(P)/\n齧る [かじる] /(v5r,vt) to gnaw/(P)/\n");
    tmp.write(QStringLiteral("edict"), eucJp(edict));
    tmp.write(QStringLiteral("kanjidic"), eucJp(QStringLiteral("山 1 U5c71 G1 S3\n")));
    tmp.write(QStringLiteral("lexicon.csv"), QByteArray());
    tmp.write(QStringLiteral("phrases.txt"), QStringLiteral("かじる\n").toUtf8());
    ASSERT_EQ(runGenerator(tmp, tmp.file(QStringLiteral("kihon.txt")), 5000), 0);
    QSet<QString> words;
    for (const auto& l : lines(tmp.read(QStringLiteral("kihon.txt")))) words.insert(l.text);
    EXPECT_TRUE(words.contains(QStringLiteral("かかます")));
    EXPECT_TRUE(words.contains(QStringLiteral("かわす")));
    EXPECT_FALSE(words.contains(QStringLiteral("かわします")));
    for (const char* f : {"かじります", "かじって", "かじった", "かじらない"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(f))) << f;
}

TEST(Dictgen, MissingSourceFails) {
    test::TempDir tmp;
    writeSources(tmp);
    EXPECT_NE(runGenerator(tmp, tmp.file(QStringLiteral("kihon.txt")), 100, tmp.file(QStringLiteral("none"))), 0);
    QFile::remove(tmp.file(QStringLiteral("kanjidic")));
    EXPECT_NE(runGenerator(tmp, tmp.file(QStringLiteral("kihon.txt")), 100), 0);
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("kihon.txt"))));
}

namespace {

QString shippedDictionary() { return QStringLiteral(VEKORA_BUILD_APP_DIR) + QStringLiteral("/jisyo/kihon.txt"); }

}  // namespace

TEST(Dictgen, ShippedDictionaryIsEverydayWordsWithRoomToLearnAndSurvivesASave) {
    test::TempDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/jisyo");
    QDir().mkpath(dir);
    ASSERT_TRUE(QFile::copy(shippedDictionary(), dir + QStringLiteral("/kihon.txt")));
    Dictionary d(dir);
    d.LoadDictionary();
    ASSERT_TRUE(d.systemFileComplete());
    EXPECT_GE(d.SystemEntryCount, 5000);
    EXPECT_LE(d.SystemEntryCount, Dictionary::kTrimTo - 2000);  // at least 2000 words of the user's own
    QSet<QString> words;
    for (int e = 1; e <= d.SystemEntryCount; ++e) {
        const QString& w = d.DictWords[e];
        EXPECT_TRUE(allHiragana(w)) << w.toStdString();
        EXPECT_GE(w.size(), 2);
        EXPECT_FALSE(w.endsWith(u'っ')) << w.toStdString();
        EXPECT_TRUE(d.DictCounts[e] == 0 || d.DictCounts[e] == 1) << w.toStdString();
        if (e > 1) {
            EXPECT_LE(d.DictCounts[e], d.DictCounts[e - 1]) << e;
        }
        words.insert(w);
    }
    EXPECT_EQ(words.size(), d.SystemEntryCount);
    for (const char* w : {"ありがとう", "おはよう", "といれ", "いたい", "おかあさん", "あした", "たべる", "がっこう",
                          "てれび", "こーひー", "くつ", "はし", "あね", "あに", "げり", "べんぴ", "ねがえり", "たいおん",
                          "めぐすり", "しっぷ", "ちゃわん", "おしぼり", "ほちょうき", "おなかいっぱい", "いらない",
                          "おねえさん", "おいしい"})
        EXPECT_TRUE(words.contains(QString::fromUtf8(w))) << w;
    for (const char* w : {"こうひい", "ぱぱぱぱぱぱーん", "からっ"}) EXPECT_FALSE(words.contains(QString::fromUtf8(w))) << w;

    QFile f(dir + QStringLiteral("/kihon.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray shipped = f.readAll();
    f.close();
    ASSERT_FALSE(d.SaveDictionary().has_value());
    QFile g(dir + QStringLiteral("/kihon.txt"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), shipped);
}

// Every first kana and panel of the second kana: a word learned once (count 0)
// is among the candidates after its first two kana, in the default priority,
// both in the session that learned it and after the dictionary was saved.
TEST(Dictgen, AWordLearnedOnceIsOfferedAfterItsFirstTwoKanaWithTheShippedDictionary) {
    const PanelCaptions cells = layoutCells(StandardLayoutText);
    std::vector<QStringList> panels;
    QStringList kana;
    for (const QString& c : cells)
        if (const QStringList offered = PanelProcessing::offeredKana(c); !offered.isEmpty()) {
            panels.push_back(offered);
            kana << offered;
        }
    ASSERT_GT(kana.size(), 60);

    test::ChooserFixture fx;
    const Settings defaults;
    TextState text;
    test::RecordingKeys keys;
    test::TempDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/jisyo");
    QDir().mkpath(dir);

    auto offeredAfterTwoKana = [&](Dictionary& d, const QString& first, const QStringList& panel,
                                   const QString& word) {
        Prediction p(d, fx.f2, defaults, text, keys);
        const int n = static_cast<int>(panel.size());
        for (int k = 0; k < n; ++k) {
            fx.f2.CandidateList[static_cast<size_t>(k)] = panel[k];
            p.PrefixList[static_cast<size_t>(k)] = first + panel[k];
        }
        fx.f2.p変換項目数 = n;
        p.PrefixCount = n;
        p.AddDictionaryWords();
        for (int k = n; k < fx.f2.p変換項目数; ++k)
            if (fx.f2.CandidateList[static_cast<size_t>(k)] == word) return true;
        return false;
    };

    for (int i = 0; i < static_cast<int>(kana.size()); ++i) {
        const QString& first = kana[i];
        QFile::remove(dir + QStringLiteral("/kihon.txt"));
        QFile::remove(dir + QStringLiteral("/user.txt"));
        ASSERT_TRUE(QFile::copy(shippedDictionary(), dir + QStringLiteral("/kihon.txt")));
        Dictionary d(dir);
        d.LoadDictionary();
        std::vector<std::pair<QString, const QStringList*>> learned;
        // One word for each panel of the second kana; which of the panel's kana
        // it takes changes with the first kana, so that all are covered.
        for (const QStringList& panel : panels) {
            const QString word = first + panel[i % panel.size()] + QStringLiteral("ゐぬ");
            d.LearnWord(word);
            learned.emplace_back(word, &panel);
        }
        for (const auto& [word, panel] : learned)
            EXPECT_TRUE(offeredAfterTwoKana(d, first, *panel, word)) << "this session: " << word.toStdString();

        ASSERT_FALSE(d.SaveDictionary().has_value());
        Dictionary next(dir);
        next.LoadDictionary();
        for (const auto& [word, panel] : learned)
            EXPECT_TRUE(offeredAfterTwoKana(next, first, *panel, word)) << "after a save: " << word.toStdString();
    }
}
