// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Speech output: the internal voice (one recorded WAV per kana or kana pair from
// a voice-set folder), the clipboard, and requests for the text-to-speech program.
#include "core/Cues.h"
#include "core/Ports.h"
#include "core/Runtime.h"
#include "core/Settings.h"
#include "core/TextState.h"

#include <QString>
#include <QStringView>
#include <array>
#include <memory>

namespace vekora {

// The main screen's two status labels, as this module drives them.
class SpeechStatusView {
public:
    virtual ~SpeechStatusView() = default;
    virtual void setLabel1(const QString& text) = 0;  // status: segment, "休止", "停止中", "動作不可"
    virtual void setLabel3(const QString& text) = 0;  // the text still waiting to be read
};

// A status row nobody sees.
class NullSpeechStatusView final : public SpeechStatusView {
public:
    void setLabel1(const QString&) override {}
    void setLabel3(const QString&) override {}
};

class SpeechOutput final : public ItemVoice {
public:
    static constexpr int kMaxVoiceFiles = 500;
    static constexpr const char16_t* kPauseFile = u"katto.wav";
    // The most characters one voice file speaks.
    static constexpr int kMaxSegmentLength = 3;

    // koeDir is <app>/koe; the voice set is the folder koeDir/<VoiceSet>.
    SpeechOutput(Runtime& rt, const Settings& settings, TextState& text, AudioSink& audio, ClipboardPort& clipboard,
                 SpeechStatusView& view, QString koeDir);
    ~SpeechOutput();
    SpeechOutput(const SpeechOutput&) = delete;
    SpeechOutput& operator=(const SpeechOutput&) = delete;

    // Lists the voice set and arms Timer1 (once per opening of the main screen).
    // Timer1 then runs while the background voice has something to read.
    void 音声ファイル検索();
    // Hands 読上文章 to the output chosen by VoiceOutput (the background voice:
    // starts Timer1, which reads it).
    void 発声処理1();
    // One step of the internal voice.
    void 発声処理2();
    // Plays the voice file for the start of `text`; `text` becomes the matched
    // file name, or "" when nothing matched (the pause sound was started).
    void 発声処理3(QString& text) override;

    struct Segment {
        QString file;       // the voice file name, or "" for none
        int consumed = 1;   // UTF-16 units taken from the front of the text
    };
    // Quick keyword n (1..5) recorded in the user's own voice: koe/phrases/k<n>.wav
    // plays in place of reading the keyword's text, in the output modes that read
    // it aloud (the internal voice and rudora). While it sounds the internal voice
    // waits and 読上ファイル names it, so no cue cuts into it. False when there is
    // no such recording, or it cannot be played (one line on standard error):
    // the caller then reads the text as before.
    bool playRecordedPhrase(int n);
    static QString recordedPhrasePath(const QString& koeDir, int n);
    static constexpr int kPhraseCheckMs = 50;

    // The longest voice file that begins the text: three characters, then two, then one.
    Segment lookupSegment(QStringView text) const;

    const std::array<QString, 1000>& VoiceFileList() const { return VoiceFileList_; }
    int VoiceFileCount() const { return VoiceFileCount_; }
    RuntimeTimer& Timer1() { return *Timer1_; }
    QString voiceSetDir() const;

    // Once the session is ending, foreground reading stops at its next segment
    // rather than keep the program from closing. Null: it never ends early.
    void setSessionEnd(const SessionEnd* end) { sessionEnd_ = end; }

private:
    bool backgroundVoice() const;
    bool putOnClipboard(const QString& text);
    void foregroundReading();
    void play(const QString& file);

    Runtime& rt_;
    const Settings& settings_;
    TextState& text_;
    AudioSink& audio_;
    ClipboardPort& clipboard_;
    SpeechStatusView& view_;
    QString koeDir_;
    std::array<QString, 1000> VoiceFileList_;
    int VoiceFileCount_ = 0;
    std::unique_ptr<RuntimeTimer> Timer1_;
    // Checks for the end of a recorded phrase while one sounds.
    std::unique_ptr<RuntimeTimer> phraseWatch_;
    QString phraseSounding_;  // the recording's name in 読上ファイル, "" when none sounds
    const SessionEnd* sessionEnd_ = nullptr;
};

}  // namespace vekora
