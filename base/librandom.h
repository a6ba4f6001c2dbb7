// The program's random-number generator (one shared generator, seeded from the clock).
#pragma once

#include <cstdint>

void RandomizeFromClock();
void RandSeed(uint32_t seed);
// A random integer from 0 to N - 1 (0 when N is 0 or less).
int32_t Random(int32_t n);
