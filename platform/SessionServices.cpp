// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SessionServices.h"
#include "core/Log.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <cstdio>

namespace vekora {

// Releases any inhibition still held, so dropping the object never leaves the screen saver
// blocked.
ScreenSaverInhibitor::~ScreenSaverInhibitor() { uninhibit(); }

void ScreenSaverInhibitor::inhibit(const QString& reason) {
    // A cookie of zero means nothing is held; a second inhibit while one is held does nothing.
    if (cookie_) return;
    QDBusInterface ss(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                      QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    if (!ss.isValid()) return;
    QDBusReply<uint> reply = ss.call(QStringLiteral("Inhibit"), QStringLiteral("vekora"), reason);
    // On a failed call cookie_ stays zero, so a later inhibit tries again.
    if (reply.isValid()) cookie_ = reply.value();
}

void ScreenSaverInhibitor::uninhibit() {
    if (!cookie_) return;
    QDBusInterface ss(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
                      QStringLiteral("org.freedesktop.ScreenSaver"), QDBusConnection::sessionBus());
    // cookie_ is cleared even when the service is gone or the call fails, so each cookie is
    // released at most once.
    if (ss.isValid()) ss.call(QStringLiteral("UnInhibit"), cookie_);
    cookie_ = 0;
}

void LogindPowerControl::requestPowerOff() {
    QDBusInterface login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    if (!login.isValid()) {
        qCWarning(lcSession, "power-off not available: %s", qPrintable(login.lastError().message()));
        return;
    }
    // NoBlock returns without waiting for a reply; false asks logind not to prompt for
    // authorization.
    login.call(QDBus::NoBlock, QStringLiteral("PowerOff"), false);
}

}  // namespace vekora
