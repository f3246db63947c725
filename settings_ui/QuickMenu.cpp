// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings_ui/QuickMenu.h"

#include "settings_ui/VoiceSets.h"

namespace vekora {

namespace quickMenuText {
// The row chosen in Speeds or Modes indexes kQuickMenuSpeeds or kQuickMenuModes directly, so each
// list must keep the same order as its table.
const QStringList Topics = {QStringLiteral("移動速度"), QStringLiteral("操作方式"), QStringLiteral("音声タイプ")};
const QStringList Speeds = {QStringLiteral("0.5秒"), QStringLiteral(".75秒"), QStringLiteral("１秒"),
                            QStringLiteral("1.5秒"), QStringLiteral("２秒"), QStringLiteral("３秒"),
                            QStringLiteral("５秒")};
const QStringList Modes = {QStringLiteral("１ボタンＡ"), QStringLiteral("１ボタンＢ"), QStringLiteral("２ボタンＡ"),
                           QStringLiteral("２ボタンＢ"), QStringLiteral("２ボタンＣ"), QStringLiteral("マウス")};
}  // namespace quickMenuText

void メニューb(Settings& settings, const QString& koeDir, QuickMenuPorts& ports) {
    // When nothing is chosen, the function returns at once and the main screen is neither closed
    // nor reopened.
    const std::optional<int> topic = ports.変換選択(quickMenuText::Topics);
    if (!topic) return;

    std::optional<int> answer;
    switch (*topic) {
    case 0:
        answer = ports.変換選択(quickMenuText::Speeds);
        if (!answer) return;
        // An out-of-range answer leaves the setting as it was, but the function still goes on to
        // close and reopen the main screen.
        if (*answer >= 0 && *answer < static_cast<int>(kQuickMenuSpeeds.size()))
            settings.ScanInterval = kQuickMenuSpeeds[static_cast<size_t>(*answer)];
        break;
    case 1:
        answer = ports.変換選択(quickMenuText::Modes);
        if (!answer) return;
        if (*answer >= 0 && *answer < static_cast<int>(kQuickMenuModes.size()))
            settings.OperationMode = kQuickMenuModes[static_cast<size_t>(*answer)];
        break;
    case 2: {
        const VoiceSetTable sets = ScanVoiceSets(koeDir);
        QStringList names;
        // The voice sets are numbered from 1 while the chooser's answer starts at 0, so answer 0
        // selects set 1 through *answer + 1.
        for (int k = 1; k <= sets.VoiceSetCount; ++k) names << sets.name(k);
        // With no set the chooser returns without a choice; an empty folder name
        // would silence the internal voice, so nothing is stored then.
        answer = ports.変換選択(names);
        if (!answer) return;
        if (*answer >= 0 && *answer < sets.VoiceSetCount) {
            settings.VoiceSet = sets.folder(*answer + 1);
            settings.VoiceInterval = sets.interval(*answer + 1);
        }
        break;
    }
    default:
        break;
    }

    // Reached after every completed choice, including an out-of-range one or the default case.
    // Never reached after a cancel.
    ports.closeMainScreen();
    ports.reopenMainScreen();
}

}  // namespace vekora
