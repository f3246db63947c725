// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Choosing by resting the pointer (dwell), for users who point with a head
// mouse or an eye tracker but cannot click. In mouse mode, a pointer that stays
// on a panel, a candidate row or a keypad key for DwellTime chooses it as a left
// click does. The first DwellLockOn of the rest shows nothing, so a pointer
// passing over the board chooses nothing; after it a progress indicator fills
// until the choice. Leaving a target and coming back within DwellResume keeps
// its progress (gaze jitter at an edge). A chosen target is not chosen again
// until the pointer has left it, and after a window opens or closes nothing is
// chosen until the pointer has moved kArmDistancePx. Resting on the text line
// pauses dwelling and resting there again resumes it.
//
// Time comes from one runtime timer, which runs only while something is due: a
// pointer resting outside every target, on a chosen target, or with dwelling off
// costs nothing.
#include "core/Cues.h"
#include "core/Runtime.h"
#include "core/Settings.h"

#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>

namespace vekora {

enum class DwellPlace { None, Panel, Picture, CandidateRow, PadKey, TextLine };

struct DwellTarget {
    DwellPlace place = DwellPlace::None;
    int index = 0;
    bool operator==(const DwellTarget&) const = default;
    bool isNone() const { return place == DwellPlace::None; }
};

// What dwelling drives.
class DwellTargets {
public:
    virtual ~DwellTargets() = default;
    // Whether a left click on the target would choose something now.
    virtual bool choosable(const DwellTarget& t) = 0;
    // Does what a left click on it does. It must not wait: it runs inside a timer's tick.
    virtual void choose(const DwellTarget& t) = 0;
    // The indicator on t, fraction 0..1 filled; one target shows it at a time.
    virtual void showProgress(const DwellTarget& t, double fraction) = 0;
    virtual void hideProgress() = 0;
    // Dwelling paused (resting) or resumed.
    virtual void restChanged(bool resting) = 0;
};

class DwellSelector {
public:
    // How far the pointer must move after a window opens or closes before anything is chosen.
    static constexpr int kArmDistancePx = 8;
    // How often the indicator grows while it fills.
    static constexpr int kProgressStepMs = 40;

    DwellSelector(Runtime& rt, const Settings& settings, Cues& cues, DwellTargets& targets);
    ~DwellSelector();
    DwellSelector(const DwellSelector&) = delete;
    DwellSelector& operator=(const DwellSelector&) = delete;

    // Mouse mode with a DwellTime.
    bool active() const;
    bool resting() const { return resting_; }
    bool timerRunning() const;

    // The pointer is over t (None: over nothing that dwells), at p on the screen.
    void pointerAt(const DwellTarget& t, QPoint p);
    // The pointer left every window of the board.
    void pointerGone();
    // A window opened, closed or moved; the pointer is at p.
    void windowChanged(QPoint p);
    // A mouse button went down: what it was on is taken by the click, not again by dwelling.
    void pressed();

private:
    struct Rest {
        DwellTarget target;
        std::int64_t accrued = 0;  // rest before `since`
        std::int64_t since = -1;   // the current stay began (-1: away)
        std::int64_t awayUntil = 0;
        bool shown = false;        // its progress has started
        std::int64_t total(std::int64_t now) const { return accrued + (since >= 0 ? now - since : 0); }
    };
    bool eligible(const DwellTarget& t);
    std::int64_t lockOnMs() const;
    std::int64_t chooseMs() const;
    void leaveCurrent(std::int64_t now);
    void enter(const DwellTarget& t, std::int64_t now);
    // Brings the indicator and the timer up to date, and chooses when due.
    void update();
    void reset();
    void choose(const DwellTarget& t);

    Runtime& rt_;
    const Settings& settings_;
    Cues& cues_;
    DwellTargets& targets_;
    std::unique_ptr<RuntimeTimer> timer_;

    DwellTarget under_;          // what the pointer is over, dwelling or not
    QPoint pos_;
    bool armed_ = true;
    QPoint anchor_;
    std::optional<DwellTarget> spent_;  // chosen or clicked, until the pointer leaves it
    std::optional<Rest> current_;       // the target under the pointer, resting
    std::optional<Rest> kept_;          // the last one left, kept for DwellResume
    std::optional<DwellTarget> shownOn_;
    bool resting_ = false;
};

}  // namespace vekora
