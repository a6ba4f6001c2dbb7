// The tests' clock: it moves only when the program sleeps or the test moves it, so every timer
// of the program sees exactly the time the test gives it, however fast or slow the machine runs.
// A fixture holds a VirtualTime member, which sets the clock for the length of the test and
// puts the real clock back after it. A loop that waits for input on the window's connection
// (StandInConnection) sleeps until the input that the test schedules with InputAt comes.
#pragma once

#include <cstdint>
#include <functional>
#include <unistd.h>
#include <vector>

#include "platform/libsdl.h"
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
    // A wait for input sleeps to its end, unless input comes first (InputAt): it then ends at
    // that moment, or at once when the moment has passed.
    void WaitInputMs(int, uint32_t ms) override {
        if (Arrive && static_cast<int32_t>(ArriveMs - Ms) <= static_cast<int32_t>(ms)) {
            const uint32_t slept = static_cast<int32_t>(ArriveMs - Ms) > 0 ? ArriveMs - Ms : 0;
            Sleeps.push_back(slept);
            Ms += slept;
            const std::function<void()> arrive = std::move(Arrive);
            Arrive = nullptr;
            arrive();
            return;
        }
        Sleeps.push_back(ms);
        Ms += ms;
    }
    // Input that comes at millisecond At of this clock while the program waits for it: Arrive
    // pushes it (SDL events), and the wait ends there.
    void InputAt(uint32_t at, std::function<void()> arrive) {
        ArriveMs = at;
        Arrive = std::move(arrive);
    }
    // Moves the clock on by N ticks (a person's pause, or a frame's time).
    void Advance(int32_t ticks) { Ms += static_cast<uint32_t>(10 * ticks); }

private:
    uint32_t ArriveMs = 0;
    std::function<void()> Arrive;
};

// The window's input descriptor for the length of a test, as under X (SDL's dummy driver has
// none): a pipe that brings nothing, so the modal loops wait on it as on the X connection, and
// the virtual clock's InputAt brings the input.
class StandInConnection {
public:
    StandInConnection() {
        if (pipe(Fds) == 0) InputDescriptor = Fds[0];
    }
    ~StandInConnection() {
        InputDescriptor = -1;
        close(Fds[0]);
        close(Fds[1]);
    }
    StandInConnection(const StandInConnection&) = delete;
    StandInConnection& operator=(const StandInConnection&) = delete;

private:
    int Fds[2] = {-1, -1};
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
