#pragma once
// The feedback cues every part of the board sounds. The feedback-sound module
// implements them; tests record them.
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

}  // namespace vekora
