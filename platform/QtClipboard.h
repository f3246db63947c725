// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system clipboard's plain text through QClipboard. Needs a QGuiApplication.
// On X11, text another program owns is asked for on a connection of our own
// with a deadline: an owner that never answers holds the caller for at most
// kReadTimeoutMs, and such a read gives "" (as a failed read does).
#include "core/Ports.h"

#include <memory>

namespace vekora {

class QtClipboard final : public ClipboardPort {
public:
    static constexpr int kReadTimeoutMs = 500;

    QtClipboard();
    ~QtClipboard() override;
    QString text() override;
    // On X11 the text then lives in this process until another program takes the
    // clipboard; at exit Qt hands it to a running clipboard manager.
    bool setText(const QString& text) override;

    class X11Reader;

private:
    std::unique_ptr<X11Reader> x11_;
};

}  // namespace vekora
