// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records every cue as "Name:item" so tests can compare sequences.
#include "core/Cues.h"

#include <QString>
#include <QStringList>

namespace vekora::test {

// Each override appends one entry to log in call order, with the item after a colon; cues that
// take no item log only their name, so tests compare whole sequences as string lists.
class RecordingCues : public Cues {
public:
    QStringList log;
    void StepCue(const QString& item) override { log << QStringLiteral("Step:") + item; }
    void SelectCue(const QString& item) override { log << QStringLiteral("Select:") + item; }
    void ListStepCue(const QString& item) override { log << QStringLiteral("ListStep:") + item; }
    void StageCue(const QString& item) override { log << QStringLiteral("Stage:") + item; }
    void SpeakCue() override { log << QStringLiteral("Speak"); }
    void NoCandidateCue() override { log << QStringLiteral("NoCandidate"); }
    void SettingsJingle() override { log << QStringLiteral("Jingle"); }
    // Matches at the start of each entry, so "Step" counts StepCue calls but not ListStep ones,
    // while "S" would count Step, Select, Stage and Speak together.
    int count(const QString& prefix) const {
        int n = 0;
        for (const QString& s : log) n += s.startsWith(prefix) ? 1 : 0;
        return n;
    }
};

}  // namespace vekora::test
