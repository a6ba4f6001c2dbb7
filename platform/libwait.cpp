// The idle wait of the SDL layer: on the X server's connection, until input or the next timer.
#include <SDL_syswm.h>

#include "platform/libsdl.h"
#include "platform/libtimer.h"

int InputDescriptor = -1;

namespace {

// A loop with nothing due still goes back to SDL's event pump after this many ticks.
constexpr int32_t IdleWaitLimit = 100;

} // namespace

void FindInputDescriptor() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    InputDescriptor = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11)
        InputDescriptor = ConnectionNumber(info.info.x11.display);
#endif
}

void WaitForInput(std::optional<int32_t> due) {
    if (InputDescriptor < 0) {
        WaitNextTick();
        return;
    }
    if (InputWaiting()) return;
    // Events that Xlib has already read off the connection (while presenting, say) no longer
    // show on the descriptor: SDL takes them into its queue here, and then there is no sleep.
    SDL_PumpEvents();
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) return;
    int32_t until = GetTicks() + IdleWaitLimit;
    if (due) until = EarlierTick(until, *due);
    if (RepeatKey != 0) until = EarlierTick(until, KeyRepeatDue());
    WaitInputUntil(InputDescriptor, until);
}
