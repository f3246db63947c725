// SPDX-License-Identifier: GPL-3.0-or-later
// The general word-pair model generator, on a small model and dictionary of our own.
#include "core/ShiftJis.h"
#include "tests/fakes/TempDir.h"
#include "tests/tools/KkcModel.h"

#include <QMap>
#include <QProcess>
#include <gtest/gtest.h>

using namespace vekora;

namespace {

QMap<QString, QStringList> runNextgen(const test::TempDir& tmp) {
    QProcess p;
    p.start(QStringLiteral(VEKORA_NEXTGEN),
            {QStringLiteral("--model"), tmp.path(), QStringLiteral("--dictionary"), tmp.file(QStringLiteral("kihon.txt")),
             QStringLiteral("--out"), tmp.file(QStringLiteral("next.txt"))});
    QMap<QString, QStringList> out;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return out;
    for (const QString& line : QString::fromUtf8(tmp.read(QStringLiteral("next.txt"))).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList f = line.split(u'\t');
        const QString word = f.takeFirst();
        out.insert(word, f);
    }
    return out;
}

}  // namespace

TEST(Nextgen, WordsKeepTheModelsNextWordsAndWholeFormsTheirGrammar) {
    test::TempDir tmp;
    QString kihon;
    for (const char* w : {"みず", "です", "ください", "たべました", "かいて", "かいた", "あさって", "さむい", "さむかった",
                          "のみたい", "ちいさく", "ちいさかった", "なって", "おふろ"})
        kihon += QStringLiteral("1:") + QString::fromUtf8(w) + QStringLiteral("\r\n");
    ASSERT_TRUE(tmp.write(QStringLiteral("kihon.txt"), toShiftJis(kihon).bytes));

    test::KkcModel m;
    // Particles, most used first.
    double u = -1.4;
    for (QChar c : QStringLiteral("のにをはがとでもかやへねよ")) {
        m.unigrams.push_back({QString(c) + u'/' + c, u});
        u -= 0.1;
    }
    m.unigrams.push_back({QStringLiteral("</s>"), -2});
    m.unigrams.push_back({QStringLiteral("みず/水"), -3});
    m.unigrams.push_back({QStringLiteral("あさって/明後日"), -4});
    m.unigrams.push_back({QStringLiteral("さむい/寒い"), -4});
    m.unigrams.push_back({QStringLiteral("やま/山"), -3});
    m.unigrams.push_back({QStringLiteral("さ/さ"), -2});
    // Ten particles after みず, likeliest first.
    double p = -0.3;
    for (QChar c : QStringLiteral("をがにはのでともやへ")) {
        m.bigrams.push_back({QStringLiteral("みず/水"), QString(c) + u'/' + c, p});
        p -= 0.1;
    }
    m.bigrams.push_back({QStringLiteral("みず/水"), QStringLiteral("さ/さ"), -0.1});  // a piece of a word
    m.bigrams.push_back({QStringLiteral("あさって/明後日"), QStringLiteral("は/は"), -0.3});
    m.bigrams.push_back({QStringLiteral("あさって/明後日"), QStringLiteral("</s>"), -0.6});
    m.bigrams.push_back({QStringLiteral("さむい/寒い"), QStringLiteral("の/の"), -0.2});
    m.bigrams.push_back({QStringLiteral("さむい/寒い"), QStringLiteral("と/と"), -0.5});
    m.bigrams.push_back({QStringLiteral("やま/山"), QStringLiteral("を/を"), -0.2});
    ASSERT_TRUE(m.write(tmp.path()));

    const QMap<QString, QStringList> next = runNextgen(tmp);
    ASSERT_FALSE(next.isEmpty());
    auto list = [](const char* s) { return QString::fromUtf8(s).split(u' '); };
    const struct {
        const char* word;
        QStringList expected;
    } cases[] = {
        // The model's next words, likeliest first, at most six; a piece of a word is none.
        {"みず", list("を が に は の で")},
        // A word ending as a て-form without a past form beside it is no form: the model's,
        // then the particles most used, as after any word that is no form.
        {"あさって", list("は ♪ の に を が")},
        {"おふろ", list("の に を は が と")},
        // Polite and wish forms end the sentence or take a final particle; words the
        // dictionary lacks (います, ほしい) are left out.
        {"たべました", list("♪ か ね よ")},
        {"ください", list("♪ ね よ")},
        {"のみたい", list("♪ です の ね")},
        {"かいて", list("ください ♪ も")},
        // An adjective (its past form is a word too): the grammar first, then the model's.
        {"さむい", list("♪ です ね よ の と")},
        {"ちいさく", list("なって")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(next.value(QString::fromUtf8(c.word)), c.expected);
    }
    // Words the dictionary lacks have no line.
    EXPECT_FALSE(next.contains(QStringLiteral("やま")));
}

TEST(Nextgen, AMissingModelFails) {
    test::TempDir tmp;
    ASSERT_TRUE(tmp.write(QStringLiteral("kihon.txt"), toShiftJis(QStringLiteral("1:みず\r\n")).bytes));
    QProcess p;
    p.start(QStringLiteral(VEKORA_NEXTGEN),
            {QStringLiteral("--model"), tmp.path(), QStringLiteral("--dictionary"), tmp.file(QStringLiteral("kihon.txt")),
             QStringLiteral("--out"), tmp.file(QStringLiteral("next.txt"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("next.txt"))));
}
