// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/SettingsLock.h"

#include <algorithm>

namespace vekora {

SettingsLock::SettingsLock(Runtime& rt, const Options& options, SettingsLockView& view)
    : options_(options), view_(view), rt_(rt), hold_(rt.createTimer()), progress_(rt.createTimer()) {
    hold_->setInterval(kHoldMs);
    // The hold timer fires only if nothing stopped it in time. It then ends the hold display
    // before opening.
    hold_->setOnTick([this] {
        endHold();
        view_.open();
    });
    progress_->setInterval(kProgressStepMs);
    progress_->setOnTick([this] {
        // Progress is the elapsed share of kHoldMs since the press, capped at 1.
        view_.holdProgress(std::min(1.0, static_cast<double>(rt_.nowMs() - heldSince_) / kHoldMs));
    });
}

QString SettingsLock::holdNotice() { return QStringLiteral("設定ボタンは3秒押し続けると開きます"); }
QString SettingsLock::wrongCodeText() { return QStringLiteral("番号が違います"); }

QString SettingsLock::holdProgressText(double fraction) {
    constexpr int kMarks = kHoldMs / kProgressStepMs;
    // The fraction is rounded to whole marks. With 6 marks, 0.5 gives 3 filled and 3 empty.
    const int done = std::clamp(static_cast<int>(fraction * kMarks + 0.5), 0, kMarks);
    return QStringLiteral("設定を開くまで押し続けてください　") + QString(done, u'■') + QString(kMarks - done, u'□');
}

void SettingsLock::endHold() {
    hold_->setEnabled(false);
    // The -1 is sent only while progress runs, so the view is reset once.
    if (!progress_->isEnabled()) return;
    progress_->setEnabled(false);
    view_.holdProgress(-1);
}

SettingsLock::Mode SettingsLock::mode() const {
    // Any stored value other than Hold or Code counts as Off.
    switch (options_.SettingsLock) {
    case Hold:
        return Hold;
    case Code:
        return Code;
    default:
        return Off;
    }
}

void SettingsLock::buttonPressed() {
    if (mode() != Hold) return;
    // Disabling before enabling restarts both timers from zero on each press.
    hold_->setEnabled(false);
    hold_->setEnabled(true);
    // The hold shows how far it has come, so that a carer keeps pressing.
    heldSince_ = rt_.nowMs();
    progress_->setEnabled(false);
    progress_->setEnabled(true);
    view_.holdProgress(0);
}

void SettingsLock::buttonReleased() {
    // Once the hold timer has fired it is disabled, so a release after opening shows no notice.
    if (!hold_->isEnabled()) return;
    // Let go too soon: the button stays shut and says how it opens.
    endHold();
    view_.notice(holdNotice());
}

void SettingsLock::buttonClicked() {
    switch (mode()) {
    case Off:
        view_.open();
        break;
    case Code:
        entered_.clear();
        setPad(true);
        showEntry();
        break;
    case Hold:
        break;  // the hold timer opens it
    }
}

void SettingsLock::digit(int d) {
    if (!padShown_ || d < 0 || d > 9) return;
    entered_ += QChar(u'0' + d);
    if (entered_.size() < kCodeDigits) {
        showEntry();
        return;
    }
    // The comparison is numeric, so "0042" matches a code of 42. A wrong code keeps the pad shown
    // with an empty entry.
    const bool right = entered_.toInt() == options_.SettingsLockCode;
    entered_.clear();
    if (!right) {
        view_.padText(wrongCodeText());
        return;
    }
    setPad(false);
    view_.open();
}

void SettingsLock::cancelPad() {
    entered_.clear();
    setPad(false);
}

void SettingsLock::setPad(bool shown) {
    padShown_ = shown;
    view_.showPad(shown);
}

void SettingsLock::showEntry() {
    view_.padText(QString(entered_.size(), u'●') + QString(kCodeDigits - entered_.size(), u'○'));
}

}  // namespace vekora
