// The program's random-number generator: one shared generator, seeded from the clock.
#include "base/librandom.h"

#include <chrono>
#include <random>

namespace {
std::mt19937& Generator() {
    static std::mt19937 gen(1);
    return gen;
}
} // namespace

void RandomizeFromClock() {
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    Generator().seed(static_cast<uint32_t>(now));
}

void RandSeed(uint32_t seed) { Generator().seed(seed); }

int32_t Random(int32_t n) {
    if (n <= 0) return 0;
    std::uniform_int_distribution<int32_t> dist(0, n - 1);
    return dist(Generator());
}
