// Costs of the platform base: presenting the picture in each display mode, the processor time
// spent while the program waits, and the start-up to the first presented picture.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>

#include "game/gameapp.h"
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
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) *S->PixelAddress(x, y) = static_cast<uint8_t>(x ^ y);
    }
    ~OpenScreen() {
        S.reset();
        Screen = nullptr;
        SDL_Quit();
    }
};

void BM_UpdateWholePicture(benchmark::State& state) {
    OpenScreen screen(static_cast<int>(state.range(0)));
    state.SetLabel(ModeNames[state.range(0)]);
    for (auto _ : state) {
        screen.S->AddDirtyRect(0, 0, 319, 199);
        screen.S->Update();
    }
}
BENCHMARK(BM_UpdateWholePicture)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

void BM_UpdateSmallRectangle(benchmark::State& state) {
    OpenScreen screen(static_cast<int>(state.range(0)));
    state.SetLabel(ModeNames[state.range(0)]);
    for (auto _ : state) {
        screen.S->AddDirtyRect(100, 80, 131, 111);
        screen.S->Update();
    }
}
BENCHMARK(BM_UpdateSmallRectangle)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// Processor time as a share of one core while the program waits for 2 seconds of ticks:
// WaitTicks, and a loop that polls keys and presents the picture as a modal loop with no
// input does.
void BM_WaitingProcessorShare(benchmark::State& state) {
    OpenScreen screen(Doubled);
    ResetTimer();
    for (auto _ : state) {
        std::clock_t c0 = std::clock();
        auto t0 = std::chrono::steady_clock::now();
        if (state.range(0) == 0) {
            WaitTicks(200);
        } else {
            int32_t start = GetTicks();
            while (GetTicks() - start < 200) {
                if (ReadKey() == 0) SDL_Delay(1); // the idle turn of a modal loop
                screen.S->Update();
            }
        }
        double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
    }
    state.SetLabel(state.range(0) == 0 ? "WaitTicks" : "idle modal loop");
}
BENCHMARK(BM_WaitingProcessorShare)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// From the application object's construction to the first presented picture (audio off).
void BM_StartUpToFirstPicture(benchmark::State& state) {
    TempFolder tmp;
    WriteStartupFiles();
    for (auto _ : state) {
        auto* app = new TGameApp();
        Screen->RefreshRect(0, 0, MaxX, MaxY);
        state.PauseTiming();
        delete app;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstPicture)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
