// The centisecond clock: ticks are hundredths of a second since ResetTimer.
#pragma once

#include <cstdint>

extern uint32_t TimerBase;

void ResetTimer();
int32_t GetTicks();
void SetTicks(int32_t t);
// Waits until GetTicks has grown by N. The wait yields the processor (1 ms sleeps between
// reads of the clock) instead of spinning, with the same time-out.
void WaitTicks(int32_t n);
void WaitSince(int32_t t0, int32_t n);
// True when more than N ticks have passed since T0 (strictly greater).
bool TicksElapsed(int32_t t0, int32_t n);
