// The speaker helpers of the feedback beep: the tone is silent, only the pause remains.
#pragma once

#include <cstdint>

inline void ToneOn(uint16_t /*hz*/) {}
inline void ToneOff() {}
void DelayMs(uint16_t ms);
