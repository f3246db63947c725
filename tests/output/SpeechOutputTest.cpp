// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/SpeechOutput.h"
#include "core/Modes.h"

#include "core/VirtualRuntime.h"
#include "tests/fakes/RecordingPorts.h"
#include "tests/fakes/TempDir.h"
#include "tests/fakes/QtPrinters.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vekora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each step ends by setting Label3; the view records both labels and the file
// name the feedback cues would see at that moment.
class RecordingStatus : public SpeechStatusView {
public:
    explicit RecordingStatus(const TextState& t) : text_(t) {}
    QStringList label1, label3, fileAtStep;
    void setLabel1(const QString& s) override { label1 << s; }
    void setLabel3(const QString& s) override {
        label3 << s;
        fileAtStep << text_.読上ファイル;
    }

private:
    const TextState& text_;
};

// Records which file started when, on virtual time.
class TimedAudio : public test::RecordingAudio {
public:
    explicit TimedAudio(Runtime& rt) : rt_(rt) {}
    std::vector<std::int64_t> at;
    bool playWavFile(const QString& path) override {
        at.push_back(rt_.nowMs());
        return RecordingAudio::playWavFile(path);
    }

private:
    Runtime& rt_;
};

class Speech : public ::testing::Test {
protected:
    void voiceFiles(const QStringList& names) {
        for (const QString& n : names) ASSERT_TRUE(dir.write(QStringLiteral("koe/zirvo/") + n, "RIFF"));
    }
    std::unique_ptr<SpeechOutput> make() {
        return std::make_unique<SpeechOutput>(rt, settings, text, audio, clipboard, view, dir.file(QStringLiteral("koe")));
    }
    // File names played, without the folder.
    QStringList played() const {
        QStringList out;
        for (const QString& p : audio.played) out << p.section(u'/', -1);
        return out;
    }
    void runUntil(std::int64_t ms) {
        rt.at(ms, [] {});
        while (rt.nowMs() < ms) rt.yield();
    }

    test::TempDir dir;
    VirtualRuntime rt;
    Settings settings;
    TextState text;
    TimedAudio audio{rt};
    test::MemoryClipboard clipboard;
    RecordingStatus view{text};
};

TEST_F(Speech, LongestFileWinsAndCharactersWithoutFilesArePauses) {
    voiceFiles({u"き.wav"_qs, u"きゃ.wav"_qs, u"く.wav"_qs, u"あ.wav"_qs, u"い.wav"_qs, u"katto.wav"_qs,
                u"でゅ.wav"_qs, u"でゅー.wav"_qs});
    auto s = make();
    s->音声ファイル検索();
    struct Case {
        QString text;
        QString file;
        int consumed;
    };
    for (const Case& c : {Case{u"きゃく"_qs, u"きゃ.wav"_qs, 2}, Case{u"く"_qs, u"く.wav"_qs, 1},
                          Case{u"きき"_qs, u"き.wav"_qs, 1}, Case{u"　い"_qs, u""_qs, 1}, Case{u"ゃ"_qs, u""_qs, 1},
                          Case{u"katto"_qs, u""_qs, 1}, Case{u"😀あ"_qs, u""_qs, 2}, Case{u""_qs, u""_qs, 1},
                          // A pair with its long-vowel mark is one file; without such a file the mark is a pause.
                          Case{u"でゅーく"_qs, u"でゅー.wav"_qs, 3}, Case{u"でゅく"_qs, u"でゅ.wav"_qs, 2},
                          Case{u"きゃーく"_qs, u"きゃ.wav"_qs, 2}, Case{u"ーく"_qs, u""_qs, 1}}) {
        const SpeechOutput::Segment seg = s->lookupSegment(c.text);
        EXPECT_EQ(seg.file, c.file) << c.text.toStdString();
        EXPECT_EQ(seg.consumed, c.consumed) << c.text.toStdString();
    }
}

TEST_F(Speech, BackgroundReadingPlaysOneSegmentPerTickThenIdles) {
    voiceFiles({u"き.wav"_qs, u"きゃ.wav"_qs, u"く.wav"_qs});
    settings.VoiceInterval = 100;
    auto s = make();
    s->音声ファイル検索();
    text.読上文章 = u"きゃく"_qs;
    s->発声処理1();  // returns at once; Timer1 reads the queue
    EXPECT_THAT(audio.played, IsEmpty());
    runUntil(300);
    EXPECT_THAT(played(), ElementsAre(u"きゃ.wav"_qs, u"く.wav"_qs));
    EXPECT_THAT(audio.at, ElementsAre(100, 200));
    EXPECT_THAT(view.label1, ElementsAre(u"きゃ"_qs, u"く"_qs, u"停止中"_qs));
    // The last single-character segment leaves Label3 empty; the idle tick then shows the idle text.
    EXPECT_THAT(view.label3, ElementsAre(u"く"_qs, u""_qs, u"　[読上文章無し]"_qs));
    EXPECT_THAT(view.fileAtStep, ElementsAre(u"きゃ.wav"_qs, u"く.wav"_qs, u""_qs));
}

// A waiting board is woken by nothing: Timer1 runs while the background voice
// has something to read, and for the one idle step after it.
TEST_F(Speech, TheVoiceTimerRunsOnlyWhileThereIsSomethingToRead) {
    voiceFiles({u"あ.wav"_qs, u"い.wav"_qs});
    settings.VoiceInterval = 100;
    auto s = make();
    s->音声ファイル検索();
    ASSERT_TRUE(s->Timer1().isEnabled());
    runUntil(100);  // the fresh screen's idle step
    EXPECT_THAT(view.label1, ElementsAre(u"停止中"_qs));
    EXPECT_FALSE(s->Timer1().isEnabled());

    runUntil(1000);
    text.読上文章 = u"あい"_qs;
    s->発声処理1();
    EXPECT_TRUE(s->Timer1().isEnabled());
    runUntil(1350);
    EXPECT_THAT(audio.at, ElementsAre(1100, 1200));
    EXPECT_THAT(view.label1, ElementsAre(u"停止中"_qs, u"あ"_qs, u"い"_qs, u"停止中"_qs));
    EXPECT_EQ(text.読上ファイル, u""_qs);  // the idle step freed the WAV cues
    EXPECT_FALSE(s->Timer1().isEnabled());

    // A speak while reading keeps the pace of the running timer.
    text.読上文章 = u"あい"_qs;
    s->発声処理1();
    runUntil(1500);
    text.読上文章 += u"あ"_qs;
    s->発声処理1();
    runUntil(1900);
    EXPECT_THAT(audio.at, ElementsAre(1100, 1200, 1450, 1550, 1650));

    // The other outputs and foreground reading never need it.
    struct Case {
        int output;
        bool background;
    };
    for (const Case c : {Case{voiceOutput::Clipboard, true}, Case{voiceOutput::TextToSpeech, true},
                         Case{voiceOutput::KeyBord, true}, Case{voiceOutput::InternalVoice, false}}) {
        settings.VoiceOutput = c.output;
        settings.BackgroundProcessing = c.background;
        auto other = make();
        other->音声ファイル検索();
        EXPECT_FALSE(other->Timer1().isEnabled()) << c.output << c.background;
    }
}

TEST_F(Speech, IdeographicSpaceIsAPauseDuringWhichCuesMayPlay) {
    voiceFiles({u"あ.wav"_qs, u"い.wav"_qs, u"katto.wav"_qs});
    settings.VoiceInterval = 50;
    auto s = make();
    s->音声ファイル検索();
    text.読上文章 = u"あ　い"_qs;
    s->発声処理1();
    runUntil(150);
    EXPECT_THAT(played(), ElementsAre(u"あ.wav"_qs, u"katto.wav"_qs, u"い.wav"_qs));
    EXPECT_THAT(view.label1, ElementsAre(u"あ"_qs, u"休止"_qs, u"い"_qs));
    EXPECT_THAT(view.label3, ElementsAre(u"　い"_qs, u"い"_qs, u""_qs));
    EXPECT_THAT(view.fileAtStep, ElementsAre(u"あ.wav"_qs, u""_qs, u"い.wav"_qs));
}

TEST_F(Speech, ScanTakesTheFirst500FilesAndUpperCaseExtensionsNeverMatch) {
    // 600 one-character files, U+4E00 upwards, so the listing order is their code order.
    QStringList names;
    for (int i = 0; i < 600; ++i) names << QString(QChar(0x4E00 + i)) + u".wav"_qs;
    voiceFiles(names);
    voiceFiles({u"notes.txt"_qs});
    ASSERT_TRUE(QDir().mkpath(dir.file(u"koe/zirvo/sub.wav"_qs)));  // folders are not voice files
    auto s = make();
    s->音声ファイル検索();
    EXPECT_EQ(s->VoiceFileCount(), 500);
    EXPECT_EQ(s->VoiceFileList()[0], u"katto.wav"_qs);
    EXPECT_EQ(s->VoiceFileList()[500], QString(QChar(0x4E00 + 499)) + u".wav"_qs);
    EXPECT_EQ(s->lookupSegment(QString(QChar(0x4E00 + 499))).file, QString(QChar(0x4E00 + 499)) + u".wav"_qs);
    EXPECT_EQ(s->lookupSegment(QString(QChar(0x4E00 + 500))).file, u""_qs);

    // A small set: the capital extension is listed but does not match.
    test::TempDir other;
    ASSERT_TRUE(other.write(u"koe/zirvo/あ.WAV"_qs, "RIFF"));
    ASSERT_TRUE(other.write(u"koe/zirvo/い.wav"_qs, "RIFF"));
    SpeechOutput small(rt, settings, text, audio, clipboard, view, other.file(u"koe"_qs));
    small.音声ファイル検索();
    EXPECT_EQ(small.VoiceFileCount(), 2);
    EXPECT_EQ(small.lookupSegment(u"あ"_qs).file, u""_qs);
    EXPECT_EQ(small.lookupSegment(u"い"_qs).file, u"い.wav"_qs);
}

TEST_F(Speech, MissingFolderReadsEveryCharacterAsAPause) {
    settings.VoiceSet = u"nothere"_qs;
    settings.VoiceInterval = 10;
    auto s = make();
    s->音声ファイル検索();
    EXPECT_EQ(s->VoiceFileCount(), 0);
    EXPECT_TRUE(s->Timer1().isEnabled());
    text.読上文章 = u"あい"_qs;
    runUntil(25);
    EXPECT_THAT(played(), ElementsAre(u"katto.wav"_qs, u"katto.wav"_qs));
    EXPECT_TRUE(audio.played[0].endsWith(u"/koe/nothere/katto.wav"_qs));
}

// A timer of interval 0 never fires: the voice would keep the sentence for ever.
TEST_F(Speech, ZeroOrNegativeIntervalStillReadsInTheBackground) {
    for (int interval : {0, -500}) {
        audio.played.clear();
        voiceFiles({u"あ.wav"_qs, u"い.wav"_qs});
        settings.VoiceInterval = interval;
        auto s = make();
        s->音声ファイル検索();
        EXPECT_EQ(s->Timer1().interval(), kMinVoiceStepMs) << interval;
        text.読上文章 = u"あい"_qs;
        s->発声処理1();
        runUntil(rt.nowMs() + 10);
        EXPECT_THAT(played(), ElementsAre(u"あ.wav"_qs, u"い.wav"_qs)) << interval;
        EXPECT_EQ(text.読上文章, u""_qs) << interval;
        EXPECT_EQ(settings.VoiceInterval, interval);  // the setting itself is kept as typed
    }
}

TEST_F(Speech, ZeroIntervalInTheForegroundReadsWithoutWaiting) {
    voiceFiles({u"あ.wav"_qs, u"い.wav"_qs, u"う.wav"_qs});
    settings.VoiceInterval = 0;
    settings.BackgroundProcessing = false;
    auto s = make();
    s->音声ファイル検索();
    text.読上文章 = u"あいう"_qs;
    s->発声処理1();
    EXPECT_THAT(played(), ElementsAre(u"あ.wav"_qs, u"い.wav"_qs, u"う.wav"_qs));
    EXPECT_LE(rt.nowMs(), 3);  // only the clock's own resolution between segments
    EXPECT_EQ(text.読上文章, u""_qs);
}

TEST_F(Speech, ForegroundReadingWaitsEachIntervalAndClearsTheFileAtTheEnd) {
    voiceFiles({u"あ.wav"_qs, u"い.wav"_qs, u"う.wav"_qs});
    settings.VoiceInterval = 200;
    settings.BackgroundProcessing = false;
    auto s = make();
    s->音声ファイル検索();
    text.読上文章 = u"あい"_qs;
    // The interval is read again for every segment, and a panel chosen while the
    // reading waits appends to the queue and speaks: the nested call reads to the end.
    rt.at(100, [&] { settings.VoiceInterval = 50; });
    rt.at(230, [&] {
        text.読上文章 += u"う"_qs;
        s->発声処理1();
    });
    s->発声処理1();
    EXPECT_THAT(played(), ElementsAre(u"あ.wav"_qs, u"い.wav"_qs, u"う.wav"_qs));
    ASSERT_EQ(audio.at.size(), 3u);
    EXPECT_EQ(audio.at[0], 0);
    EXPECT_GT(audio.at[1], 200);  // the first wait used the interval in force when it began
    EXPECT_EQ(text.読上文章, u""_qs);
    // Without this the WAV cues, which play only while it is "", would stay silent.
    EXPECT_EQ(text.読上ファイル, u""_qs);
}

TEST_F(Speech, ForegroundReadingStopsWhenTheSessionEnds) {
    voiceFiles({u"あ.wav"_qs, u"い.wav"_qs, u"う.wav"_qs});
    settings.VoiceInterval = 200;
    settings.BackgroundProcessing = false;
    auto s = make();
    s->音声ファイル検索();
    struct Ending : SessionEnd {
        bool ending = false;
        bool endRequested() const override { return ending; }
    } end;
    bool& ending = end.ending;
    s->setSessionEnd(&end);
    text.読上文章 = u"あいうあいうあいう"_qs;  // about 1.8 s
    rt.at(350, [&] { ending = true; });
    s->発声処理1();
    EXPECT_EQ(rt.nowMs(), 350);  // at once, not after the sentence
    EXPECT_THAT(played(), ElementsAre(u"あ.wav"_qs, u"い.wav"_qs));
}

TEST_F(Speech, TheLongestIntervalStillEndsEachWait) {
    voiceFiles({u"あ.wav"_qs, u"い.wav"_qs});
    settings.VoiceInterval = std::numeric_limits<int>::max();  // about 25 days
    rt.setTimeLimit(100LL * 24 * 3600 * 1000);
    settings.BackgroundProcessing = false;
    auto s = make();
    text.読上文章 = u"あい"_qs;
    s->発声処理1();
    EXPECT_THAT(played(), ElementsAre(u"katto.wav"_qs, u"katto.wav"_qs));  // not scanned: pauses
    EXPECT_GT(rt.nowMs(), std::int64_t(std::numeric_limits<int>::max()));
}

TEST_F(Speech, WithoutAVoiceSetTheQueueIsDroppedAndTheLabelsSayWhy) {
    voiceFiles({u"あ.wav"_qs});
    settings.VoiceSet = u""_qs;
    settings.VoiceInterval = 100;
    auto s = make();
    s->音声ファイル検索();
    EXPECT_FALSE(s->Timer1().isEnabled());
    EXPECT_EQ(s->Timer1().interval(), 0);
    EXPECT_EQ(s->VoiceFileCount(), 0);

    settings.BackgroundProcessing = false;
    text.読上文章 = u"あ"_qs;
    text.読上ファイル = u"あ.wav"_qs;
    s->発声処理1();  // ends although nothing was read
    EXPECT_EQ(text.読上文章, u""_qs);
    EXPECT_EQ(text.読上ファイル, u""_qs);
    EXPECT_THAT(view.label1, ElementsAre(u"動作不可"_qs));
    EXPECT_THAT(view.label3, ElementsAre(u"err 3"_qs));
    EXPECT_THAT(audio.played, IsEmpty());
}

TEST_F(Speech, SingleSegmentPlayerReturnsTheMatchedFile) {
    voiceFiles({u"か.wav"_qs, u"katto.wav"_qs});
    auto s = make();
    s->音声ファイル検索();
    text.読上文章 = u"queued"_qs;
    QString item = u"かさ"_qs;
    s->発声処理3(item);
    EXPECT_EQ(item, u"か.wav"_qs);
    item = u"s1"_qs;
    s->発声処理3(item);
    EXPECT_EQ(item, u""_qs);
    EXPECT_THAT(played(), ElementsAre(u"か.wav"_qs, u"katto.wav"_qs));
    EXPECT_EQ(text.読上文章, u"queued"_qs);
    EXPECT_THAT(view.label1, IsEmpty());
}

struct ClipCase {
    const char* name;
    int voiceOutput;
    bool appendAppCode;
    QString before;
    QString after;
    bool queueEmptied;
};
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

class ClipboardModes : public Speech, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipboardModes, PutsTheQueueOnTheClipboard) {
    const ClipCase& c = GetParam();
    voiceFiles({u"こ.wav"_qs});
    settings.VoiceOutput = c.voiceOutput;
    settings.AppendAppCode = c.appendAppCode;
    settings.BackgroundProcessing = false;
    auto s = make();
    s->音声ファイル検索();
    clipboard.content = c.before;
    text.読上文章 = u"こんにちわ"_qs;
    s->発声処理1();
    EXPECT_EQ(clipboard.content, c.after);
    EXPECT_EQ(text.読上文章, c.queueEmptied ? u""_qs : u"こんにちわ"_qs);
    EXPECT_THAT(audio.played, IsEmpty());
    if (!c.queueEmptied) {
        EXPECT_THAT(clipboard.writes, IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Speech, ClipboardModes,
    ::testing::Values(ClipCase{"Plain", 1, false, u"abc"_qs, u"こんにちわ"_qs, true},
                      ClipCase{"PlainWithRequestFlag", 1, true, u"abc"_qs, u"@5@こんにちわ@abc"_qs, true},
                      ClipCase{"TextToSpeech", 2, false, u"abc"_qs, u"@5@こんにちわ@abc"_qs, true},
                      ClipCase{"TextToSpeechEmptyClipboard", 2, false, u""_qs, u"@5@こんにちわ@"_qs, true},
                      ClipCase{"NestsInFrontOfUnread", 2, true, u"@1@あ@x"_qs, u"@5@こんにちわ@@1@あ@x"_qs, true},
                      ClipCase{"SendKey", 3, true, u"abc"_qs, u"abc"_qs, false},
                      ClipCase{"KeyBord", 4, false, u"abc"_qs, u"abc"_qs, false},
                      ClipCase{"Unknown", 9, false, u"abc"_qs, u"abc"_qs, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Speech, ClipboardHeldByAnotherProgramKeepsTheQueue) {
    settings.VoiceOutput = voiceOutput::TextToSpeech;
    auto s = make();
    s->音声ファイル検索();
    clipboard.content = u"abc"_qs;
    clipboard.refuse = true;
    text.読上文章 = u"あ"_qs;
    s->発声処理1();
    EXPECT_EQ(text.読上文章, u"あ"_qs);
    EXPECT_EQ(clipboard.content, u"abc"_qs);
    EXPECT_GT(rt.sleptMs(), 0);  // it retried briefly before giving up
    EXPECT_LT(rt.sleptMs(), 200);

    // Once the clipboard is free, the next speak sends what was kept as well.
    clipboard.refuse = false;
    text.読上文章 += u"い"_qs;
    s->発声処理1();
    EXPECT_EQ(clipboard.content, u"@2@あい@abc"_qs);
    EXPECT_EQ(text.読上文章, u""_qs);
}

}  // namespace
}  // namespace vekora
