// SPDX-License-Identifier: GPL-3.0-or-later
// vekora-ksr: the figures it prints for a small dictionary worked out by hand
// on the standard board, and that it leaves the dictionary folder alone.
#include "core/ShiftJis.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace vekora;

namespace {

struct KsrRun {
    int exitCode = -1;
    QString out;
};

KsrRun ksr(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VEKORA_KSR), args);
    KsrRun r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    return r;
}

QMap<QString, QByteArray> folderContents(const QString& dir) {
    QMap<QString, QByteArray> out;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        out.insert(name, f.readAll());
    }
    return out;
}

// Figures by hand, XY scan from column 0. Without prediction every kana is its
// panel and its place in the list, every word ends with 確 and every sentence
// with ♪ (the top of column 0: 9 steps back from 確, and the next sentence's
// column scan starts from there) (12 + 18 + 10 choices, 43 + 78 + 38 steps). With
// prediction ありがとう is taken after あ (2 choices, 4 steps), ♪ (1, 9), みず
// after み (2, 10), を is typed (3, 8), ください typed the first time (9, 28)
// and learned, ♪ (1, 9), and ください taken after く the second time (2, 7), ♪
// (1, 8). こーひー has a long mark no panel types. A scan interval is a step or
// a press: two presses for a panel, one for a list's text.
const char* kSentences = "ありがとう\nみず を ください\n\nこーひー ください\n";
const char* kReport =
    "sentences: 3, words: 5, kana: 16\n"
    "left out: 1 words with characters the board does not type\n"
    "without prediction: 40 selections, 159 scan steps\n"
    "with prediction: 21 selections, 83 scan steps\n"
    "saved: 47.5 % of selections, 47.8 % of scan steps\n"
    "pass 1: 21 selections (47.5 % saved), 83 scan steps (47.8 % saved), 117 scan intervals (47.5 % saved), "
    "8.2 kana/min at 1 s per step\n";

}  // namespace

TEST(Ksr, CountsChoicesAndStepsWithAndWithoutPredictionAndWritesNothing) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("s.txt"), QByteArray(kSentences));
    // A system file, and a folder that holds only the backups: loading restores
    // from a backup, which must happen in a copy.
    tmp.write(QStringLiteral("a/kihon.txt"), toShiftJis(QStringLiteral("1:ありがとう\r\n0:みず\r\n")).bytes);
    tmp.write(QStringLiteral("b/kihon-b.txt"), toShiftJis(QStringLiteral("1:ありがとう\r\n")).bytes);
    tmp.write(QStringLiteral("b/user-b.txt"), toShiftJis(QStringLiteral("0:みず\r\n")).bytes);

    for (const QString& folder : {QStringLiteral("a"), QStringLiteral("b")}) {
        SCOPED_TRACE(folder.toStdString());
        const QString dir = tmp.file(folder);
        const auto before = folderContents(dir);
        const KsrRun r = ksr({tmp.file(QStringLiteral("s.txt")), dir});
        ASSERT_EQ(r.exitCode, 0);
        EXPECT_TRUE(r.out.endsWith(QString::fromUtf8(kReport))) << r.out.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("dictionary: %1, 2 entries").arg(dir))) << r.out.toStdString();
        EXPECT_EQ(folderContents(dir), before);
    }
}

// --trace tells, a line a word and ♪, how each was entered and what it cost;
// the costs add up to the totals of the report.
TEST(Ksr, TraceTellsHowEachWordWasEnteredAndItsCost) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("s.txt"), QByteArray(kSentences));
    tmp.write(QStringLiteral("a/kihon.txt"), toShiftJis(QStringLiteral("1:ありがとう\r\n0:みず\r\n")).bytes);
    QProcess p;
    p.start(QStringLiteral(VEKORA_KSR), {QStringLiteral("--trace"), tmp.file(QStringLiteral("s.txt")), tmp.file(QStringLiteral("a"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).endsWith(QString::fromUtf8(kReport)));
    QStringList how;
    long with = 0;
    for (const QString& line : QString::fromUtf8(p.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u'\t');
        ASSERT_EQ(f.size(), 4) << line.toStdString();
        how << f[0] + u' ' + f[1];
        with += f[2].toLong();
    }
    // ありがとう third in the list after あ (あ, ぁ, ありがとう); みず second after み.
    EXPECT_EQ(how, (QStringList{QStringLiteral("ありがとう list 1 2"), QStringLiteral("♪ panel"),
                                QStringLiteral("みず list 1 1"), QStringLiteral("を typed"),
                                QStringLiteral("ください typed"), QStringLiteral("♪ panel"),
                                QStringLiteral("ください list 1 2"), QStringLiteral("♪ panel")}));
    EXPECT_EQ(with, 117);
}

TEST(Ksr, ReadsTheProgramFoldersDictionaryByDefault) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("s.txt"), QByteArray("おはよう ございます\n"));
    const QString appJisyo = QStringLiteral(VEKORA_BUILD_APP_DIR) + QStringLiteral("/jisyo");
    const auto before = folderContents(appJisyo);
    const KsrRun r = ksr({tmp.file(QStringLiteral("s.txt"))});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("dictionary: %1,").arg(QDir(appJisyo).absolutePath())))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\nsaved: "))) << r.out.toStdString();
    EXPECT_TRUE(r.out.trimmed().section(u'\n', -1).startsWith(QStringLiteral("pass 1: "))) << r.out.toStdString();
    EXPECT_EQ(folderContents(appJisyo), before);
}

// Two passes with the next-word list: the second pass starts with what the
// first learned. Pass 1 as without the list (no word pair known yet, and no
// general model in the folder): み, みず (10 steps), を typed and confirmed (8),
// く, ください (6), ♪ (8). Pass 2: み, みず (10), the sentence said before from
// the list [閉じる, を, を　ください] (2), ♪ from the list [閉じる, ♪] (1).
TEST(Ksr, PassesCarryWhatWasLearnedAndOptionsAreReadAsInTheOptionsFile) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("s.txt"), QByteArray("みず を ください\n"));
    tmp.write(QStringLiteral("j/kihon.txt"), toShiftJis(QStringLiteral("1:みず\r\n0:ください\r\n")).bytes);
    const QString s = tmp.file(QStringLiteral("s.txt")), j = tmp.file(QStringLiteral("j"));
    const auto before = folderContents(j);
    const KsrRun on = ksr({QStringLiteral("--passes"), QStringLiteral("2"), QStringLiteral("--option"),
                           QStringLiteral("NextWordPrediction=1"), s, j});
    ASSERT_EQ(on.exitCode, 0);
    EXPECT_TRUE(on.out.endsWith(QStringLiteral(
        "pass 1: 8 selections (55.6 % saved), 32 scan steps (59.0 % saved), 45 scan intervals (57.9 % saved), "
        "9.3 kana/min at 1 s per step\n"
        "pass 2: 4 selections (77.8 % saved), 13 scan steps (83.3 % saved), 18 scan intervals (83.2 % saved), "
        "23.3 kana/min at 1 s per step; next-word lists used: 2 of 2 (100.0 %)\n")))
        << on.out.toStdString();
    EXPECT_EQ(folderContents(j), before);
    // The option off: the second pass gains only from the dictionary's counts.
    const KsrRun off = ksr({QStringLiteral("--passes"), QStringLiteral("2"), s, j});
    ASSERT_EQ(off.exitCode, 0);
    EXPECT_TRUE(off.out.contains(QStringLiteral("pass 2: 8 selections"))) << off.out.toStdString();
    EXPECT_FALSE(off.out.contains(QStringLiteral("next-word lists"))) << off.out.toStdString();

    for (const QStringList& bad : {QStringList{QStringLiteral("--option"), QStringLiteral("NextWordPrediction=2"), s, j},
                                   QStringList{QStringLiteral("--option"), QStringLiteral("NoSuchOption=1"), s, j},
                                   QStringList{QStringLiteral("--passes"), QStringLiteral("0"), s, j},
                                   QStringList{s, j, QStringLiteral("--passes")}}) {
        SCOPED_TRACE(bad.join(u' ').toStdString());
        EXPECT_EQ(ksr(bad).exitCode, 2);
    }
}

TEST(Ksr, RefusesWhatItCannotMeasure) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("s.txt"), QByteArray("みず\n"));
    QDir().mkpath(tmp.file(QStringLiteral("empty")));
    struct Case {
        const char* name;
        QStringList args;
        int exitCode;
    } cases[] = {
        {"no arguments", {}, 2},
        {"too many", {tmp.file(QStringLiteral("s.txt")), tmp.path(), tmp.path()}, 2},
        {"no sentence file", {tmp.file(QStringLiteral("none.txt")), tmp.file(QStringLiteral("empty"))}, 1},
        {"no dictionary", {tmp.file(QStringLiteral("s.txt")), tmp.file(QStringLiteral("empty"))}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ksr(c.args).exitCode, c.exitCode);
    }
    EXPECT_TRUE(QDir(tmp.file(QStringLiteral("empty"))).isEmpty());
}
