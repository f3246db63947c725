// SPDX-License-Identifier: GPL-3.0-or-later
// The daily word log: exact bytes on disk, the sentence ring, the day change, failures.
#include "core/VirtualRuntime.h"
#include "output/WordLog.h"
#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace vekora;
using vekora::test::TempDir;

namespace {

class WordLogTest : public ::testing::Test {
protected:
    void SetUp() override { rt.setDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 38))); }

    // Sets the texts the way the panels leave them and logs them.
    std::optional<QString> finish(const QString& confirmed, const QString& pending) {
        text.確定文章 = confirmed;
        text.入力文章 = pending;
        return log.文書out();
    }

    TempDir dir;
    Settings settings;
    TextState text;
    VirtualRuntime rt;
    QString sys = dir.file(QStringLiteral("app/sys"));
    WordLog log{settings, text, rt, sys};
};

TEST_F(WordLogTest, AppendsShiftJisLinesWithCrLfToTheDaysFile) {
    ASSERT_FALSE(finish(QStringLiteral("こんにちわ　"), QStringLiteral("あ")));
    ASSERT_FALSE(finish(QString(), QStringLiteral("～①")));  // CP932-only forms must survive

    EXPECT_EQ(WordLog::fileNameFor(QDate(2024, 3, 5)), QStringLiteral("WordLog_2024_03_05.txt"));
    const QByteArray expected("\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xed\x81\x40\x82\xa0\r\n"
                              "\x81\x60\x87\x40\r\n");
    EXPECT_EQ(dir.read(QStringLiteral("app/sys/WordLog_2024_03_05.txt")), expected);
    // The sys folder was missing and has been created; nothing else was left beside the log.
    EXPECT_EQ(QDir(sys).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{QStringLiteral("WordLog_2024_03_05.txt")});
}

TEST_F(WordLogTest, RingTakesEachSentenceAndWrapsFrom99To0) {
    text.HistoryIndex = 98;
    finish(QStringLiteral("いち　"), QString());
    EXPECT_EQ(text.HistoryIndex, 99);
    EXPECT_EQ(text.SentenceHistory[99], QStringLiteral("いち　"));
    finish(QStringLiteral("に　"), QStringLiteral("さ"));
    EXPECT_EQ(text.HistoryIndex, 0);
    EXPECT_EQ(text.SentenceHistory[0], QStringLiteral("に　さ"));
    // The caller, not the log, clears the texts.
    EXPECT_EQ(text.確定文章, QStringLiteral("に　"));
    EXPECT_EQ(text.入力文章, QStringLiteral("さ"));
}

TEST_F(WordLogTest, NothingHappensWhenOffOrEmpty) {
    text.SentenceHistory[3] = QStringLiteral("まえ");
    text.HistoryIndex = 3;
    finish(QString(), QString());
    settings.WordLog = false;
    finish(QStringLiteral("あ　"), QStringLiteral("い"));
    EXPECT_EQ(text.HistoryIndex, 3);
    EXPECT_EQ(text.SentenceHistory[3], QStringLiteral("まえ"));
    EXPECT_EQ(text.SentenceHistory[4], QString());
    EXPECT_FALSE(QDir(sys).exists());
}

TEST_F(WordLogTest, ASentenceJustAfterMidnightGoesToTheNewDaysFile) {
    rt.setDateTime(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 500)));
    finish(QStringLiteral("おやすみ　"), QString());
    rt.sleepNoYield(600);
    finish(QStringLiteral("あけまして　"), QString());

    EXPECT_EQ(dir.read(QStringLiteral("app/sys/WordLog_2024_12_31.txt")), QByteArray("\x82\xa8\x82\xe2\x82\xb7\x82\xdd\x81\x40\r\n"));
    EXPECT_EQ(dir.read(QStringLiteral("app/sys/WordLog_2025_01_01.txt")),
              QByteArray("\x82\xa0\x82\xaf\x82\xdc\x82\xb5\x82\xc4\x81\x40\r\n"));
}

// Each way the file cannot be written: the reason is returned and printed as one
// line, and the sentence still reaches the ring.
TEST_F(WordLogTest, AFailedWriteKeepsTheSentenceAndSaysSoOnce) {
    struct Case {
        const char* name;
        std::function<void(const QString& sys, const QString& file)> breakIt;
    };
    const Case cases[] = {
        {"sys is a file", [](const QString& sys, const QString&) {
             QDir().mkpath(QFileInfo(sys).absolutePath());
             QFile f(sys);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
        {"log is a folder", [](const QString&, const QString& file) { ASSERT_TRUE(QDir().mkpath(file)); }},
        {"disk full", [](const QString& sys, const QString& file) {
             ASSERT_TRUE(QDir().mkpath(sys));
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), file));
         }},
        // A FIFO at the log's path must not hold up the press: nobody reads it...
        {"log is a FIFO", [](const QString& sys, const QString& file) {
             ASSERT_TRUE(QDir().mkpath(sys));
             ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
         }},
        // ...or something holds it open for reading and never drains it.
        {"log is a FIFO that is read", [](const QString& sys, const QString& file) {
             ASSERT_TRUE(QDir().mkpath(sys));
             ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
             ASSERT_GE(::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC), 0);
         }},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir d;
        const QString s = d.file(QStringLiteral("sys"));
        WordLog broken{settings, text, rt, s};
        c.breakIt(s, broken.pathFor(QDate(2024, 3, 5)));
        text.確定文章 = QStringLiteral("たすけて　%1").arg(round++);

        ::testing::internal::CaptureStderr();
        const auto error = broken.文書out();
        const std::string err = ::testing::internal::GetCapturedStderr();

        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("word log"), std::string::npos) << err;
        EXPECT_EQ(text.SentenceHistory[static_cast<size_t>(text.HistoryIndex)], text.確定文章);
    }
}

TEST_F(WordLogTest, AWriteThatStopsShortIsCutBackSoEarlierLinesStayWhole) {
    ASSERT_FALSE(finish(QStringLiteral("あ　"), QString()));
    const QString name = QStringLiteral("app/sys/WordLog_2024_03_05.txt");
    const QByteArray before = dir.read(name);

    // A file size limit lets the next append write only a few bytes before it fails.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    tight.rlim_cur = static_cast<rlim_t>(before.size() + 3);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    ::testing::internal::CaptureStderr();
    const auto error = finish(QStringLiteral("ながい　ぶんしょう　"), QString());
    ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(error.has_value());
    EXPECT_EQ(dir.read(name), before);
    ASSERT_FALSE(finish(QStringLiteral("い　"), QString()));
    EXPECT_EQ(dir.read(name), before + QByteArray("\x82\xa2\x81\x40\r\n"));
}

}  // namespace
