// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DisplayCheck.h"

#include <QtGlobal>
#include <xcb/xcb.h>

namespace vekora {

std::optional<QString> displayProblem() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // An unset variable is checked like xcb; any other named platform passes unchecked.
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb"))) return std::nullopt;
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) return QStringLiteral("no display: DISPLAY is not set");
    // Null arguments take the display from DISPLAY; xcb returns a connection object even on
    // failure, so it is disconnected either way.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool broken = xcb_connection_has_error(c) != 0;
    xcb_disconnect(c);
    if (broken) return QStringLiteral("no display: cannot connect to the X display \"%1\"").arg(display);
    return std::nullopt;
}

}  // namespace vekora
