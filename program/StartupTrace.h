// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where start-up time goes, for benchmarks: with VEKORA_STARTUP_TRACE set in the
// environment, each mark writes "vekora-start <ms> <what>" to stderr, counted from
// the start of main(). Without it a mark costs one test of a flag.
namespace vekora {

// Fixes the zero; called first thing in main().
void startupTraceBegin();
void startupMark(const char* what);

}  // namespace vekora
