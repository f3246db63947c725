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
// panel and its place in the list, and every word ends with 確 (11 + 17 + 9
// choices, 34 + 68 + 28 steps). With prediction ありがとう is taken after あ
// (2 choices, 4 steps), みず after み (2, 9), を is typed (3, 8), ください typed
// the first time (9, 28) and learned, and taken after く the second time (2, 6).
// こーひー has a long mark no panel types.
const char* kSentences = "ありがとう\nみず を ください\n\nこーひー ください\n";
const char* kReport =
    "sentences: 3, words: 5, kana: 16\n"
    "left out: 1 words with characters the board does not type\n"
    "without prediction: 37 selections, 130 scan steps\n"
    "with prediction: 18 selections, 55 scan steps\n"
    "saved: 51.4 % of selections, 57.7 % of scan steps\n";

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

TEST(Ksr, ReadsTheProgramFoldersDictionaryByDefault) {
    test::TempDir tmp;
    tmp.write(QStringLiteral("s.txt"), QByteArray("おはよう ございます\n"));
    const QString appJisyo = QStringLiteral(VEKORA_BUILD_APP_DIR) + QStringLiteral("/jisyo");
    const auto before = folderContents(appJisyo);
    const KsrRun r = ksr({tmp.file(QStringLiteral("s.txt"))});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("dictionary: %1,").arg(QDir(appJisyo).absolutePath())))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.trimmed().section(u'\n', -1).startsWith(QStringLiteral("saved: "))) << r.out.toStdString();
    EXPECT_EQ(folderContents(appJisyo), before);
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
