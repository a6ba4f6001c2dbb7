// The tests' clock: it moves only when the program sleeps or the test moves it, so every timer
// of the program sees exactly the time the test gives it, however fast or slow the machine runs.
// A fixture holds a VirtualTime member, which sets the clock for the length of the test and
// puts the real clock back after it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/libtimer.h"

namespace zefotest {

class VirtualClock : public TClock {
public:
    // Far from 0, so tick arithmetic that would go below the start shows.
    uint32_t Ms = 1000000;
    // Every sleep of the program, in milliseconds, in order.
    std::vector<uint32_t> Sleeps;

    uint32_t NowMs() override { return Ms; }
    void SleepMs(uint32_t ms) override {
        Sleeps.push_back(ms);
        Ms += ms;
    }
    // Moves the clock on by N ticks (a person's pause, or a frame's time).
    void Advance(int32_t ticks) { Ms += static_cast<uint32_t>(10 * ticks); }
};

// The virtual clock set from construction to destruction.
class VirtualTime {
public:
    VirtualTime() { SetClock(&Clock); }
    ~VirtualTime() { SetClock(nullptr); }
    VirtualTime(const VirtualTime&) = delete;
    VirtualTime& operator=(const VirtualTime&) = delete;
    VirtualClock Clock;
};

} // namespace zefotest
