// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/SpeechProgram.h"
#include "core/Log.h"

namespace vekora {

SpeechProgramKeeper::SpeechProgramKeeper(Runtime& rt, SpeechProgramPort& program,
                                         std::function<void(bool)> showUnavailable)
    : rt_(rt), program_(program), showUnavailable_(std::move(showUnavailable)) {}

// Clearing restartedAt_ means the first unasked end after this start is restarted, whatever
// happened before.
void SpeechProgramKeeper::start() {
    restartedAt_.reset();
    if (unavailable_) {
        unavailable_ = false;
        if (showUnavailable_) showUnavailable_(false);
    }
    running_ = program_.start([this] { ended(); });
    if (!running_) giveUp("it could not be started");
}

// running_ goes false before any onEnded callback can arrive, so ended() ignores an end that was
// asked for.
void SpeechProgramKeeper::end() {
    if (running_) program_.end();
    running_ = false;
}

void SpeechProgramKeeper::ended() {
    if (!running_) return;
    running_ = false;
    // Only one restart is allowed per window. A restart at 10000 ms followed by an end at 50000 ms
    // is 40000 ms apart, below 60000, so the keeper gives up.
    if (restartedAt_ && rt_.nowMs() - *restartedAt_ < kRestartWindowMs) {
        giveUp("it ended again within a minute of its restart");
        return;
    }
    qCWarning(lcSession, "rudora ended; starting it again");
    restartedAt_ = rt_.nowMs();
    // The requests written meanwhile wait on the clipboard; the new one reads them.
    running_ = program_.start([this] { ended(); });
    if (!running_) giveUp("it could not be started again");
}

// running_ stays false here, and only a later start() clears unavailable_.
void SpeechProgramKeeper::giveUp(const char* why) {
    qCWarning(lcSession, "rudora is not running (%s): the voice is unavailable until the board is opened again", why);
    unavailable_ = true;
    if (showUnavailable_) showUnavailable_(true);
}

}  // namespace vekora
