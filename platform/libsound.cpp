#include "platform/libsound.h"

#include "platform/libtimer.h"

void DelayMs(uint16_t ms) { SleepMs(ms); }
