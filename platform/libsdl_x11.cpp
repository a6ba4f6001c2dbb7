// The SDL layer's request to the X server about held keys, where SDL's video driver is X11.
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XKBlib.h>
#endif

#include "platform/libsdl.h"

void TurnOffFakeKeyReleases() {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return;
    // The setting belongs to the connection on which SDL reads its events.
    Bool supported = False;
    info.info.x11.lock_func();
    XkbSetDetectableAutoRepeat(info.info.x11.display, True, &supported);
    info.info.x11.unlock_func();
#endif
}
