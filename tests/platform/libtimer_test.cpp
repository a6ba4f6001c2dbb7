// The one clock: ticks, time-outs and waits, on virtual time and on SDL's real clock.
#include <SDL.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "platform/libtimer.h"
#include "support/virtual_clock.h"

TEST(Clock, TicksAndTimeOuts) {
    zefotest::VirtualTime time;
    ResetTimer();
    EXPECT_EQ(GetTicks(), 0);
    time.Clock.Ms += 9;
    EXPECT_EQ(GetTicks(), 0); // a tick is ten whole milliseconds
    time.Clock.Ms += 1;
    EXPECT_EQ(GetTicks(), 1);
    SetTicks(1000);
    EXPECT_EQ(GetTicks(), 1000);
    SetTicks(100);
    EXPECT_FALSE(TicksElapsed(75, 25)); // 25 ticks after 75 is not yet past the limit
    SetTicks(101);
    EXPECT_TRUE(TicksElapsed(75, 25));
    // WaitSince with the time already spent returns at once, without sleeping.
    SetTicks(207);
    WaitSince(200, 5);
    EXPECT_TRUE(time.Clock.Sleeps.empty());
}

TEST(Clock, AWaitSleepsOnceToItsTickAndAgainOnlyWhenWokenEarly) {
    // A clock whose next sleep ends after at most WakeAfter milliseconds (a signal).
    class EarlyClock : public zefotest::VirtualClock {
    public:
        uint32_t WakeAfter = 0;
        void SleepMs(uint32_t ms) override {
            if (WakeAfter != 0 && WakeAfter < ms) {
                ms = WakeAfter;
                WakeAfter = 0;
            }
            VirtualClock::SleepMs(ms);
        }
    } clock;
    SetClock(&clock);
    ResetTimer();
    clock.Ms += 3; // inside tick 0
    WaitTicks(3);  // to the first millisecond of tick 3
    EXPECT_EQ(GetTicks(), 3);
    EXPECT_EQ(clock.Sleeps, std::vector<uint32_t>{27});
    // The game's frame: 5 ticks since the frame began, one sleep for what is left.
    clock.Sleeps.clear();
    const int32_t frameStart = GetTicks();
    clock.Ms += 12;
    WaitSince(frameStart, 5);
    EXPECT_EQ(GetTicks(), frameStart + 5);
    EXPECT_EQ(clock.Sleeps, std::vector<uint32_t>{38});
    // Woken early, the wait sleeps again for exactly what is left.
    clock.Sleeps.clear();
    clock.WakeAfter = 7;
    WaitTicks(2);
    EXPECT_EQ(clock.Sleeps, (std::vector<uint32_t>{7, 13}));
    EXPECT_EQ(GetTicks(), frameStart + 7);
    // The idle turn of a loop: to the next tick.
    clock.Sleeps.clear();
    clock.Ms += 4;
    WaitNextTick();
    EXPECT_EQ(clock.Sleeps, std::vector<uint32_t>{6});
    EXPECT_EQ(GetTicks(), frameStart + 8);
    SetClock(nullptr);
}

TEST(Clock, TheRealClockSleepsTheWholeWait) {
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
    ResetTimer();
    const int32_t start = GetTicks();
    WaitTicks(3);
    EXPECT_GE(GetTicks() - start, 3);
    SDL_Quit();
}
