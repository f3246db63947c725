// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start at login held in memory, with the changes asked for.
#include "core/Ports.h"

#include <vector>

namespace vekora::test {

class FakeLoginStart final : public LoginStart {
public:
    bool on = false;
    QString failure;  // returned by setEnabled when not empty
    std::vector<bool> changes;

    bool enabled() override { return on; }
    QString setEnabled(bool value) override {
        changes.push_back(value);
        if (failure.isEmpty()) on = value;
        return failure;
    }
};

}  // namespace vekora::test
