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

// The call bell as the switches and the panels see it.
class CallBellControl {
public:
    virtual ~CallBellControl() = default;
    virtual void ring() = 0;
    virtual void silence() = 0;
    virtual bool ringing() const = 0;
};

}  // namespace vekora
