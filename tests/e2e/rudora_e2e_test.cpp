// SPDX-License-Identifier: GPL-3.0-or-later
// The real rudora under Xvfb, driven through the clipboard with xclip.
#include "tests/fakes/SpeechMeasures.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/XvfbDisplay.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

void stopProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();  // by its own PID
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

class RudoraE2E : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            GTEST_SKIP() << "Xvfb or xclip missing";
        ASSERT_FALSE(x_.display().isEmpty()) << "Xvfb did not start";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("DISPLAY"), x_.display());
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp_.path());
        env_.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env_.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env_.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env_.insert(QStringLiteral("SDL_DISKAUDIOFILE"), audioFile());
    }
    void TearDown() override {
        stopProcess(rudora_);
        for (auto& p : owners_) stopProcess(*p);
    }

    QString audioFile() const { return tmp_.file(QStringLiteral("audio.raw")); }

    // Sets the clipboard as another program would: xclip keeps owning it in the
    // foreground until someone else takes it, and says each request it answers.
    void setClipboard(const QString& text) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env_);
        p->setProcessChannelMode(QProcess::MergedChannels);
        ownerLog_.clear();
        p->start(QStringLiteral("xclip"), {QStringLiteral("-verbose"), QStringLiteral("-selection"),
                                          QStringLiteral("clipboard"), QStringLiteral("-i")});
        ASSERT_TRUE(p->waitForStarted(5000));
        p->write(text.toUtf8());
        p->waitForBytesWritten(5000);  // QProcess writes only while waiting or in an event loop
        p->closeWriteChannel();
        owners_.push_back(std::move(p));
        // Wait until the new owner answers, so a poll cannot read the old text.
        QDeadlineTimer deadline(5000);
        while (clipboard() != text && !deadline.hasExpired()) QThread::msleep(20);
    }
    // How many selection requests the clipboard's owner (the last setClipboard) has
    // answered; waits, up to 10 s, until there are at least `atLeast`.
    int answered(int atLeast) {
        QProcess& owner = *owners_.back();
        QDeadlineTimer deadline(10000);
        for (;;) {
            ownerLog_ += owner.readAll();
            const int n = static_cast<int>(ownerLog_.count("Waiting for selection request number")) - 1;
            if (n >= atLeast || deadline.hasExpired() || owner.state() != QProcess::Running) return n;
            owner.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        }
    }
    QString clipboard() {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        if (!p.waitForFinished(5000) || p.exitCode() != 0) return {};  // no owner: empty
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Waits for the clipboard to hold `want`; what it last held otherwise.
    QString waitForClipboard(const QString& want, int ms = 5000) {
        QDeadlineTimer deadline(ms);
        QString now;
        while (!deadline.hasExpired()) {
            now = clipboard();
            if (now == want) break;
            QThread::msleep(50);
        }
        return now;
    }
    // The texts rudora has announced on standard output so far.
    QStringList spoken() {
        rudora_.waitForReadyRead(100);
        out_ += rudora_.readAllStandardOutput();
        QStringList texts;
        for (const QByteArray& line : out_.split('\n'))
            if (line.startsWith("speak: ")) texts << QString::fromUtf8(line.mid(7));
        return texts;
    }
    void startServer() {
        rudora_.setProcessEnvironment(env_);
        rudora_.setProcessChannelMode(QProcess::SeparateChannels);
        rudora_.start(QStringLiteral(RUDORA_PATH), {QStringLiteral("@run")});
        ASSERT_TRUE(rudora_.waitForStarted(5000));
    }
    // The loudest sample the disk audio driver has written (16-bit signed, native order).
    int audioPeak() {
        QFile f(audioFile());
        if (!f.open(QIODevice::ReadOnly)) return 0;
        const QByteArray raw = f.readAll();
        int peak = 0;
        for (qsizetype i = 0; i + 1 < raw.size(); i += 2) {
            std::int16_t s;
            std::memcpy(&s, raw.constData() + i, 2);
            peak = std::max(peak, std::abs(int(s)));
        }
        return peak;
    }

    vekora::test::TempDir tmp_;
    vekora::test::XvfbDisplay x_{QStringLiteral("640x480x24")};
    QProcessEnvironment env_;
    QProcess rudora_;
    QByteArray out_;
    QByteArray ownerLog_;
    std::vector<std::unique_ptr<QProcess>> owners_;
};

TEST_F(RudoraE2E, ServesEveryKindOfRequestThroughTheRealClipboard) {
    setClipboard(QStringLiteral("hello"));
    const int ours = answered(1);  // the read that saw it set
    startServer();
    // Each poll asks the owner once or twice (the formats, then the text): six
    // more answers mean at least three polls have read a text that is no request.
    EXPECT_GE(answered(ours + 6), ours + 6);
    EXPECT_EQ(clipboard(), QStringLiteral("hello"));
    EXPECT_THAT(spoken(), IsEmpty());

    struct Step {
        QString clip;
        QString after;
        QStringList spoken;
    };
    const Step steps[] = {
        {QStringLiteral("@5@こんにちわ@abc"), QStringLiteral("abc"), {QStringLiteral("こんにちわ")}},
        {QStringLiteral("@3@a@b@rest"), QStringLiteral("rest"), {QStringLiteral("a@b")}},
        {QStringLiteral("@1@あ@"), QString(), {QStringLiteral("あ")}},
        {QStringLiteral("@foo"), QStringLiteral("@foo"), {}},  // the user's own text: left alone
        // Nested: the newest first, the older one at the next poll.
        {QStringLiteral("@2@かき@@3@あいう@old"), QStringLiteral("old"), {QStringLiteral("かき"), QStringLiteral("あいう")}},
    };
    // A text read while the previous one still sounds waits its turn, so the
    // announcements may come after the clipboard has been put back.
    QStringList expected;
    for (const Step& s : steps) {
        setClipboard(s.clip);
        EXPECT_EQ(waitForClipboard(s.after), s.after) << s.clip.toStdString();
        expected << s.spoken;
        QDeadlineTimer deadline(15000);
        while (spoken().size() < expected.size() && !deadline.hasExpired()) {
        }
        EXPECT_EQ(spoken(), expected) << s.clip.toStdString();
    }
    EXPECT_EQ(rudora_.state(), QProcess::Running);

    // The spoken path is real: the sound device received clearly audible samples.
    EXPECT_GT(audioPeak(), 2000);

    setClipboard(QStringLiteral("@end@abc"));
    ASSERT_TRUE(rudora_.waitForFinished(15000)) << "rudora did not end on @end@";
    EXPECT_EQ(rudora_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(rudora_.exitCode(), 0);
}

TEST_F(RudoraE2E, ServesTheClipboardAtOnceWhileALongTextIsBeingMade) {
    setClipboard(QStringLiteral("old"));
    startServer();
    // Long enough that making all of its speech takes many seconds on any machine.
    const QStringList words{QStringLiteral("きょうは"), QStringLiteral("とても"), QStringLiteral("いい"),
                            QStringLiteral("てんきですね"), QStringLiteral("そとに"), QStringLiteral("でかけたいです")};
    QString text;
    for (int i = 0; text.size() < 3000; ++i) text += words[i % words.size()] + QStringLiteral("　");
    setClipboard(QStringLiteral("@%1@").arg(text.size()) + text + QStringLiteral("@old"));

    // The text from before comes back, and reads made while the speech is being
    // made are answered (each gives up after 5 s, as Qt's clipboard does).
    EXPECT_EQ(waitForClipboard(QStringLiteral("old")), QStringLiteral("old"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(clipboard(), QStringLiteral("old")) << "read " << i;
    QDeadlineTimer deadline(15000);
    while (spoken().isEmpty() && !deadline.hasExpired()) {
    }
    EXPECT_THAT(spoken(), ElementsAre(text));
    EXPECT_EQ(rudora_.state(), QProcess::Running);
}

TEST_F(RudoraE2E, AnyOtherCommandLineIsSpokenOnce) {
    rudora_.setProcessEnvironment(env_);
    rudora_.start(QStringLiteral(RUDORA_PATH), {QStringLiteral("こんにちは")});
    ASSERT_TRUE(rudora_.waitForFinished(30000));
    EXPECT_EQ(rudora_.exitCode(), 0);
    EXPECT_THAT(spoken(), ElementsAre(QStringLiteral("こんにちは")));
    EXPECT_GT(audioPeak(), 2000);
}

// rudora's voice follows the options file it is given: measured on the sound it
// plays (SDL's disk driver: 16-bit stereo at 44.1 kHz, rudora's device format).
class RudoraVoice : public ::testing::Test {
protected:
    struct Heard {
        vekora::test::Speech speech;
        QStringList errors;  // rudora's stderr lines
    };
    Heard speak(const QByteArray& options) {
        const QString name = QStringLiteral("run%1").arg(runs_++);
        tmp_.write(name + QStringLiteral(".ini"), options);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        env.insert(QStringLiteral("SDL_DISKAUDIOFILE"), tmp_.file(name + QStringLiteral(".raw")));
        env.insert(QStringLiteral("VEKORA_OPTIONS_FILE"), tmp_.file(name + QStringLiteral(".ini")));
        QProcess rudora;
        rudora.setProcessEnvironment(env);
        rudora.start(QStringLiteral(RUDORA_PATH), {QStringLiteral("こんにちは。きょうは いい てんきですね。")});
        EXPECT_TRUE(rudora.waitForFinished(60000));
        EXPECT_EQ(rudora.exitCode(), 0);
        Heard h;
        h.speech = vekora::test::speechFromRaw(tmp_.read(name + QStringLiteral(".raw")), 44100, 2);
        // SDL's disk driver announces itself; that is the test's, not rudora's.
        for (const QByteArray& line : rudora.readAllStandardError().split('\n'))
            if (!line.trimmed().isEmpty() && !line.startsWith("CRITICAL:")) h.errors << QString::fromUtf8(line);
        return h;
    }

    vekora::test::TempDir tmp_;
    int runs_ = 0;
};

TEST_F(RudoraVoice, RatePitchAndVolumeShapeWhatItPlays) {
    const Heard plain = speak({});
    const double seconds = vekora::test::soundingSeconds(plain.speech);
    const double f0 = vekora::test::fundamentalHz(plain.speech);
    const double rms = vekora::test::soundingRms(plain.speech);
    ASSERT_GT(seconds, 1.0);
    ASSERT_GT(f0, 60);
    EXPECT_THAT(plain.errors, IsEmpty());

    const Heard fast = speak("SpeechRate=2.0\n");
    EXPECT_LT(vekora::test::soundingSeconds(fast.speech), 0.7 * seconds);
    const Heard high = speak("SpeechPitch=12\n");
    EXPECT_GT(vekora::test::fundamentalHz(high.speech), 1.5 * f0) << f0;
    const Heard quiet = speak("SpeechVolume=-20\n");
    EXPECT_NEAR(vekora::test::soundingRms(quiet.speech) / rms, 0.1, 0.03);
    for (const Heard* h : {&fast, &high, &quiet}) EXPECT_THAT(h->errors, IsEmpty());
}

TEST_F(RudoraVoice, AValueOutOfRangeIsTheDefaultWithOneLine) {
    const Heard plain = speak({});
    const Heard bad = speak("SpeechRate=3.5\nSpeechPitch=12\n");
    ASSERT_EQ(bad.errors.size(), 1) << bad.errors.join(u'\n').toStdString();
    EXPECT_TRUE(bad.errors[0].contains(QStringLiteral("SpeechRate=3.5 is not a valid value; 1.0 is used")))
        << bad.errors[0].toStdString();
    // The rate is the default's; the valid pitch still counts.
    EXPECT_NEAR(vekora::test::soundingSeconds(bad.speech) / vekora::test::soundingSeconds(plain.speech), 1.0, 0.2);
    EXPECT_GT(vekora::test::fundamentalHz(bad.speech), 1.5 * vekora::test::fundamentalHz(plain.speech));
}

}  // namespace
