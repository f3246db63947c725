// SPDX-License-Identifier: GPL-3.0-or-later
// The speaker on the application's runtime and a thread of its own, with an
// engine the test holds back and an audio output whose sounds last a while.
#include "tts/EngineSpeaker.h"

#include "core/QtRuntime.h"
#include "tests/fakes/WaitFor.h"
#include "tests/fakes/QtPrinters.h"
#include "tts/SpeechText.h"

#include <QCoreApplication>
#include <condition_variable>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>

namespace vekora {
namespace {

QCoreApplication& app() {
    static int argc = 1;
    static char name[] = "speaker_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

// Makes each text a sound of one sample per character, once the gate is open.
class GatedEngine : public SpeechEngine {
public:
    QString name() const override { return QStringLiteral("gated"); }
    std::optional<Pcm> synthesize(const QString& text) override {
        std::unique_lock lock(mutex_);
        asked_ << text;
        opened_.wait(lock, [this] { return open_; });
        Pcm pcm;
        pcm.sampleRate = 16000;
        pcm.samples.assign(static_cast<size_t>(text.size()), 1);
        return pcm;
    }
    void open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }
    QStringList asked() {
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    QStringList asked_;
};

// Each sound lasts soundMs on the runtime's clock (for ever when negative).
class TimedAudio : public AudioSink {
public:
    explicit TimedAudio(Runtime& rt, int soundMs) : rt_(rt), soundMs_(soundMs) {}
    QStringList played;   // "pcm:<samples>"
    bool cutIn = false;   // a sound started while another still played
    bool playWavFile(const QString&) override { return false; }
    bool playPcm(const std::vector<std::int16_t>& s, int) override {
        cutIn = cutIn || isPlaying();
        played << QStringLiteral("pcm:%1").arg(s.size());
        endsAt_ = soundMs_ < 0 ? std::numeric_limits<std::int64_t>::max() : rt_.nowMs() + soundMs_;
        return true;
    }
    bool isPlaying() override { return rt_.nowMs() < endsAt_; }
    void stop() override { endsAt_ = 0; }

private:
    Runtime& rt_;
    int soundMs_;
    std::int64_t endsAt_ = 0;
};

// 1000 characters as the board writes them, with a sentence end now and then.
QString longText() {
    const QStringList words{u"きょうは"_qs, u"とても"_qs, u"いい"_qs, u"てんきですね"_qs, u"そとに"_qs,
                            u"でかけたいです"_qs, u"ありがとう"_qs};
    QString text;
    for (int i = 0; text.size() < 1000; ++i) text += words[i % words.size()] + (i % 40 == 39 ? u"。"_qs : u"　"_qs);
    return text;
}

void waitUntilQuiet(Runtime& rt, Speaker& s) {
    const std::int64_t limit = rt.nowMs() + 10000;
    while (s.busy() && rt.nowMs() < limit) rt.yield();
}

class Speaking : public ::testing::Test {
protected:
    QCoreApplication& a = app();
    QtRuntime rt;
    GatedEngine engine;
};

TEST_F(Speaking, SpeakReturnsWhileTheSpeechIsStillBeingMade) {
    TimedAudio audio(rt, 10);
    EngineSpeaker speaker(rt, engine, audio);
    speaker.speak(u"こんにちは"_qs);  // returns although the engine is held back
    EXPECT_TRUE(speaker.busy());
    ASSERT_TRUE(test::waitFor([&] { return engine.asked().size() == 1; }));
    EXPECT_THAT(audio.played, ::testing::IsEmpty());

    engine.open();
    waitUntilQuiet(rt, speaker);
    EXPECT_FALSE(speaker.busy());
    EXPECT_THAT(audio.played, ::testing::ElementsAre(u"pcm:5"_qs));
}

TEST_F(Speaking, LongTextsAreSpokenWholeAndInOrderOnePieceAfterAnother) {
    engine.open();
    TimedAudio audio(rt, 30);
    EngineSpeaker speaker(rt, engine, audio);
    const QString first = longText();
    speaker.speak(first);
    speaker.speak(u"つぎ"_qs);
    speaker.speak(u"　"_qs);  // nothing to say
    waitUntilQuiet(rt, speaker);
    ASSERT_FALSE(speaker.busy());

    const QStringList asked = engine.asked();
    EXPECT_GT(asked.size(), 3);
    EXPECT_EQ(asked.mid(0, asked.size() - 1).join(QString()), first);
    EXPECT_EQ(asked.last(), u"つぎ"_qs);
    QStringList expected;
    for (const QString& piece : asked) expected << QStringLiteral("pcm:%1").arg(piece.size());
    EXPECT_EQ(audio.played, expected);
    EXPECT_FALSE(audio.cutIn);
}

TEST_F(Speaking, OnlyAFewPiecesAreMadeAheadAndTheRestIsDroppedAtTheEnd) {
    engine.open();
    TimedAudio audio(rt, -1);  // the first piece never ends
    const QString text = longText() + longText();
    ASSERT_GT(splitForSpeech(text).size(), 1 + EngineSpeaker::kMadeAhead + 2);  // more than is made ahead
    {
        EngineSpeaker speaker(rt, engine, audio);
        speaker.speak(text);
        const std::int64_t limit = rt.nowMs() + 5000;
        while (audio.played.isEmpty() && rt.nowMs() < limit) rt.yield();
        ASSERT_EQ(audio.played.size(), 1);
        ASSERT_TRUE(test::waitFor([&] { return engine.asked().size() == 1 + EngineSpeaker::kMadeAhead; }));
    }  // ends without waiting for the rest
    EXPECT_EQ(engine.asked().size(), 1 + EngineSpeaker::kMadeAhead);
}

}  // namespace
}  // namespace vekora
