// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/Dwell.h"

#include "core/Modes.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace vekora {

// Turns pointer rests into choices, using two Rest records. current_ is the target under the
// pointer and kept_ is the one just left. pointerAt moves progress between them through
// leaveCurrent and enter, then calls update. update runs again on every tick of the single timer:
// it chooses when a rest is due, draws the indicator and sets the timer for the next due moment.
// choose and pressed record the taken target in spent_, and windowChanged disarms until the
// pointer moves away from the anchor.
DwellSelector::DwellSelector(Runtime& rt, const Settings& settings, Cues& cues, DwellTargets& targets)
    : rt_(rt), settings_(settings), cues_(cues), targets_(targets), timer_(rt.createTimer()) {
    timer_->setEnabled(false);
    timer_->setOnTick([this] { update(); });
}

DwellSelector::~DwellSelector() = default;

bool DwellSelector::active() const {
    return settings_.OperationMode == operationMode::MouseDirect && settings_.options.DwellTime > 0;
}

// An enabled timer with a zero interval does not count as running.
bool DwellSelector::timerRunning() const { return timer_->isEnabled() && timer_->interval() > 0; }

// A negative lock-on setting counts as zero.
std::int64_t DwellSelector::lockOnMs() const { return std::max(0, settings_.options.DwellLockOn); }

// Nothing is chosen before lock-on has passed, however short the dwell time.
std::int64_t DwellSelector::chooseMs() const { return std::max<std::int64_t>(settings_.options.DwellTime, lockOnMs()); }

bool DwellSelector::eligible(const DwellTarget& t) {
    // Refused: no target, not armed yet, the target just chosen or clicked, or anything but the
    // text line while resting.
    if (t.isNone() || !armed_ || (spent_ && *spent_ == t)) return false;
    if (resting_ && t.place != DwellPlace::TextLine) return false;
    return targets_.choosable(t);
}

void DwellSelector::pointerAt(const DwellTarget& t, QPoint p) {
    pos_ = p;
    if (!active()) {
        reset();
        under_ = t;
        return;
    }
    // spent_ is cleared only when the pointer is on a different target from both the previous one
    // and the spent one.
    if (!(t == under_) && spent_ && !(*spent_ == t)) spent_.reset();  // it has been left
    bool justArmed = false;
    if (!armed_) {
        const QPoint d = p - anchor_;
        // The larger of the two axis distances is used: a move of (5, -7) gives 7 and stays
        // unarmed, while (8, 0) arms.
        if (std::max(std::abs(d.x()), std::abs(d.y())) < kArmDistancePx) {
            under_ = t;
            return;
        }
        armed_ = true;
        justArmed = true;
    }
    // Arming on this call forces a fresh enter even on the same target.
    if (t == under_ && !justArmed && (current_ || !eligible(t))) return;  // moved within it
    const std::int64_t now = rt_.nowMs();
    under_ = t;
    // Staying on the same target keeps its Rest untouched; otherwise the old rest is set aside
    // first.
    if (!(current_ && current_->target == t)) {
        leaveCurrent(now);
        enter(t, now);
    }
    update();
}

void DwellSelector::pointerGone() { pointerAt({}, pos_); }

void DwellSelector::leaveCurrent(std::int64_t now) {
    if (!current_) return;
    Rest r = *current_;
    current_.reset();
    // The total is frozen into accrued, and since = -1 marks it as away.
    r.accrued = r.total(now);
    r.since = -1;
    r.awayUntil = now + std::max(0, settings_.options.DwellResume);
    // A rest with no time on it is not worth keeping.
    if (r.accrued <= 0) return;
    // Of two targets left in turn, the one rested on longer is the one aimed at.
    if (!kept_ || now >= kept_->awayUntil || kept_->accrued <= r.accrued) kept_ = r;
}

void DwellSelector::enter(const DwellTarget& t, std::int64_t now) {
    if (!eligible(t)) return;
    // Coming back before awayUntil resumes the kept progress from now.
    if (kept_ && kept_->target == t && now < kept_->awayUntil) {
        current_ = *kept_;
        current_->since = now;
        kept_.reset();
        return;
    }
    current_ = Rest{t, 0, now, 0, false};
}

void DwellSelector::update() {
    if (!active()) {
        reset();
        return;
    }
    const std::int64_t now = rt_.nowMs();
    if (kept_ && now >= kept_->awayUntil) kept_.reset();
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    if (current_) {
        const std::int64_t total = current_->total(now);
        // Example with DwellTime 1000 and lock-on 300: the target is chosen at a total of 1000 ms.
        // From 300 ms on, it ticks every 40 ms or at the exact choice moment, whichever comes
        // first.
        if (total >= chooseMs()) {
            choose(current_->target);
            return;
        }
        if (total >= lockOnMs()) {
            if (!current_->shown) {
                current_->shown = true;
                if (settings_.options.DwellCue) cues_.StepCue(QString());
            }
            // The pointer has settled here: what it left is given up.
            kept_.reset();
            next = std::min(now + kProgressStepMs, current_->since + chooseMs() - current_->accrued);
        } else {
            // Before lock-on, one tick is due exactly when lock-on is reached.
            next = current_->since + lockOnMs() - current_->accrued;
        }
    }
    // The indicator: on the target under the pointer, else frozen on the one just left.
    const Rest* shown = current_ && current_->shown ? &*current_ : kept_ && kept_->shown ? &*kept_ : nullptr;
    if (shown) {
        const double span = static_cast<double>(chooseMs() - lockOnMs());
        // With lock-on 300, choice at 1000 and a total of 650, the fraction is 350/700 = 0.5. When
        // the choice time is not after lock-on, the span is 0 and the indicator shows full.
        const double f = span > 0 ? static_cast<double>(shown->total(now) - lockOnMs()) / span : 1.0;
        targets_.showProgress(shown->target, std::clamp(f, 0.0, 1.0));
        shownOn_ = shown->target;
    } else if (shownOn_) {
        shownOn_.reset();
        targets_.hideProgress();
    }
    // A kept target needs the timer only to take its indicator away.
    if (kept_ && kept_->shown) next = std::min(next, kept_->awayUntil);
    if (next == std::numeric_limits<std::int64_t>::max()) {
        timer_->setEnabled(false);
        return;
    }
    // The interval is at least 1 ms, even when the due moment has already passed.
    timer_->setInterval(static_cast<int>(std::max<std::int64_t>(1, next - now)));
    timer_->setEnabled(true);
}

void DwellSelector::reset() {
    current_.reset();
    kept_.reset();
    timer_->setEnabled(false);
    if (shownOn_) {
        shownOn_.reset();
        targets_.hideProgress();
    }
    // The rest pause survives a reset while dwelling stays active, and ends only when dwelling
    // turns off.
    if (resting_ && !active()) {
        resting_ = false;
        targets_.restChanged(false);
    }
}

void DwellSelector::choose(const DwellTarget& t) {
    // All settled before the choice runs: it may open or close a window at once.
    spent_ = t;
    reset();
    if (t.place == DwellPlace::TextLine) {
        // Each choice of the text line flips between pausing and resuming.
        resting_ = !resting_;
        cues_.SelectCue(QString());
        targets_.restChanged(resting_);
        return;
    }
    // choosable is asked again, because the state may have changed since the target was entered.
    if (targets_.choosable(t)) targets_.choose(t);
}

void DwellSelector::windowChanged(QPoint p) {
    // The pointer must now move kArmDistancePx from this anchor before anything dwells.
    armed_ = false;
    pos_ = p;
    anchor_ = p;
    reset();
}

void DwellSelector::pressed() {
    // The clicked target counts as spent, so dwelling does not take it again.
    if (!under_.isNone()) spent_ = under_;
    reset();
}

}  // namespace vekora
