// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a scan asks of the options and of the speech side as its highlight
// moves: extra time on the first step, spoken prompts for the lit item, holding
// a step while a prompt or the voice is still speaking, and pausing after
// passes without a press. Every scanner (board, remote, candidates) owns one.
#include "core/Runtime.h"
#include "core/Settings.h"

#include <QString>

namespace vekora {

// The speech side of auditory scanning; the program plugs in the internal voice.
class ScanPrompts {
public:
    virtual ~ScanPrompts() = default;
    // Speaks the item just lit, cutting the prompt before it.
    virtual void prompt(const QString& text) = 0;
    // How long the next step must still wait (a prompt that is still speaking,
    // or the voice while PauseWhileSpeaking); 0 to step now.
    virtual int holdMs() = 0;
};

class SilentScanPrompts final : public ScanPrompts {
public:
    void prompt(const QString&) override {}
    int holdMs() override { return 0; }
};

// Which items auditory scanning speaks.
enum class PromptLevel {
    Board = 1,    // columns, rows, halves, panels
    Windows = 2,  // remote buttons and candidates too
};

class ScanPacing {
public:
    explicit ScanPacing(const Settings& settings) : settings_(settings) {}

    void setPrompts(ScanPrompts* p) { prompts_ = p ? p : &silent_; }

    int firstStepExtra() const { return settings_.options.FirstStepExtra; }

    void lit(PromptLevel level, const QString& text) {
        if (settings_.options.AuditoryScanning >= static_cast<int>(level)) prompts_->prompt(text);
    }

    // At a scan timer's tick: true when the step must wait; the timer then
    // comes back when the wait is over (the step sets its own interval again).
    bool holdTick(RuntimeTimer& t) {
        const int ms = prompts_->holdMs();
        if (ms <= 0) return false;
        t.setInterval(ms);
        return true;
    }

    // Counts the steps of one scan; true once ScanLoopsBeforePause whole passes
    // of `items` steps went by without a press.
    void startScan() { steps_ = 0; }
    bool stepTaken(int items) {
        const int n = settings_.options.ScanLoopsBeforePause;
        return n > 0 && items > 0 && ++steps_ >= n * items;
    }

private:
    const Settings& settings_;
    SilentScanPrompts silent_;
    ScanPrompts* prompts_ = &silent_;
    int steps_ = 0;
};

}  // namespace vekora
