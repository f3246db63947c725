// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The feedback cues every part of the board sounds, and the call bell. The
// output modules implement them; tests record them.
#include <QString>

namespace vekora {

class Cues {
public:
    virtual ~Cues() = default;
    virtual void StepCue(const QString& item) = 0;
    virtual void SelectCue(const QString& item) = 0;
    virtual void ListStepCue(const QString& item) = 0;
    virtual void StageCue(const QString& item) = 0;
    virtual void SpeakCue() = 0;
    virtual void NoCandidateCue() = 0;
    virtual void SettingsJingle() = 0;
};

// No sound at all: for the tools and benchmarks that drive the board's logic.
class NullCues final : public Cues {
public:
    void StepCue(const QString&) override {}
    void SelectCue(const QString&) override {}
    void ListStepCue(const QString&) override {}
    void StageCue(const QString&) override {}
    void SpeakCue() override {}
    void NoCandidateCue() override {}
    void SettingsJingle() override {}
};

// The internal voice's single-segment player, which reads the items aloud.
class ItemVoice {
public:
    virtual ~ItemVoice() = default;
    // Plays the voice file for the start of the text; the text becomes the matched
    // file name, or "" when nothing matched (the pause sound was started).
    virtual void 発声処理3(QString& text) = 0;
};

// The call bell as the switches and the panels see it.
class CallBellControl {
public:
    virtual ~CallBellControl() = default;
    virtual void ring() = 0;
    virtual void silence() = 0;
    virtual bool ringing() const = 0;
};

// What shows that the bell rings.
class CallBellView {
public:
    virtual ~CallBellView() = default;
    virtual void showCalling(bool calling) = 0;
};

}  // namespace vekora
