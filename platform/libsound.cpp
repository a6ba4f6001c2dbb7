// The speaker helpers of the feedback beep: the tone is silent, only the pause remains.
#include "platform/libsound.h"

#include <SDL.h>

void DelayMs(uint16_t ms) { SDL_Delay(ms); }
