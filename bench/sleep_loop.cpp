// The bare baseline: a process that only wakes up once per period (default 50 ms, one game
// frame) and sleeps again, for as long as it runs. Its processor share and context switches
// show what waking up alone costs on this machine at the moment of the measurement.
#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    const long periodNs = (argc > 1 ? std::atol(argv[1]) : 50) * 1000000L;
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (;;) {
        next.tv_nsec += periodNs;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
}
