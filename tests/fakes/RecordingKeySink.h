// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Records key events as "+<keycode>" (down) and "-<keycode>" (up).
#include "output/KeyboardKeys.h"

#include <QStringList>
#include <functional>

namespace vekora::test {

class RecordingKeySink : public KeySink {
public:
    QStringList events;
    std::function<void(int keycode, bool down)> onKey;  // lets a fake input method react
    void sendKey(int keycode, bool down) override {
        events << QStringLiteral("%1%2").arg(down ? '+' : '-').arg(keycode);
        if (onKey) onKey(keycode, down);
    }
};

}  // namespace vekora::test
