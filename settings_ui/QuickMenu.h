// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The quick menu メニューb: three settings a switch user can change without a
// carer, asked through the general chooser of the candidate window.
#include "core/Settings.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace vekora {

class QuickMenuPorts {
public:
    virtual ~QuickMenuPorts() = default;
    // 変換選択: shows the texts, scans them and returns the 0-based index chosen;
    // nothing when the wait ended without a choice (no entries, or the window closes).
    virtual std::optional<int> 変換選択(const QStringList& texts) = 0;
    // Unloads the main screen; its unload sequence writes the settings file.
    virtual void closeMainScreen() = 0;
    // Loads the main screen again (rereads the file, rebuilds the board and windows),
    // as the running input routine's next access to the board would.
    virtual void reopenMainScreen() = 0;
};

namespace quickMenuText {
extern const QStringList Topics;     // step 1
extern const QStringList Speeds;     // step 2a
extern const QStringList Modes;      // step 2b
}  // namespace quickMenuText

inline constexpr std::array<int, 7> kQuickMenuSpeeds = {500, 750, 1000, 1500, 2000, 3000, 5000};
inline constexpr std::array<int, 6> kQuickMenuModes = {
    operationMode::RemoteScan,     operationMode::XYScan,          operationMode::TwoSwitchSequential,
    operationMode::TwoSwitchManic, operationMode::TwoSwitchDirect, operationMode::MouseDirect};

// Asks the questions and stores the answer in `settings`, then closes and reopens
// the main screen so the answer is written and in force at once. An answer outside
// the list leaves the setting unchanged. A wait that ends without a choice (the
// main screen is closing, or there is no voice set to offer) changes nothing and
// leaves the main screen alone.
void メニューb(Settings& settings, const QString& koeDir, QuickMenuPorts& ports);

}  // namespace vekora
