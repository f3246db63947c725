// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vekora {

namespace {
// False until startupTraceBegin(), so marks made before it print nothing.
bool tracing = false;
std::chrono::steady_clock::time_point zero;
}  // namespace

void startupTraceBegin() {
    zero = std::chrono::steady_clock::now();
    // Only presence counts: the variable set even to an empty value turns tracing on.
    tracing = std::getenv("VEKORA_STARTUP_TRACE") != nullptr;
}

void startupMark(const char* what) {
    if (!tracing) return;
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - zero).count();
    // Microseconds print as milliseconds with one decimal: 12345 µs gives "12.3".
    std::fprintf(stderr, "vekora-start %.1f %s\n", double(us) / 1000.0, what);
}

}  // namespace vekora
