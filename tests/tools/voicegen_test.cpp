#include "core/AtomicFile.h"
#include "core/Settings.h"
#include "core/ShiftJis.h"
#include "tools/voicegen/VoiceSet.h"
#include "tts/WavPcm.h"

#include <QDir>
#include <cmath>
#include <gtest/gtest.h>

namespace vekora::voicegen {
namespace {

Pcm tone(int rate, int silenceMs, int toneMs, double amplitude) {
    Pcm p = silence(rate, silenceMs);
    for (int i = 0; i < rate * toneMs / 1000; ++i)
        p.samples.push_back(std::int16_t(amplitude * 32767 * std::sin(2 * M_PI * 220.0 * i / rate)));
    const Pcm tail = silence(rate, silenceMs);
    p.samples.insert(p.samples.end(), tail.samples.begin(), tail.samples.end());
    return p;
}

TEST(VoiceGen, TrimsSilenceAndEvensOutLoudness) {
    const Pcm quiet = trimAndLevel(tone(48000, 400, 200, 0.02));
    const Pcm loud = trimAndLevel(tone(48000, 300, 200, 0.95));
    for (const Pcm* p : {&quiet, &loud}) {
        EXPECT_GT(p->seconds(), 0.2);
        EXPECT_LT(p->seconds(), 0.25);  // the tone and short margins only
        EXPECT_LE(peakOf(*p), 32767 * 0.9);
        EXPECT_EQ(p->samples.front(), 0);  // soft edges: no click
        EXPECT_EQ(p->samples.back(), 0);
    }
    EXPECT_NEAR(rmsOf(quiet) / rmsOf(loud), 1.0, 0.05);
    EXPECT_GT(rmsOf(quiet), 32767 * 0.1);

    EXPECT_TRUE(trimAndLevel(silence(48000, 300)).samples.empty());
    EXPECT_TRUE(trimAndLevel(Pcm{}).samples.empty());
}

TEST(VoiceGen, EngineReadsKanaAsSoundsNotAsParticles) {
    EXPECT_EQ(engineText(u"は"_qs), u"ハ"_qs);
    EXPECT_EQ(engineText(u"へ"_qs), u"ヘ"_qs);
    EXPECT_EQ(engineText(u"きゃ"_qs), u"キャ"_qs);
    EXPECT_EQ(engineText(u"ゔぁ"_qs), u"ヴァ"_qs);
    EXPECT_EQ(engineText(u"ぁ"_qs), u"ア"_qs);  // alone, a small kana sounds as the large one
    EXPECT_EQ(engineText(u"ゎ"_qs), u"ワ"_qs);
}

TEST(VoiceGen, IntervalLetsTheLongestFileFinish) {
    EXPECT_EQ(intervalFor(0.338), 360);
    EXPECT_EQ(intervalFor(0.2), 220);
    EXPECT_GE(intervalFor(0.2999), 300);
}

// The set the build made, as the internal voice will read it.
class GeneratedSet : public ::testing::Test {
protected:
    QDir dir{QStringLiteral(VEKORA_TEST_APP_DIR "/koe/zirvo")};
};

TEST_F(GeneratedSet, SetdataHasThreeShiftJisLinesAndAnIntervalLongEnough) {
    const auto bytes = readWholeFile(dir.filePath(QStringLiteral("setdata.txt")));
    ASSERT_TRUE(bytes) << "setdata.txt missing";
    bool bad = false;
    const QString text = fromShiftJis(*bytes, &bad);
    EXPECT_FALSE(bad);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);  // three lines, each ending in CR LF
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_FALSE(lines[1].trimmed().isEmpty());
    bool ok = false;
    const int interval = lines[2].toInt(&ok);
    ASSERT_TRUE(ok) << lines[2].toStdString();

    double longest = 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.wav")}, QDir::Files)) {
        const auto pcm = parseWav(readWholeFile(dir.filePath(name)).value_or(QByteArray()));
        ASSERT_TRUE(pcm) << name.toStdString();
        longest = std::max(longest, pcm->seconds());
    }
    EXPECT_GT(interval, longest * 1000);
    EXPECT_LT(interval, 1000);
}

TEST_F(GeneratedSet, EveryKanaOfTheBoardAndItsFormsSoundsClearly) {
    // The kana of the standard board, and every form the candidate window offers
    // for them, are all among the generator's segments.
    QStringList wanted;
    for (QChar c : StandardLayoutText)
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) wanted << QString(c);
    EXPECT_EQ(wanted.size(), 46);
    for (const QString& s : segments())
        if (!wanted.contains(s)) wanted << s;

    for (const QString& seg : wanted) {
        SCOPED_TRACE(seg.toStdString());
        const auto bytes = readWholeFile(dir.filePath(seg + QStringLiteral(".wav")));
        ASSERT_TRUE(bytes) << "no file";
        const auto pcm = parseWav(*bytes);
        ASSERT_TRUE(pcm) << "not a PCM WAV";
        EXPECT_GE(pcm->sampleRate, 16000);
        if (isSilentSegment(seg)) {
            EXPECT_LT(pcm->seconds(), 0.15);
            continue;
        }
        EXPECT_GT(pcm->seconds(), 0.05);
        EXPECT_LT(pcm->seconds(), 0.6);
        EXPECT_GT(peakOf(*pcm), 8000);     // clearly audible
        EXPECT_GT(rmsOf(*pcm), 32767 * 0.05);
        EXPECT_LT(peakOf(*pcm), 32767);    // and not clipped
    }
    const auto pause = parseWav(readWholeFile(dir.filePath(QStringLiteral("katto.wav"))).value_or(QByteArray()));
    ASSERT_TRUE(pause) << "katto.wav";
    EXPECT_GT(pause->seconds(), 0.05);
    EXPECT_LT(pause->seconds(), 0.5);
}

}  // namespace
}  // namespace vekora::voicegen
