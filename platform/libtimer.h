// The program's one clock and its one way to wait. Ticks are hundredths of a second since
// ResetTimer, counted from a millisecond clock, and every pause of the program goes through
// SleepMs, or WaitInputMs where a loop waits for input or its next timer (only the wait for the
// print spooler, another process, keeps to the real clock). The millisecond clock is
// replaceable: tests set a virtual clock that moves only when the program sleeps (or the test
// moves it), so every time-out is exact whatever the machine's load.
#pragma once

#include <cstdint>

// A millisecond clock and a way to sleep on it.
class TClock {
public:
    virtual ~TClock() = default;
    virtual uint32_t NowMs() = 0;
    virtual void SleepMs(uint32_t ms) = 0;
    // Sleeps up to Ms milliseconds, less when input comes on descriptor Fd first (or a signal).
    virtual void WaitInputMs(int fd, uint32_t ms) = 0;
};

// Sets the clock (not owned; it must outlive its use); nullptr = the real SDL clock.
void SetClock(TClock* c);
// Milliseconds of the current clock, and a sleep of Ms milliseconds on it.
uint32_t ClockMs();
void SleepMs(uint32_t ms);

extern uint32_t TimerBase;

void ResetTimer();
int32_t GetTicks();
void SetTicks(int32_t t);
// Waits until GetTicks has grown by N: one sleep until the target tick, and another only when
// the sleep ended early. The time-out is the same as reading the clock without pause.
void WaitTicks(int32_t n);
void WaitSince(int32_t t0, int32_t n);
// The idle turn of a loop that polls input: sleeps until the tick clock moves on. Every
// time-out and repeat is counted in ticks, so a loop that wakes once per tick misses none.
void WaitNextTick();
// The idle wait of a loop that reads input from descriptor Fd: one sleep until tick Due begins,
// which ends early when input comes; the loop then looks at what woke it.
void WaitInputUntil(int fd, int32_t due);
// True when more than N ticks have passed since T0 (strictly greater).
bool TicksElapsed(int32_t t0, int32_t n);
// True once tick T has begun.
bool TickReached(int32_t t);
// The earlier and the later of two ticks.
inline int32_t EarlierTick(int32_t a, int32_t b) {
    return a - b < 0 ? a : b;
}
inline int32_t LaterTick(int32_t a, int32_t b) {
    return a - b > 0 ? a : b;
}
