// The character an X server supplies with a key that has no printable one: tests push it in the
// key event's unicode field, as the real window does (SDL leaves it 0 for pushed events).
#pragma once

#include <SDL.h>
#include <cstdint>

inline uint16_t XCharOf(SDLKey sym) {
    switch (sym) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_DELETE: return 127;
    default: return 0;
    }
}
