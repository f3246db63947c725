// SPDX-License-Identifier: GPL-3.0-or-later
#include "tts/SpeechEngine.h"

#include "tests/fakes/TempDir.h"
#include "tests/fakes/QtPrinters.h"
#include "tests/fakes/SpeechMeasures.h"
#include "tts/SpeechText.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>
#include <gtest/gtest.h>

namespace vekora {
namespace {

QString fetchedVoiceDir() { return QStringLiteral(VEKORA_TEST_SOURCE_DIR "/third_party/voice"); }

void expectSpeech(SpeechEngine& e) {
    const auto pcm = e.synthesize(QStringLiteral("こんにちは"));
    ASSERT_TRUE(pcm) << e.name().toStdString();
    EXPECT_GT(pcm->sampleRate, 8000);
    EXPECT_GT(pcm->seconds(), 0.3);
    EXPECT_LT(pcm->seconds(), 5.0);
    EXPECT_GT(peakOf(*pcm), 3000);  // clearly audible, not silence
}

TEST(SpeechEngine, EspeakSpeaksJapanese) {
    EspeakEngine e;
    ASSERT_TRUE(e.ok());
    expectSpeech(e);
    // Again: the library keeps its state between texts.
    expectSpeech(e);
}

TEST(SpeechEngine, OpenJTalkSpeaksWhereItsVoiceIsInstalled) {
    const auto setup = findOpenJTalk({QStringLiteral("/nonexistent"), {fetchedVoiceDir()}});
    if (!setup) {
        GTEST_SKIP() << "Open JTalk or its voice is not installed";
    }
    OpenJTalkEngine e(*setup);
    expectSpeech(e);
    // Several lines are one text.
    const auto pcm = e.synthesize(QStringLiteral("あ\nい"));
    ASSERT_TRUE(pcm);
    EXPECT_GT(peakOf(*pcm), 3000);
}

TEST(SpeechEngine, OpenJTalkSpeaksALongTextWhole) {
    const auto setup = findOpenJTalk({QStringLiteral("/nonexistent"), {fetchedVoiceDir()}});
    if (!setup) {
        GTEST_SKIP() << "Open JTalk or its voice is not installed";
    }
    // 1000 characters as the board writes them: words and ideographic spaces, no
    // sentence end. One call of Open JTalk would speak only the first ~340.
    const QStringList words{u"きょうは"_qs, u"とても"_qs, u"いい"_qs, u"てんきですね"_qs, u"そとに"_qs,
                            u"でかけたいです"_qs};
    QString text;
    for (int i = 0; text.size() < 1000; ++i) text += words[i % words.size()] + u"　"_qs;
    text.truncate(1000);
    const QString first = splitForSpeech(text).first();
    ASSERT_LT(first.size(), 340);

    OpenJTalkEngine e(*setup);
    const auto part = e.synthesize(first);
    const auto whole = e.synthesize(text);
    ASSERT_TRUE(part && whole);
    // Speech takes about as long per character all through.
    const double expected = part->seconds() * double(text.size()) / double(first.size());
    EXPECT_GT(whole->seconds(), 0.8 * expected);
    EXPECT_LT(whole->seconds(), 1.25 * expected);
}

TEST(SpeechEngine, ChoiceFallsBackToEspeakWithoutTheVoice) {
    test::TempDir app;
    const bool systemVoice = QDir(QStringLiteral("/usr/share/hts-voice/nitech-jp-atr503-m001")).exists();
    if (!systemVoice) {
        EXPECT_EQ(chooseSpeechEngine({app.path(), {}})->name(), QStringLiteral("espeak-ng"));
    }

    // A voice in <app>/sys/voice/ is taken when Open JTalk itself is there.
    const QStringList voices = QDir(fetchedVoiceDir()).entryList({QStringLiteral("*.htsvoice")});
    if (voices.isEmpty() || !findOpenJTalk({app.path(), {fetchedVoiceDir()}})) {
        GTEST_SKIP() << "no Open JTalk voice";
    }
    ASSERT_TRUE(QDir().mkpath(app.file(QStringLiteral("sys/voice"))));
    ASSERT_TRUE(QFile::copy(fetchedVoiceDir() + u'/' + voices.first(), app.file(QStringLiteral("sys/voice/v.htsvoice"))));
    EXPECT_EQ(chooseSpeechEngine({app.path(), {}})->name(), QStringLiteral("open_jtalk"));
}

// Each engine, shaped: faster is shorter, an octave up about doubles the
// fundamental, 20 dB down is a tenth of the loudness; the neutral shape is the
// engine as it was. Open JTalk only where its voice is installed.
TEST(SpeechEngine, ShapeChangesSpeedPitchAndLoudness) {
    struct Maker {
        const char* name;
        std::function<std::unique_ptr<SpeechEngine>(VoiceShape)> make;
        bool sameEveryTime;  // espeak-ng's output varies a little from run to run
    };
    std::vector<Maker> makers{{"espeak-ng", [](VoiceShape v) { return std::make_unique<EspeakEngine>(v); }, false}};
    if (auto setup = findOpenJTalk({QStringLiteral("/nonexistent"), {fetchedVoiceDir()}}))
        makers.push_back({"open_jtalk", [setup](VoiceShape v) {
                              auto s = *setup;
                              s.shape = v;
                              return std::make_unique<OpenJTalkEngine>(s);
                          },
                          true});
    const QString text = QStringLiteral("こんにちは。きょうはいいてんきですね。");
    for (const Maker& m : makers) {
        SCOPED_TRACE(m.name);
        const auto measure = [&](VoiceShape v) {
            const auto pcm = m.make(v)->synthesize(text);
            EXPECT_TRUE(pcm);
            return pcm ? test::speechFromPcm(pcm->samples, pcm->sampleRate) : test::Speech{};
        };
        const test::Speech plain = measure({});
        const test::Speech fast = measure({.rate = 2.0});
        const test::Speech slow = measure({.rate = 0.5});
        const test::Speech high = measure({.semitones = 12});
        const test::Speech low = measure({.semitones = -12});
        const test::Speech quiet = measure({.gainDb = -20});

        const double seconds = test::soundingSeconds(plain);
        ASSERT_GT(seconds, 1.0);
        EXPECT_LT(test::soundingSeconds(fast), 0.7 * seconds);
        EXPECT_GT(test::soundingSeconds(slow), 1.5 * seconds);

        const double f0 = test::fundamentalHz(plain);
        ASSERT_GT(f0, 60);
        EXPECT_GT(test::fundamentalHz(high), 1.5 * f0) << f0;
        EXPECT_LT(test::fundamentalHz(low), 0.75 * f0) << f0;
        // The pitch does not change the length much, nor the speed the pitch.
        EXPECT_NEAR(test::soundingSeconds(high) / seconds, 1.0, 0.25);
        EXPECT_NEAR(test::fundamentalHz(fast) / f0, 1.0, 0.25);

        const double rms = test::soundingRms(plain);
        EXPECT_NEAR(test::soundingRms(quiet) / rms, 0.1, 0.02);
        // The neutral shape is the engine unshaped, sample for sample.
        if (m.sameEveryTime) {
            EXPECT_EQ(plain.samples, measure({}).samples);
        }
    }
}

TEST(SpeechEngine, GainScalesAndClipsAndZeroLeavesSamplesAlone) {
    Pcm pcm{{1000, -1000, 20000, -20000, 0}, 16000};
    Pcm same = pcm;
    applyGain(same, 0);
    EXPECT_EQ(same.samples, pcm.samples);
    Pcm louder = pcm;
    applyGain(louder, 20 * std::log10(2.0));
    EXPECT_EQ(louder.samples, (std::vector<std::int16_t>{2000, -2000, 32767, -32768, 0}));
    Pcm quieter = pcm;
    applyGain(quieter, -20);
    EXPECT_EQ(quieter.samples, (std::vector<std::int16_t>{100, -100, 2000, -2000, 0}));
}

TEST(SpeechEngine, OptionsGiveTheShape) {
    EXPECT_EQ(voiceShapeOf(Options{}), VoiceShape{});
    const VoiceShape v = voiceShapeOf(Options{.SpeechRate = 150, .SpeechPitch = -3, .SpeechVolume = 6});
    EXPECT_EQ(v, (VoiceShape{1.5, -3, 6}));
}

}  // namespace
}  // namespace vekora
