// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/SpeechOutput.h"

#include "output/SpeechRequest.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace vekora {
namespace {

// A clipboard held open by another program is usually free again within a few
// milliseconds; past this the queue stays for the next speak.
constexpr int kClipboardTries = 4;
constexpr int kClipboardRetryMs = 25;

QString dotWav(QStringView s) { return s.toString() + QStringLiteral(".wav"); }

}  // namespace

SpeechOutput::SpeechOutput(Runtime& rt, const Settings& settings, TextState& text, AudioSink& audio,
                           ClipboardPort& clipboard, SpeechStatusView& view, QString koeDir)
    : rt_(rt),
      settings_(settings),
      text_(text),
      audio_(audio),
      clipboard_(clipboard),
      view_(view),
      koeDir_(std::move(koeDir)),
      Timer1_(rt.createTimer()),
      phraseWatch_(rt.createTimer()) {
    phraseWatch_->setInterval(kPhraseCheckMs);
    phraseWatch_->setOnTick([this] {
        if (audio_.isPlaying()) return;
        if (text_.読上ファイル == phraseSounding_) text_.読上ファイル.clear();
        phraseSounding_.clear();
        phraseWatch_->setEnabled(false);
    });
    // Timer1 runs only while the background voice has work: the queue's segments,
    // then one idle step that shows the idle labels and frees the WAV cues. A
    // board with nothing to read is not woken by it.
    Timer1_->setOnTick([this] {
        if (!backgroundVoice()) {
            Timer1_->setEnabled(false);
            return;
        }
        if (!phraseSounding_.isEmpty()) return;  // the queue waits for the user's recorded phrase
        const bool idleStep = text_.読上文章.isEmpty();
        発声処理2();
        if (idleStep) Timer1_->setEnabled(false);
    });
}

bool SpeechOutput::backgroundVoice() const {
    return settings_.VoiceOutput == voiceOutput::InternalVoice && settings_.BackgroundProcessing;
}

SpeechOutput::~SpeechOutput() = default;

QString SpeechOutput::voiceSetDir() const { return koeDir_ + u'/' + settings_.VoiceSet; }

void SpeechOutput::音声ファイル検索() {
    VoiceFileCount_ = 0;
    VoiceFileList_.fill(QString());
    if (settings_.VoiceSet.isEmpty()) {
        Timer1_->setEnabled(false);
        Timer1_->setInterval(0);
        return;
    }
    // Armed for one idle step at least: it sets the idle labels of a fresh screen.
    Timer1_->setInterval(voiceTimerMs(settings_));
    Timer1_->setEnabled(backgroundVoice());
    VoiceFileList_[0] = QString::fromUtf16(kPauseFile);

    // Sorted by name so that which 500 files a crowded folder gives is the same every time.
    // The filter ignores case, so "X.WAV" takes a place in the list but never matches.
    QDir dir(voiceSetDir());
    const QStringList names =
        dir.entryList({QStringLiteral("*.wav")}, QDir::Files | QDir::Readable, QDir::Name);
    int n = 0;
    for (const QString& name : names) {
        if (n == kMaxVoiceFiles) break;
        VoiceFileList_[static_cast<size_t>(++n)] = name;
    }
    VoiceFileCount_ = n;
}

SpeechOutput::Segment SpeechOutput::lookupSegment(QStringView text) const {
    Segment seg;
    if (text.isEmpty()) return seg;
    const auto find = [this](QStringView s) -> QString {
        const QString want = dotWav(s);
        for (int i = 0; i <= VoiceFileCount_; ++i)
            if (VoiceFileList_[static_cast<size_t>(i)] == want) return want;
        return {};
    };
    // Three characters first: a kana pair with a long-vowel mark (でゅー) is one
    // sound, and after a matched pair a lone mark would have no file to match.
    for (int n = std::min<int>(kMaxSegmentLength, int(text.size())); n >= 1; --n) {
        if (QString f = find(text.left(n)); !f.isEmpty()) return {f, n};
    }
    // No file: one pause for the character. A character outside the BMP is two
    // UTF-16 units; take both so its halves do not become two pauses.
    seg.consumed = (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate()) ? 2 : 1;
    return seg;
}

QString SpeechOutput::recordedPhrasePath(const QString& koeDir, int n) {
    return koeDir + QStringLiteral("/phrases/k%1.wav").arg(n);
}

bool SpeechOutput::playRecordedPhrase(int n) {
    if (n < 1 || n > 5) return false;
    if (settings_.VoiceOutput != voiceOutput::InternalVoice && settings_.VoiceOutput != voiceOutput::TextToSpeech)
        return false;
    const QString path = recordedPhrasePath(koeDir_, n);
    if (!QFileInfo(path).isFile()) return false;
    if (!audio_.playWavFile(path)) {
        std::fprintf(stderr, "vekora: %s cannot be played; the keyword's text is read instead\n", qPrintable(path));
        return false;
    }
    phraseSounding_ = QStringLiteral("phrases/k%1.wav").arg(n);
    text_.読上ファイル = phraseSounding_;
    phraseWatch_->setEnabled(false);  // a new countdown for the new sound
    phraseWatch_->setEnabled(true);
    return true;
}

void SpeechOutput::play(const QString& file) { audio_.playWavFile(voiceSetDir() + u'/' + file); }

void SpeechOutput::発声処理2() {
    if (settings_.VoiceSet.isEmpty()) {
        text_.読上文章.clear();
        text_.読上ファイル.clear();
        view_.setLabel1(QStringLiteral("動作不可"));
        view_.setLabel3(QStringLiteral("err 3"));
        return;
    }
    if (text_.読上文章.isEmpty()) {
        text_.読上ファイル.clear();
        view_.setLabel1(QStringLiteral("停止中"));
        view_.setLabel3(QStringLiteral("　[読上文章無し]"));
        return;
    }
    const Segment seg = lookupSegment(text_.読上文章);
    text_.読上文章.remove(0, seg.consumed);
    if (!seg.file.isEmpty()) {
        text_.読上ファイル = seg.file;
        view_.setLabel1(seg.file.chopped(4));
        play(seg.file);
    } else {
        text_.読上ファイル.clear();
        view_.setLabel1(QStringLiteral("休止"));
        play(QString::fromUtf16(kPauseFile));
    }
    view_.setLabel3(text_.読上文章);
}

void SpeechOutput::発声処理3(QString& text) {
    const Segment seg = lookupSegment(text);
    text = seg.file;
    play(seg.file.isEmpty() ? QString::fromUtf16(kPauseFile) : seg.file);
}

void SpeechOutput::foregroundReading() {
    // Timer1 may be off or slower than VoiceInterval: a timer of our own makes
    // sure each wait ends on time.
    auto wake = rt_.createTimer();
    wake->setOnTick([] {});
    std::int64_t t = rt_.nowMs();
    auto ending = [this] { return sessionEnd_ && sessionEnd_->endRequested(); };
    while (!text_.読上文章.isEmpty() && !ending()) {
        発声処理2();
        const std::int64_t interval = std::max(0, settings_.VoiceInterval);
        while (rt_.nowMs() - t <= interval && !ending()) {
            const std::int64_t left = t + interval + 1 - rt_.nowMs();
            wake->setEnabled(false);
            wake->setInterval(static_cast<int>(std::clamp<std::int64_t>(left, 1, std::numeric_limits<int>::max())));
            wake->setEnabled(true);
            rt_.yield();
        }
        wake->setEnabled(false);
        t = rt_.nowMs();
    }
    // No idle step follows the last segment here: clear the file name, or the WAV
    // feedback cues, which wait for it to be "", would stay silent.
    text_.読上ファイル.clear();
}

bool SpeechOutput::putOnClipboard(const QString& text) {
    for (int i = 0; i < kClipboardTries; ++i) {
        if (i > 0) rt_.sleepNoYield(kClipboardRetryMs);
        if (clipboard_.setText(text)) return true;
    }
    std::fprintf(stderr, "vekora: clipboard busy; speech queue kept for the next attempt\n");
    return false;
}

void SpeechOutput::発声処理1() {
    switch (settings_.VoiceOutput) {
    case voiceOutput::InternalVoice:
        if (!settings_.BackgroundProcessing)
            foregroundReading();
        else if (Timer1_->interval() > 0 && !Timer1_->isEnabled())
            Timer1_->setEnabled(true);  // a running timer keeps its pace
        return;
    case voiceOutput::Clipboard:
        if (!settings_.AppendAppCode) {
            if (putOnClipboard(text_.読上文章)) text_.読上文章.clear();
            return;
        }
        [[fallthrough]];
    case voiceOutput::TextToSpeech:
        // The queue is emptied only once the request is on the clipboard, so a
        // busy clipboard loses nothing: the next speak sends it again.
        if (putOnClipboard(makeSpeakRequest(text_.読上文章, clipboard_.text()))) text_.読上文章.clear();
        return;
    default:
        return;
    }
}

}  // namespace vekora
