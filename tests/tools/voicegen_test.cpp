// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AtomicFile.h"
#include "core/Settings.h"
#include "core/ShiftJis.h"
#include "core/TextState.h"
#include "core/VirtualRuntime.h"
#include "output/SpeechOutput.h"
#include "prediction/Dictionary.h"
#include "settings_ui/VoiceSets.h"
#include "tests/fakes/QtPrinters.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/SpeechMeasures.h"
#include "tools/voicegen/VoiceSet.h"
#include "tts/WavPcm.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vekora::voicegen {
namespace {

// Builds a test sound: silenceMs of zeros, then toneMs of a 220 Hz sine at the given fraction of
// full scale, then the same silence again. For example, rate 48000 and toneMs 200 give 9600 tone
// samples, and amplitude 0.02 puts the peak near 655.
Pcm tone(int rate, int silenceMs, int toneMs, double amplitude) {
    Pcm p = silence(rate, silenceMs);
    for (int i = 0; i < rate * toneMs / 1000; ++i)
        p.samples.push_back(std::int16_t(amplitude * 32767 * std::sin(2 * M_PI * 220.0 * i / rate)));
    const Pcm tail = silence(rate, silenceMs);
    p.samples.insert(p.samples.end(), tail.samples.begin(), tail.samples.end());
    return p;
}

// The quiet tone peaks near 655 and the loud one near 31128. After trimAndLevel both must last
// between 0.2 and 0.25 s, so nearly all of the 400 ms and 300 ms silences are gone. Their RMS
// levels must match within 5 %.
TEST(VoiceGen, TrimsSilenceAndEvensOutLoudness) {
    const Pcm quiet = trimAndLevel(tone(48000, 400, 200, 0.02));
    const Pcm loud = trimAndLevel(tone(48000, 300, 200, 0.95));
    for (const Pcm* p : {&quiet, &loud}) {
        EXPECT_GT(p->seconds(), 0.2);
        EXPECT_LT(p->seconds(), 0.25);  // the tone and short margins only
        EXPECT_LE(peakOf(*p), 32767 * 0.9);
        // The first and last samples must be exactly zero, so the trimmed sound fades in and out.
        EXPECT_EQ(p->samples.front(), 0);  // soft edges: no click
        EXPECT_EQ(p->samples.back(), 0);
    }
    EXPECT_NEAR(rmsOf(quiet) / rmsOf(loud), 1.0, 0.05);
    EXPECT_GT(rmsOf(quiet), 32767 * 0.1);

    // Input that is all silence, and input with no samples at all, both come back empty rather
    // than as a stray margin.
    EXPECT_TRUE(trimAndLevel(silence(48000, 300)).samples.empty());
    EXPECT_TRUE(trimAndLevel(Pcm{}).samples.empty());
}

// engineText turns hiragana into katakana, so the engine reads は and へ as the sounds ha and he and
// not as particles. A small kana on its own becomes its large form.
TEST(VoiceGen, EngineReadsKanaAsSoundsNotAsParticles) {
    EXPECT_EQ(engineText(u"は"_qs), u"ハ"_qs);
    EXPECT_EQ(engineText(u"へ"_qs), u"ヘ"_qs);
    EXPECT_EQ(engineText(u"きゃ"_qs), u"キャ"_qs);
    EXPECT_EQ(engineText(u"ゔぁ"_qs), u"ヴァ"_qs);
    EXPECT_EQ(engineText(u"ぁ"_qs), u"ア"_qs);  // alone, a small kana sounds as the large one
    EXPECT_EQ(engineText(u"ゎ"_qs), u"ワ"_qs);
}

// A segment is one kana together with the small kana and a single long mark that follow it. っ
// always stands alone. A long mark after っ, at the start of a word or after another long mark is
// its own segment; for example, あーー gives あー, then ー.
TEST(VoiceGen, WordsAreCutIntoKanaWithTheirSmallKanaAndLongVowelMarks) {
    struct Case {
        QString word;
        QStringList segments;
    };
    for (const Case& c : {
             Case{u"こーひー"_qs, {u"こー"_qs, u"ひー"_qs}},
             Case{u"ぷろでゅーさー"_qs, {u"ぷ"_qs, u"ろ"_qs, u"でゅー"_qs, u"さー"_qs}},
             Case{u"きゃく"_qs, {u"きゃ"_qs, u"く"_qs}},
             Case{u"ねぇ"_qs, {u"ねぇ"_qs}},
             Case{u"がっこう"_qs, {u"が"_qs, u"っ"_qs, u"こ"_qs, u"う"_qs}},
             Case{u"あっー"_qs, {u"あ"_qs, u"っ"_qs, u"ー"_qs}},  // a silence is not lengthened
             Case{u"ーあ"_qs, {u"ー"_qs, u"あ"_qs}},
             Case{u"あーー"_qs, {u"あー"_qs, u"ー"_qs}},
             Case{u""_qs, {}},
         })
        EXPECT_EQ(segmentsOf(c.word), c.segments) << c.word.toStdString();
}

// segmentsFor lists the board's segments first, then each new segment from the words in order,
// each only once. こー occurs in both こーひー and こーら but is listed once, and ぷ, ろ and ら are already
// board segments. Words it cannot turn into segments are returned through the out list.
TEST(VoiceGen, TheSetHoldsTheBoardAndEverySegmentOfTheWordsOnce) {
    QStringList unspeakable;
    const QStringList segs =
        segmentsFor({u"こーひー"_qs, u"ぷろでゅーさー"_qs, u"こーら"_qs, u"ーあ"_qs, u"本"_qs}, &unspeakable);
    const QStringList board = boardSegments();
    EXPECT_EQ(segs.mid(0, board.size()), board);
    EXPECT_THAT(segs.mid(board.size()), ::testing::ElementsAre(u"こー"_qs, u"ひー"_qs, u"でゅー"_qs, u"さー"_qs));
    EXPECT_EQ(unspeakable, (QStringList{u"ーあ"_qs, u"本"_qs}));
}

// The interval in milliseconds must exceed the longest file's length. A file of 0.338 s gives 360
// ms, and 0.2 s gives 220 ms.
TEST(VoiceGen, IntervalLetsTheLongestFileFinish) {
    EXPECT_EQ(intervalFor(0.338), 360);
    EXPECT_EQ(intervalFor(0.2), 220);
    // A length just under 0.3 s must not be rounded down below 300 ms.
    EXPECT_GE(intervalFor(0.2999), 300);
}

TEST(VoiceGenTool, ADictionaryThatNeedsMoreFilesThanASetMayHoldFailsTheBuild) {
    // Every kana with every small kana: far more pairs than the internal voice reads.
    QString words;
    // 44 kana times 9 small kana gives 396 two-kana words, each a segment that is not on the
    // board.
    const QString kana = QStringLiteral("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわ");
    for (QChar k : kana)
        for (QChar small : QStringLiteral("ぁぃぅぇぉゃゅょゎ")) words += QStringLiteral("1:") + k + small + QStringLiteral("\r\n");
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dict = tmp.filePath(QStringLiteral("kihon.txt"));
    // writeFileAtomically returns an empty optional on success (compare the check further down),
    // so ASSERT_FALSE here means the dictionary was written.
    ASSERT_FALSE(writeFileAtomically(dict, toShiftJis(words).bytes));
    const QString out = tmp.filePath(QStringLiteral("app/koe/zirvo"));

    QProcess tool;
    tool.start(QStringLiteral(VEKORA_VOICEGEN_PATH), {out, QStringLiteral("--dictionary"), dict});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
    // The tool must fail with exit code 1, and its error text must contain 500.
    EXPECT_THAT(QString::fromUtf8(tool.readAllStandardError()).toStdString(), ::testing::HasSubstr("500"));
    // No WAV file may be left in the output folder, so the count is checked before any sound is
    // written.
    EXPECT_TRUE(QDir(out).entryList({QStringLiteral("*.wav")}, QDir::Files).isEmpty());

    // A dictionary that cannot be read fails too, instead of making a set without its words.
    tool.start(QStringLiteral(VEKORA_VOICEGEN_PATH), {out, QStringLiteral("--dictionary"), tmp.filePath(QStringLiteral("none.txt"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
}

// The set the build made, as the internal voice will read it.
class GeneratedSet : public ::testing::Test {
protected:
    // Points at the voice set the build generated in the test program folder, the same set the
    // other GeneratedSet tests read.
    QDir dir{QStringLiteral(VEKORA_TEST_APP_DIR "/koe/zirvo")};
};

// setdata.txt must decode as Shift JIS without errors. Its three lines each end in CR LF, so
// splitting gives four parts with an empty last one. The second line is a non-blank name, and the
// third is an interval in milliseconds.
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
    // The interval must outlast the longest WAV in the set, yet stay under one second.
    EXPECT_GT(interval, longest * 1000);
    EXPECT_LT(interval, 1000);
}

TEST_F(GeneratedSet, EveryKanaOfTheBoardItsFormsAndEveryOtherFileSoundClearly) {
    // The kana of the standard board, and every form the candidate window offers
    // for them, are all among the generator's segments.
    QStringList wanted;
    // Keeps only the hiragana of the board text, U+3041 to U+3096; the standard board must hold
    // exactly 46 of them.
    for (QChar c : StandardLayoutText)
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) wanted << QString(c);
    EXPECT_EQ(wanted.size(), 46);
    for (const QString& s : boardSegments())
        if (!wanted.contains(s)) wanted << s;
    // And the segments made for the dictionary's words (こー, でゅー).
    for (const QString& name : dir.entryList({QStringLiteral("*.wav")}, QDir::Files))
        if (name != QStringLiteral("katto.wav") && !wanted.contains(name.chopped(4))) wanted << name.chopped(4);

    for (const QString& seg : wanted) {
        SCOPED_TRACE(seg.toStdString());
        const auto bytes = readWholeFile(dir.filePath(seg + QStringLiteral(".wav")));
        ASSERT_TRUE(bytes) << "no file";
        const auto pcm = parseWav(*bytes);
        ASSERT_TRUE(pcm) << "not a PCM WAV";
        EXPECT_GE(pcm->sampleRate, 16000);
        // Segments that isSilentSegment marks only need to be short; every other file must be
        // audible and unclipped.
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


// Builds SpeechOutput as the main screen does and lists the set with 音声ファイル検索. The file count must
// equal the folder's WAV count and stay within kMaxVoiceFiles, so no file is dropped from the
// list.
TEST_F(GeneratedSet, EveryWordOfTheSystemDictionaryIsSpokenWithoutAPause) {
    // The set as the main screen lists it, and the dictionary as the program loads it.
    VirtualRuntime rt;
    Settings settings;
    settings.VoiceSet = dir.dirName();
    TextState text;
    test::RecordingAudio audio;
    test::MemoryClipboard clipboard;
    NullSpeechStatusView view;
    SpeechOutput speech(rt, settings, text, audio, clipboard, view, QStringLiteral(VEKORA_TEST_APP_DIR "/koe"));
    speech.音声ファイル検索();
    // Every file of the set is in the list: none fell beyond the files a set may hold.
    ASSERT_EQ(speech.VoiceFileCount(), dir.entryList({QStringLiteral("*.wav")}, QDir::Files).size());
    ASSERT_LE(speech.VoiceFileCount(), SpeechOutput::kMaxVoiceFiles);

    Dictionary dict(QStringLiteral(VEKORA_TEST_APP_DIR "/jisyo"));
    dict.LoadDictionary();
    ASSERT_TRUE(dict.systemFileComplete());
    ASSERT_GT(dict.SystemEntryCount, 1000);

    QStringList paused;
    int longForms = 0;
    // System entries are numbered from 1 to SystemEntryCount inclusive.
    for (int e = 1; e <= dict.SystemEntryCount; ++e) {
        const QString& word = dict.DictWords[static_cast<size_t>(e)];
        for (qsizetype pos = 0; pos < word.size();) {
            // Walks each word greedily. lookupSegment reports the file that matches the start of
            // the remaining text and how many characters it consumed. An empty file name means
            // that point would be a pause, so the word is recorded and the walk stops.
            const SpeechOutput::Segment seg = speech.lookupSegment(QStringView(word).mid(pos));
            if (seg.file.isEmpty()) {
                paused << word;
                break;
            }
            // Counts uses of files whose name ends in a long mark, proving that long-vowel
            // segments were actually chosen.
            if (seg.file.chopped(4).endsWith(u'ー')) ++longForms;
            pos += seg.consumed;
        }
    }
    EXPECT_THAT(paused, ::testing::IsEmpty()) << paused.size() << " of " << dict.SystemEntryCount << " words";
    EXPECT_GT(longForms, 0);
}

// A carer's own set: the tool in a program folder of its own makes koe/<name>/
// faster and higher than the default set, says how far it is, and refuses names
// and values it cannot use.
TEST(VoiceGenTool, ACarersSetIsFasterAndHigherAndNamedInItsSetdata) {
    // A temporary program folder with sys and jisyo. The tool is copied into sys so that it writes
    // under this folder's koe.
    QTemporaryDir app;
    ASSERT_TRUE(QDir().mkpath(app.filePath(QStringLiteral("sys"))));
    ASSERT_TRUE(QDir().mkpath(app.filePath(QStringLiteral("jisyo"))));
    const QString tool = app.filePath(QStringLiteral("sys/vekora-voicegen"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VEKORA_VOICEGEN_PATH), tool));
    // The voice the build placed, so that the same engine makes both sets.
    QFile::link(QStringLiteral(VEKORA_TEST_APP_DIR "/sys/voice"), app.filePath(QStringLiteral("sys/voice")));
    // An empty system dictionary, so the new set holds only the board's segments.
    ASSERT_TRUE(writeFileAtomically(app.filePath(QStringLiteral("jisyo/kihon.txt")), QByteArray()) == std::nullopt);

    // Runs the copied tool with a five-minute limit and returns its exit code and its error text.
    const auto run = [&tool](const QStringList& args) {
        QProcess p;
        p.start(tool, args);
        EXPECT_TRUE(p.waitForFinished(300000));
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError()));
    };
    struct Refused {
        QStringList args;
    };
    // Each argument list here must be refused with exit code 2 before any set folder is created.
    const Refused refused[] = {
        {{QStringLiteral("--name"), QStringLiteral("zirvo"), QStringLiteral("--rate"), QStringLiteral("1.5")}},
        {{QStringLiteral("--name"), QStringLiteral("../out")}},
        {{QStringLiteral("--name"), QStringLiteral("a/b")}},
        {{QStringLiteral("--name"), QStringLiteral(".hidden")}},
        {{QStringLiteral("--name"), QStringLiteral("phrases")}},
        {{QStringLiteral("--name"), QStringLiteral("x"), QStringLiteral("--rate"), QStringLiteral("2.5")}},
        {{QStringLiteral("--name"), QStringLiteral("x"), QStringLiteral("--rate"), QStringLiteral("fast")}},
        {{QStringLiteral("--name"), QStringLiteral("x"), QStringLiteral("--pitch"), QStringLiteral("-13")}},
        {{QStringLiteral("--name")}},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(run(r.args).first, 2) << r.args.join(u' ').toStdString();
    }
    // After all the refusals, koe holds no folder at all.
    EXPECT_EQ(QDir(app.filePath(QStringLiteral("koe"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());

    // A valid run at rate 2.0 and pitch +12 must succeed and report "files made".
    const auto [status, said] = run({QStringLiteral("--name"), QStringLiteral("はやい"), QStringLiteral("--rate"),
                                     QStringLiteral("2.0"), QStringLiteral("--pitch"), QStringLiteral("12")});
    ASSERT_EQ(status, 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("files made"))) << said.toStdString();

    const QDir made(app.filePath(QStringLiteral("koe/はやい")));
    const auto setdata = readWholeFile(made.filePath(QStringLiteral("setdata.txt")));
    ASSERT_TRUE(setdata);
    const QStringList lines = fromShiftJis(*setdata).split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 3);
    // The set's display name carries the rate to two decimals and the signed pitch.
    EXPECT_EQ(lines[1], QStringLiteral("はやい（速さ 2.00・高さ +12）"));

    // Against the default set: read at half its interval, and about an octave higher kana by kana.
    const QDir plain(QStringLiteral(VEKORA_TEST_APP_DIR "/koe/zirvo"));
    const QStringList plainLines =
        fromShiftJis(readWholeFile(plain.filePath(QStringLiteral("setdata.txt"))).value_or(QByteArray()))
            .split(QStringLiteral("\r\n"));
    ASSERT_GE(plainLines.size(), 3);
    // The new interval must be positive and under 0.6 times the default set's interval.
    EXPECT_LT(lines[2].toInt(), 0.6 * plainLines[2].toInt()) << lines[2].toStdString();
    EXPECT_GT(lines[2].toInt(), 0);
    // For eight kana, takes the ratio of the new fundamental to the default one, skipping any kana
    // whose default pitch is not found. The median of at least four ratios must exceed 1.5.
    // nth_element places the middle element (index 4 of 8) without sorting the rest.
    std::vector<double> pitchRatios;
    for (const QString& kana : {u"あ"_qs, u"か"_qs, u"さ"_qs, u"な"_qs, u"ま"_qs, u"よ"_qs, u"ろ"_qs, u"わ"_qs}) {
        const auto a = parseWav(readWholeFile(plain.filePath(kana + QStringLiteral(".wav"))).value_or(QByteArray()));
        const auto b = parseWav(readWholeFile(made.filePath(kana + QStringLiteral(".wav"))).value_or(QByteArray()));
        ASSERT_TRUE(a && b) << kana.toStdString();
        const double f0 = test::fundamentalHz(test::speechFromPcm(a->samples, a->sampleRate));
        if (f0 > 0) pitchRatios.push_back(test::fundamentalHz(test::speechFromPcm(b->samples, b->sampleRate)) / f0);
    }
    ASSERT_GE(pitchRatios.size(), 4u);
    std::nth_element(pitchRatios.begin(), pitchRatios.begin() + pitchRatios.size() / 2, pitchRatios.end());
    EXPECT_GT(pitchRatios[pitchRatios.size() / 2], 1.5);

    // Made again with the same values, nothing is remade.
    const auto [again, saidAgain] = run({QStringLiteral("--name"), QStringLiteral("はやい"), QStringLiteral("--rate"),
                                         QStringLiteral("2.0"), QStringLiteral("--pitch"), QStringLiteral("12")});
    EXPECT_EQ(again, 0);
    EXPECT_FALSE(saidAgain.contains(QStringLiteral("files made"))) << saidAgain.toStdString();

    // Chosen like any other set: listed for the settings screen by its name, and the
    // internal voice then speaks from its files at its interval.
    const VoiceSetTable sets = ScanVoiceSets(app.filePath(QStringLiteral("koe")));
    int slot = 0;
    for (int k = 1; k <= sets.VoiceSetCount; ++k)
        if (sets.folder(k) == QStringLiteral("はやい")) slot = k;
    ASSERT_GT(slot, 0);
    EXPECT_EQ(sets.name(slot), QStringLiteral("はやい（速さ 2.00・高さ +12）"));
    EXPECT_EQ(sets.interval(slot), lines[2].toInt());
    // Speaks かさ through a SpeechOutput set to the new folder and its interval. The first sound
    // played must be か.wav from the new set.
    VirtualRuntime rt;
    Settings settings;
    settings.VoiceSet = sets.folder(slot);
    settings.VoiceInterval = sets.interval(slot);
    TextState text;
    test::RecordingAudio audio;
    test::MemoryClipboard clipboard;
    NullSpeechStatusView view;
    SpeechOutput speech(rt, settings, text, audio, clipboard, view, app.filePath(QStringLiteral("koe")));
    speech.音声ファイル検索();
    QString spoken = QStringLiteral("かさ");
    speech.発声処理3(spoken);
    ASSERT_FALSE(audio.played.isEmpty());
    EXPECT_EQ(audio.played.first(), made.filePath(QStringLiteral("か.wav")));
}

}  // namespace
}  // namespace vekora::voicegen
