// The clock: SDL's millisecond count, or the clock a test set; ticks and waits on top of it.
#include "platform/libtimer.h"

#include <SDL.h>
#include <poll.h>

uint32_t TimerBase = 0;

namespace {

class TSdlClock : public TClock {
public:
    uint32_t NowMs() override { return SDL_GetTicks(); }
    void SleepMs(uint32_t ms) override { SDL_Delay(ms); }
    void WaitInputMs(int fd, uint32_t ms) override {
        pollfd input{fd, POLLIN, 0};
        poll(&input, 1, static_cast<int>(ms));
    }
};

TSdlClock SdlClock;
TClock* Clock = &SdlClock;

// The tick that millisecond count Ms falls in.
int32_t TickAt(uint32_t ms) {
    return static_cast<int32_t>(ms / 10 - TimerBase);
}

// Sleeps until GetTicks reaches Target. Each sleep lasts to the target's first millisecond; a
// sleep that ends early (a signal) is followed by another for what is left.
void SleepUntilTick(int32_t target) {
    for (;;) {
        const uint32_t now = Clock->NowMs();
        const int32_t left = target - TickAt(now);
        if (left <= 0) return;
        Clock->SleepMs(static_cast<uint32_t>(left) * 10 - now % 10);
    }
}

} // namespace

void SetClock(TClock* c) {
    Clock = c ? c : &SdlClock;
}

uint32_t ClockMs() {
    return Clock->NowMs();
}

void SleepMs(uint32_t ms) {
    Clock->SleepMs(ms);
}

void ResetTimer() {
    TimerBase = ClockMs() / 10;
}

int32_t GetTicks() {
    return TickAt(ClockMs());
}

void SetTicks(int32_t t) {
    TimerBase = ClockMs() / 10 - static_cast<uint32_t>(t);
}

void WaitTicks(int32_t n) {
    if (n <= 0) return;
    SleepUntilTick(GetTicks() + n);
}

void WaitSince(int32_t t0, int32_t n) {
    int32_t left = n - (GetTicks() - t0);
    WaitTicks(left > 0 ? left : 0);
}

void WaitNextTick() {
    SleepUntilTick(GetTicks() + 1);
}

void WaitInputUntil(int fd, int32_t due) {
    const uint32_t now = Clock->NowMs();
    const int32_t left = due - TickAt(now);
    if (left > 0) Clock->WaitInputMs(fd, static_cast<uint32_t>(left) * 10 - now % 10);
}

bool TicksElapsed(int32_t t0, int32_t n) {
    return GetTicks() - t0 > n;
}

bool TickReached(int32_t t) {
    return GetTicks() - t >= 0;
}
