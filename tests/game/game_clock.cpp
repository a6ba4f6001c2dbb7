// The game tests' clock: SDL_GetTicks and SDL_Delay of this test program use the virtual clock
// while it is on (a delay moves the clock on instead of sleeping), and SDL's own otherwise.
#include "support/game_clock.h"

#include <dlfcn.h>

namespace zefotest {
bool VirtualClockOn = false;
Uint32 VirtualMs = 0;
} // namespace zefotest

extern "C" Uint32 SDL_GetTicks(void) {
    if (zefotest::VirtualClockOn) return zefotest::VirtualMs;
    using Fn = Uint32 (*)(void);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_GetTicks"));
    return real ? real() : 0;
}

extern "C" void SDL_Delay(Uint32 ms) {
    if (zefotest::VirtualClockOn) {
        zefotest::VirtualMs += ms;
        return;
    }
    using Fn = void (*)(Uint32);
    static const Fn real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "SDL_Delay"));
    if (real) real(ms);
}
