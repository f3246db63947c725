// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A MIDI output that records every short message with the runtime's clock.
#include "core/Runtime.h"
#include "output/MidiOut.h"

#include <cstdint>
#include <vector>

namespace vekora::test {

class RecordingMidi : public MidiOut {
public:
    struct Message {
        std::int64_t ms;
        std::uint32_t message;
        bool whileOpen;
    };
    explicit RecordingMidi(Runtime& rt) : rt_(rt) {}

    int devices = 1;  // 0 behaves like a machine without a synthesizer
    bool isOpen = false;
    int opens = 0;
    int closes = 0;
    int prepares = 0;
    std::vector<Message> messages;

    int deviceCount() override { return devices; }
    bool open() override {
        ++opens;
        isOpen = devices > 0;
        return isOpen;
    }
    void shortMessage(std::uint32_t m) override { messages.push_back({rt_.nowMs(), m, isOpen}); }
    // Recorded at the time it is due, in the order sent.
    void shortMessageAfter(std::uint32_t m, int delayMs) override { messages.push_back({rt_.nowMs() + delayMs, m, isOpen}); }
    void prepare() override { ++prepares; }
    void close() override {
        ++closes;
        isOpen = false;
    }
    std::vector<std::uint32_t> sent() const {
        std::vector<std::uint32_t> v;
        for (const Message& m : messages) v.push_back(m.message);
        return v;
    }

private:
    Runtime& rt_;
};

}  // namespace vekora::test
