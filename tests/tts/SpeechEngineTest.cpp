#include "tts/SpeechEngine.h"

#include "tests/fakes/TempDir.h"

#include <QDir>
#include <QFile>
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

}  // namespace
}  // namespace vekora
