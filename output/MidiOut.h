// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One MIDI output for the feedback cues. Messages are packed short messages:
// status byte | first data byte << 8 | second data byte << 16.
#include <cstdint>

namespace vekora {

class MidiOut {
public:
    virtual ~MidiOut() = default;
    // Number of output devices: 1 when a synthesizer with its sound bank is there
    // (loaded or not yet), 0 when none can play.
    virtual int deviceCount() = 0;
    // Opens the output; false when it cannot be opened.
    virtual bool open() = 0;
    // Sends one short message; ignored while the output is closed.
    virtual void shortMessage(std::uint32_t message) = 0;
    // Sends one short message delayMs from now, without waiting for it; ignored
    // while the output is closed, and dropped when it closes before then.
    virtual void shortMessageAfter(std::uint32_t message, int delayMs) = 0;
    // Gets ready to play soon (a synthesizer loads its sound bank), without waiting.
    virtual void prepare() = 0;
    virtual void close() = 0;
};

// An output that has no device: every message goes nowhere.
class NullMidiOut final : public MidiOut {
public:
    int deviceCount() override { return 0; }
    bool open() override { return false; }
    void shortMessage(std::uint32_t) override {}
    void shortMessageAfter(std::uint32_t, int) override {}
    void prepare() override {}
    void close() override {}
};

}  // namespace vekora
