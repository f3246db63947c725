#include "tts/SpeechEngine.h"

#include "tests/fakes/TempDir.h"
#include "tests/fakes/QtPrinters.h"
#include "tts/SpeechText.h"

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

}  // namespace
}  // namespace vekora
