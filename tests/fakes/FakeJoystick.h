// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A joystick whose buttons and read errors the test sets.
#include "switches/SwitchPolling.h"

#include <cstdint>

namespace vekora::test {

class FakeJoystick : public JoystickReader {
public:
    std::uint32_t bits = 0;  // bit 0 = button 1
    int error = 0;           // non-zero: every read fails with it
    int reads = 0;
    int readButtons(std::uint32_t& out) override {
        ++reads;
        out = error ? 0 : bits;
        return error;
    }
};

}  // namespace vekora::test
