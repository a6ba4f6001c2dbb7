// The centisecond clock: ticks since ResetTimer, waits and time-outs.
#include "platform/libtimer.h"

#include <SDL.h>

uint32_t TimerBase = 0;

void ResetTimer() { TimerBase = SDL_GetTicks() / 10; }

int32_t GetTicks() { return static_cast<int32_t>(SDL_GetTicks() / 10 - TimerBase); }

void SetTicks(int32_t t) { TimerBase = SDL_GetTicks() / 10 - static_cast<uint32_t>(t); }

void WaitTicks(int32_t n) {
    if (n <= 0) return;
    int32_t start = GetTicks();
    while (GetTicks() - start < n) SDL_Delay(1);
}

void WaitSince(int32_t t0, int32_t n) {
    int32_t left = n - (GetTicks() - t0);
    WaitTicks(left > 0 ? left : 0);
}

bool TicksElapsed(int32_t t0, int32_t n) { return GetTicks() - t0 > n; }
