// SPDX-License-Identifier: GPL-3.0-or-later
// The clipboard port on a real X server: another program's text is read, small
// or large (an incremental transfer), and an owner that never answers holds
// the reader only until its deadline, the read then giving "".
#include "platform/QtClipboard.h"

#include "tests/fakes/XvfbDisplay.h"

#include <QClipboard>
#include <QEventLoop>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>

namespace vekora {
namespace {

class ClipboardX11 : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) GTEST_SKIP() << "xclip missing";
        ASSERT_FALSE(x_.display().isEmpty()) << "Xvfb did not start";
        qputenv("DISPLAY", x_.display().toUtf8());
        qputenv("QT_QPA_PLATFORM", "xcb");
        app_ = std::make_unique<QGuiApplication>(argc_, argv_);
    }
    void TearDown() override {
        for (auto& p : owners_) {
            ::kill(static_cast<pid_t>(p->processId()), SIGCONT);
            p->kill();  // by its own PID
            p->waitForFinished(3000);
        }
        app_.reset();
    }
    // Another program takes the clipboard with `text` and keeps serving it.
    QProcess& own(const QByteArray& text) {
        // Owned once the clipboard's owner changes (xclip takes it after reading all its input).
        QEventLoop owned;
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &owned, [&owned](QClipboard::Mode m) {
            if (m == QClipboard::Clipboard) owned.quit();
        });
        QTimer::singleShot(10000, &owned, &QEventLoop::quit);
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-i")});
        EXPECT_TRUE(p->waitForStarted(5000));
        p->write(text);
        while (p->bytesToWrite() > 0 && p->waitForBytesWritten(5000)) {
        }
        p->closeWriteChannel();
        owners_.push_back(std::move(p));
        owned.exec();
        return *owners_.back();
    }

    test::XvfbDisplay x_{QStringLiteral("640x480x24")};
    int argc_ = 1;
    char name_[16] = "clipboard_x11";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QGuiApplication> app_;
    std::vector<std::unique_ptr<QProcess>> owners_;
};

TEST_F(ClipboardX11, ReadsAnotherProgramsTextSmallOrLarge) {
    QtClipboard clip;
    own("@5@こんにちわ@abc");
    EXPECT_EQ(clip.text(), QStringLiteral("@5@こんにちわ@abc"));
    // A megabyte, which an owner may send in chunks.
    const QByteArray large(1024 * 1024, 'a');
    own(large);
    EXPECT_EQ(clip.text().size(), large.size());
    // Our own text is read without asking the server.
    EXPECT_TRUE(clip.setText(QStringLiteral("あいう")));
    EXPECT_EQ(clip.text(), QStringLiteral("あいう"));
}

// The owner stops answering (a hung program): the read gives "" at its deadline,
// every time, instead of waiting seconds for each of its requests; once the
// owner answers again, so does the read.
TEST_F(ClipboardX11, AnOwnerThatNeverAnswersHoldsTheReadOnlyUntilItsDeadline) {
    QtClipboard clip;
    QProcess& owner = own("hello");
    ASSERT_EQ(::kill(static_cast<pid_t>(owner.processId()), SIGSTOP), 0);
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(clip.text(), QString());
        // The deadline is 0.5 s; Qt's own read waits 5 s for each of its requests.
        EXPECT_LT(t.elapsed(), 2500) << "read " << i;
    }
    ::kill(static_cast<pid_t>(owner.processId()), SIGCONT);
    // Late answers to the reads that gave up are not taken for the next one's.
    own("world");
    EXPECT_EQ(clip.text(), QStringLiteral("world"));
}

}  // namespace
}  // namespace vekora
