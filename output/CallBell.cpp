// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/CallBell.h"

#include "core/Log.h"
#include "output/CueSynth.h"

#include <QDir>

namespace vekora {

CallBell::CallBell(Runtime& rt, BellPort& port, QString sysDir)
    : rt_(rt), port_(port), path_(QDir(sysDir).filePath(QStringLiteral("bell.wav"))) {}

void CallBell::ring() {
    if (!port_.ringWavFile(path_, kPeriodMs, kLimitMs)) {
        qCWarning(lcBell, "%s cannot be played; the built-in bell rings", qPrintable(path_));
        // The fallback bell is synthesised once, on the first failure, and the same samples are
        // reused on every later ring.
        static const cuegen::Cue builtIn = cuegen::makeBell();
        if (!port_.ringPcm(builtIn.samples, cuegen::kSampleRate, kPeriodMs, kLimitMs))
            qCWarning(lcBell, "the call bell cannot ring: no audio output");
    }
    if (!limit_) {
        // The limit timer is made on the first ring and kept; its tick disables itself and clears
        // the ringing state.
        limit_ = rt_.createTimer();
        limit_->setOnTick([this] {
            limit_->setEnabled(false);
            setRinging(false);
        });
    }
    // The audio side ends the bell after the same minute.
    limit_->setEnabled(false);
    // It is disabled, given its interval and enabled again, so a second ring restarts the minute
    // from now.
    limit_->setInterval(kLimitMs);
    limit_->setEnabled(true);
    setRinging(true);
}

void CallBell::silence() {
    port_.silence();
    if (limit_) limit_->setEnabled(false);
    setRinging(false);
}

void CallBell::setRinging(bool on) {
    // The view is told only on a real change, so a repeated ring or silence does not redraw it.
    if (ringing_ == on) return;
    ringing_ = on;
    if (view_) view_->showCalling(on);
}

}  // namespace vekora
