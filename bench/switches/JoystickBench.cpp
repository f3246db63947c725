// SPDX-License-Identifier: GPL-3.0-or-later
// From a joystick button to the switch flags, in process, with SDL's virtual
// joystick standing in for the device.
#include "core/VirtualRuntime.h"
#include "platform/SdlJoystickReader.h"
#include "switches/SwitchPolling.h"

#include <SDL.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <thread>

namespace {


struct VirtualStick {
    VirtualStick() {
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_InitSubSystem(SDL_INIT_JOYSTICK);
        index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 0, 4, 0);
        stick = SDL_JoystickOpen(index);
    }
    ~VirtualStick() {
        SDL_JoystickClose(stick);
        SDL_JoystickDetachVirtual(index);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    int index = -1;
    SDL_Joystick* stick = nullptr;
};

// A button goes down; the next PollSwitches raises Switch1Pressed. One iteration
// is one press and one release, each followed by a poll.
void BM_JoystickButtonToSwitch1Pressed(benchmark::State& state) {
    VirtualStick vs;
    vekora::SdlJoystickReader reader([] {});
    vekora::VirtualRuntime rt;
    vekora::Settings settings;
    settings.UseJoystickSwitch = true;
    vekora::NullCues cues;
    vekora::SwitchPolling sw(rt, settings, cues, &reader);
    for (auto _ : state) {
        SDL_JoystickSetVirtualButton(vs.stick, 0, SDL_PRESSED);
        sw.PollSwitches();
        if (!sw.Switch1Pressed) state.SkipWithError("press not seen");
        SDL_JoystickSetVirtualButton(vs.stick, 0, SDL_RELEASED);
        sw.PollSwitches();
    }
}
BENCHMARK(BM_JoystickButtonToSwitch1Pressed);

// A button goes down; the watcher thread notices and wakes the runtime. The
// virtual joystick has no device node, so this is its sampling path (every
// 2 ms); a real joystick wakes the watcher through its input node at once.
void BM_JoystickButtonToWake(benchmark::State& state) {
    VirtualStick vs;
    std::atomic<int> wakes{0};
    vekora::SdlJoystickReader reader([&wakes] { wakes.fetch_add(1); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the device is picked up
    bool down = false;
    for (auto _ : state) {
        const int before = wakes.load();
        down = !down;
        const auto t0 = std::chrono::steady_clock::now();
        SDL_JoystickSetVirtualButton(vs.stick, 0, down ? SDL_PRESSED : SDL_RELEASED);
        while (wakes.load() == before) std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}
BENCHMARK(BM_JoystickButtonToWake)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
