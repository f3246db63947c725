// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/ScanVoice.h"

#include "output/SpeechRequest.h"

#include <algorithm>

namespace vekora {

namespace {
// How often a step held back by speech looks again.
constexpr int kSpeechPollMs = 100;
// How often a prompt waiting for the step's cue looks again, and how long it
// waits at most (a long cue file of the carer's own must not silence the scan).
constexpr int kCuePollMs = 10;
constexpr int kMaxCueWaitMs = 500;
}  // namespace

ScanVoice::ScanVoice(Runtime& rt, const Settings& settings, const TextState& text, AudioSink& audio,
                     const SpeechOutput& speech, ClipboardPort& clipboard)
    : rt_(rt), settings_(settings), text_(text), audio_(audio), speech_(speech), clipboard_(clipboard),
      timer_(rt.createTimer()) {
    timer_->setOnTick([this] {
        if (waitingForCue_) {
            startWhenCueEnds();
            return;
        }
        playNext();
    });
}

void ScanVoice::prompt(const QString& text) {
    // A sentence being read is never cut by a prompt.
    if (!text_.読上ファイル.isEmpty()) return;
    rest_ = text.trimmed();
    timer_->setEnabled(false);
    waitingForCue_ = false;
    if (rest_.isEmpty()) {
        endsAt_ = rt_.nowMs();
        return;
    }
    // The step's cue has just started on the one channel: the prompt follows it
    // rather than cutting it or being heard over it.
    promptAt_ = rt_.nowMs();
    waitingForCue_ = true;
    startWhenCueEnds();
}

void ScanVoice::startWhenCueEnds() {
    if (audio_.isPlaying() && rt_.nowMs() - promptAt_ < kMaxCueWaitMs) {
        if (!timer_->isEnabled()) {
            timer_->setInterval(kCuePollMs);
            timer_->setEnabled(true);
        }
        return;
    }
    waitingForCue_ = false;
    timer_->setEnabled(false);
    timer_->setInterval(std::max(1, settings_.VoiceInterval));
    timer_->setEnabled(true);
    playNext();
}

void ScanVoice::playNext() {
    if (rest_.isEmpty()) {
        timer_->setEnabled(false);
        return;
    }
    const SpeechOutput::Segment seg = speech_.lookupSegment(rest_);
    rest_.remove(0, seg.consumed);
    // A kana without a voice file is a short silence, as in the reading.
    if (!seg.file.isEmpty()) audio_.playWavFile(speech_.voiceSetDir() + u'/' + seg.file);
    endsAt_ = rt_.nowMs() + std::max(1, settings_.VoiceInterval);
}

bool ScanVoice::speaking() {
    if (!text_.読上ファイル.isEmpty() || (settings_.VoiceOutput == voiceOutput::InternalVoice && !text_.読上文章.isEmpty())) return true;
    return settings_.VoiceOutput == voiceOutput::TextToSpeech &&
           parseClipboardRequest(clipboard_.text()).kind == ClipboardRequest::Kind::Speak;
}

int ScanVoice::holdMs() {
    const std::int64_t now = rt_.nowMs();
    if (settings_.options.AuditoryScanning > 0 && waitingForCue_) return kCuePollMs;
    if (settings_.options.AuditoryScanning > 0 && now < endsAt_) return static_cast<int>(endsAt_ - now);
    if (settings_.options.PauseWhileSpeaking && speaking()) return kSpeechPollMs;
    return 0;
}

}  // namespace vekora
