// The speaker helpers of the feedback beep: the tone is silent, only the pause remains.
#include "platform/libsound.h"

#include "platform/libtimer.h"

void DelayMs(uint16_t ms) { SleepMs(ms); }
