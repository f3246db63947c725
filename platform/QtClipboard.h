#pragma once
// The system clipboard's plain text through QClipboard. Needs a QGuiApplication.
#include "core/Ports.h"

namespace vekora {

class QtClipboard final : public ClipboardPort {
public:
    QString text() override;
    // On X11 the text then lives in this process until another program takes the
    // clipboard; at exit Qt hands it to a running clipboard manager.
    bool setText(const QString& text) override;
};

}  // namespace vekora
