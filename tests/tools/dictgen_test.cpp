// The system dictionary generator: on a small lexicon of our own, and the
// dictionary the build ships.
#include "prediction/Dictionary.h"

#include "core/ShiftJis.h"
#include "tests/fakes/TempDir.h"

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

int runGenerator(const test::TempDir& tmp, const QString& out, int size) {
    QProcess p;
    p.start(QStringLiteral(VEKORA_DICTGEN), {QStringLiteral("--ipadic"), tmp.file(QStringLiteral("ipadic")),
                                             QStringLiteral("--phrases"), tmp.file(QStringLiteral("phrases.txt")),
                                             QStringLiteral("--out"), out, QStringLiteral("--size"),
                                             QString::number(size)});
    if (!p.waitForFinished(60000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

bool allHiragana(const QString& w) {
    for (QChar c : w)
        if (!((c.unicode() >= u'ぁ' && c.unicode() <= u'ゖ') || c == u'ー')) return false;
    return true;
}

}  // namespace

TEST(Dictgen, LexiconAndPhrasesBecomeHiraganaEntriesMostCommonFirst) {
    test::TempDir tmp;
    // EUC-JP, as Debian ships the lexicon.
    tmp.write(QStringLiteral("ipadic/Noun.csv"),
              eucJp(QStringLiteral("猫,1285,1285,4000,名詞,一般,*,*,*,*,猫,ネコ,ネコ\n"
                                   "犬,1285,1285,3000,名詞,一般,*,*,*,*,犬,イヌ,イヌ\n"
                                   "戌,1285,1285,9000,名詞,一般,*,*,*,*,戌,イヌ,イヌ\n"  // same reading: once
                                   "テレビ,1285,1285,3500,名詞,一般,*,*,*,*,テレビ,テレビ,テレビ\n"
                                   "ヴィオラ,1285,1285,1000,名詞,一般,*,*,*,*,ヴィオラ,ヴィオラ,ビオラ\n"  // no Shift-JIS form
                                   "木,1285,1285,100,名詞,一般,*,*,*,*,木,キ,キ\n"  // one kana: offered anyway
                                   "ＡＢＣ,1285,1285,100,名詞,一般,*,*,*,*,ＡＢＣ,エービーシー,エービーシー\n"
                                   "壊れた行\n")));
    tmp.write(QStringLiteral("ipadic/Verb.csv"),
              eucJp(QStringLiteral("歩く,1,1,7000,動詞,自立,*,*,五段・カ行イ音便,基本形,歩く,アルク,アルク\n"
                                   "歩か,1,1,6000,動詞,自立,*,*,五段・カ行イ音便,未然形,歩く,アルカ,アルカ\n"
                                   "頷く,1,1,6500,動詞,自立,*,*,五段・カ行イ音便,基本形,頷く,ウナズク,ウナズク\n"
                                   "頷か,1,1,6500,動詞,自立,*,*,五段・カ行イ音便,未然形,頷く,ウナズカ,ウナズカ\n")));
    // Names are never taken.
    tmp.write(QStringLiteral("ipadic/Noun.name.csv"),
              eucJp(QStringLiteral("太郎,1,1,1,名詞,固有名詞,人名,名,*,*,太郎,タロウ,タロー\n")));
    tmp.write(QStringLiteral("phrases.txt"),
              QStringLiteral("# a comment\nありがとう\n\n  おみず  \nありがとう\nいぬ\n").toUtf8());

    const QString out = tmp.file(QStringLiteral("a/kihon.txt"));
    ASSERT_EQ(runGenerator(tmp, out, 100), 0);
    const QByteArray bytes = tmp.read(QStringLiteral("a/kihon.txt"));
    EXPECT_EQ(fromShiftJis(bytes), QStringLiteral("30:ありがとう\r\n30:おみず\r\n30:いぬ\r\n"
                                                  "20:えーびーしー\r\n20:あるく\r\n2:てれび\r\n1:ねこ\r\n1:うなずく\r\n"));

    // The same input gives the same bytes; a size limit keeps the first entries.
    ASSERT_EQ(runGenerator(tmp, tmp.file(QStringLiteral("b/kihon.txt")), 100), 0);
    EXPECT_EQ(tmp.read(QStringLiteral("b/kihon.txt")), bytes);
    ASSERT_EQ(runGenerator(tmp, tmp.file(QStringLiteral("c/kihon.txt")), 4), 0);
    EXPECT_EQ(fromShiftJis(tmp.read(QStringLiteral("c/kihon.txt"))),
              QStringLiteral("30:ありがとう\r\n30:おみず\r\n30:いぬ\r\n20:えーびーしー\r\n"));
}

TEST(Dictgen, MissingLexiconFails) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("phrases.txt"), QByteArray());
    EXPECT_NE(runGenerator(tmp, tmp.file(QStringLiteral("kihon.txt")), 100), 0);
}

TEST(Dictgen, ShippedDictionaryLoadsWholeAndKeepsItsOrderThroughASave) {
    const QString appDir = QStringLiteral(VEKORA_BUILD_APP_DIR);
    test::TempDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/jisyo");
    QDir().mkpath(dir);
    ASSERT_TRUE(QFile::copy(appDir + QStringLiteral("/jisyo/kihon.txt"),
                            dir + QStringLiteral("/kihon.txt")));
    Dictionary d(dir);
    d.LoadDictionary();
    ASSERT_TRUE(d.systemFileComplete());
    EXPECT_GE(d.SystemEntryCount, 8500);
    EXPECT_LE(d.SystemEntryCount, 9500);  // room is left for the user's words
    QSet<QString> words;
    for (int e = 1; e <= d.SystemEntryCount; ++e) {
        EXPECT_TRUE(allHiragana(d.DictWords[e])) << d.DictWords[e].toStdString();
        EXPECT_GE(d.DictWords[e].size(), 2);
        EXPECT_GT(d.DictCounts[e], 0);
        if (e > 1) {
            EXPECT_LE(d.DictCounts[e], d.DictCounts[e - 1]) << e;
        }
        words.insert(d.DictWords[e]);
    }
    EXPECT_EQ(words.size(), d.SystemEntryCount);
    for (const char16_t* w : {u"ありがとう", u"おはよう", u"といれ", u"いたい", u"おかあさん", u"あした", u"たべる",
                              u"がっこう", u"てれび"})
        EXPECT_TRUE(words.contains(QString::fromUtf16(w))) << QString::fromUtf16(w).toStdString();

    QFile f(dir + QStringLiteral("/kihon.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray shipped = f.readAll();
    f.close();
    ASSERT_FALSE(d.SaveDictionary().has_value());
    QFile g(dir + QStringLiteral("/kihon.txt"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), shipped);
}
