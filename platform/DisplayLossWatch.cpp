// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DisplayLossWatch.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>
#include <xcb/xcb.h>

namespace vekora {
namespace {

// Shared with the message handler, a plain function that gets no context of its own.
xcb_connection_t* gConnection = nullptr;
std::function<void()>* gOnLost = nullptr;
QtMessageHandler gPrevious = nullptr;
bool gFired = false;

// Every message passes here; the connection's error state, not the message's
// wording, tells that the display is gone.
void handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // The previous handler runs first, so every message is still reported as before.
    if (gPrevious) gPrevious(type, context, message);
    if (gFired || !gOnLost || !gConnection || !xcb_connection_has_error(gConnection)) return;
    const QCoreApplication* app = QCoreApplication::instance();
    // Only the user-interface thread runs onLost, and gFired lets it run once.
    if (!app || QThread::currentThread() != app->thread()) return;
    gFired = true;
    (*gOnLost)();
}

}  // namespace

DisplayLossWatch::DisplayLossWatch(std::function<void()> onLost) {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Without X11 gOnLost stays null, so the destructor does nothing.
    if (!x11) return;
    gConnection = x11->connection();
    gOnLost = new std::function<void()>(std::move(onLost));
    gFired = false;
    gPrevious = qInstallMessageHandler(handler);
}

DisplayLossWatch::~DisplayLossWatch() {
    if (!gOnLost) return;
    // The earlier handler goes back in before the callback is freed, so the handler cannot reach a
    // deleted callback.
    qInstallMessageHandler(gPrevious);
    delete gOnLost;
    gOnLost = nullptr;
    gConnection = nullptr;
    gPrevious = nullptr;
}

}  // namespace vekora
