// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The call bell: the user's way to call someone, by holding switch 1 or picking
// a "呼" panel. It rings sys/bell.wav (the generated bell, or the carer's own) at
// full volume every two seconds, whatever the cue settings, until a press or a
// click silences it or a minute has passed. The audio side repeats and ends it,
// so it rings on while the board's thread is busy; this object only starts and
// stops it and keeps what the board shows meanwhile.
#include "core/Cues.h"
#include "core/Ports.h"
#include "core/Runtime.h"

#include <QString>
#include <memory>

namespace vekora {

class CallBell final : public CallBellControl {
public:
    static constexpr int kPeriodMs = 2000;
    static constexpr int kLimitMs = 60000;

    // sysDir is <app>/sys, where bell.wav is.
    CallBell(Runtime& rt, BellPort& port, QString sysDir);

    // Told when the bell starts and stops (the text line says so meanwhile); null for none.
    void setView(CallBellView* view) { view_ = view; }

    // Rings again from the start when it already rings. A bell file that cannot be
    // played rings the generated bell instead (one line on standard error).
    void ring() override;
    void silence() override;
    bool ringing() const override { return ringing_; }

private:
    void setRinging(bool on);

    Runtime& rt_;
    BellPort& port_;
    QString path_;
    bool ringing_ = false;
    std::unique_ptr<RuntimeTimer> limit_;
    CallBellView* view_ = nullptr;
};

}  // namespace vekora
