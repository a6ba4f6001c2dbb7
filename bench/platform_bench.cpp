// Costs of presenting the picture in each display mode, in a real window: run it under X (such
// as the Xvfb that compare.sh starts); without DISPLAY it falls back to SDL's dummy video
// driver, where presenting copies nothing to a display and the figures say so. Every iteration
// changes what it presents, as drawing does, so nothing is skipped as unchanged.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <memory>

#include "bench/plain_reporter.h"
#include "platform/libgraph.h"
#include "platform/libsdl.h"
#include "platform/libtimer.h"
#include "support/app_fixture.h"

namespace {

enum Mode { Native, Doubled, FullScreen, Stretched };
const char* ModeNames[] = {"native 320x200", "doubled 640x400", "full screen 640x480",
                           "stretched 640x480"};

struct OpenScreen {
    TempFolder Tmp;
    std::unique_ptr<TGraphScreen> S;
    explicit OpenScreen(int mode) {
        TempFolder::Write("rom8.fon", TinyFixedFont());
        SDL_Init(SDL_INIT_VIDEO);
        Native320 = mode == Native;
        Stretch = mode == Stretched;
        VideoFlags = mode == FullScreen ? SDL_FULLSCREEN : 0;
        S.reset(TGraphScreen320::InitCleared());
        Screen = S.get();
        S->SetDefaultPalette();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) *S->PixelAddress(x, y) = static_cast<uint8_t>(x ^ y);
        S->Update();
    }
    ~OpenScreen() {
        S.reset();
        Screen = nullptr;
        SDL_Quit();
    }
    // Changes every pixel of the box, so that all of it must be sent again.
    void Change(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) ++*S->PixelAddress(x, y);
        S->AddDirtyRect(x1, y1, x2, y2);
    }
};

std::string Label(int mode) {
    return std::string(ModeNames[mode]) + (std::getenv("DISPLAY") ? ", real window" : ", dummy");
}

void BM_PresentWholePicture(benchmark::State& state) {
    OpenScreen screen(static_cast<int>(state.range(0)));
    state.SetLabel(Label(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        screen.Change(0, 0, 319, 199);
        screen.S->Update();
    }
}
BENCHMARK(BM_PresentWholePicture)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(MinMedianMax);

void BM_PresentSmallRectangle(benchmark::State& state) {
    OpenScreen screen(static_cast<int>(state.range(0)));
    state.SetLabel(Label(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        screen.Change(100, 80, 131, 111);
        screen.S->Update();
    }
}
BENCHMARK(BM_PresentSmallRectangle)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(MinMedianMax);

// A balloon frame: four balloons of 60 by 70 pixels move in one merged dirty rectangle that
// spans three quarters of the picture.
void BM_PresentGameFrame(benchmark::State& state) {
    OpenScreen screen(static_cast<int>(state.range(0)));
    state.SetLabel(Label(static_cast<int>(state.range(0))));
    int step = 0;
    for (auto _ : state) {
        const int rise = (step++ % 40);
        for (int i = 0; i < 4; ++i) {
            const int x = 20 + 75 * i, y = 110 - rise - 8 * i;
            screen.Change(x, y, x + 59, y + 69);
        }
        screen.S->Update();
    }
}
BENCHMARK(BM_PresentGameFrame)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(MinMedianMax);

// Processor share while the program waits 2 seconds of ticks with WaitTicks, beside a bare
// loop that sleeps to the next 50 ms frame for as long.
void BM_WaitTicksShare(benchmark::State& state) {
    auto share = [](auto&& wait) {
        timespec c0{}, c1{}, w0{}, w1{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
        clock_gettime(CLOCK_MONOTONIC, &w0);
        wait();
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
        clock_gettime(CLOCK_MONOTONIC, &w1);
        auto ms = [](const timespec& a, const timespec& b) {
            return (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
        };
        return 100.0 * ms(c0, c1) / ms(w0, w1);
    };
    ResetTimer();
    for (auto _ : state) {
        state.counters["cpu_percent"] = share([] { WaitTicks(200); });
        state.counters["baseline_cpu_percent"] = share([] {
            timespec next{};
            clock_gettime(CLOCK_MONOTONIC, &next);
            for (int i = 0; i < 40; ++i) {
                next.tv_nsec += 50000000L;
                if (next.tv_nsec >= 1000000000L) {
                    next.tv_nsec -= 1000000000L;
                    ++next.tv_sec;
                }
                clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
            }
        });
    }
}
BENCHMARK(BM_WaitTicksShare)->Iterations(1)->Unit(benchmark::kMillisecond)->Apply(MinMedianMax);

} // namespace

int main(int argc, char** argv) {
    return RunDisplayBenchmarks("platform_bench", argc, argv);
}
