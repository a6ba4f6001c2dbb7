#include "platform/libsound.h"

#include <SDL.h>

void DelayMs(uint16_t ms) { SDL_Delay(ms); }
