// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ScreenLoop.h"

namespace vekora {

int runScreenLoop(const CommandLine& cl, QString& NextScreen, Screens& screens) {
    NextScreen = QStringLiteral("main");
    if (cl.settingsOnly) {
        // Whatever the settings screen asks for next is not looked at, and no power-off.
        NextScreen.clear();
        screens.showMenu();
        return 0;
    }
    for (;;) {
        const QString screen = NextScreen;
        if (screen == QLatin1String("main")) {
            NextScreen.clear();
            if (!screens.showMain()) return 0;
        } else if (screen == QLatin1String("menu")) {
            NextScreen.clear();
            screens.showMenu();
        } else {
            break;
        }
    }
    if (screens.shutdownOnExit()) screens.powerOff();
    return 0;
}

}  // namespace vekora
