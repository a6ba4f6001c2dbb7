// A clock for the game tests that moves only when the test moves it, or when the program waits.
// While it is on, SDL's millisecond clock (and so the program's tick clock) reads VirtualMs and
// SDL_Delay moves VirtualMs on instead of sleeping, so a game's timers see exactly the time the
// test gives them, however fast or slow the machine runs the frames. While it is off, the real
// clock runs. The definition lives in the game test program.
#pragma once

#include <SDL.h>

namespace zefotest {
extern bool VirtualClockOn;
extern Uint32 VirtualMs;
} // namespace zefotest
