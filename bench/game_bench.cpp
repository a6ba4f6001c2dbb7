// Costs of a running game of each kind on the bundled data: the processor share of the whole
// game (frames paced to 5 ticks), the work of one frame on average, and the peak memory of the
// process.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <sys/resource.h>
#include <thread>

#include "game/libgame.h"
#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/libapp.h"
#include "platform/libutils.h"
#include "support/temp_folder.h"

namespace {

// Installs the bundled data in a temporary folder and starts the platform on it.
struct Installation {
    TempFolder Tmp;
    TApp* App = nullptr;
    Installation() {
        std::filesystem::copy(ZEFO_SOURCE_DIR "/data", ".",
                              std::filesystem::copy_options::recursive);
        TempFolder::Write("config.ini", "[GLOBAL]\r\nFULLSCREEN=0\r\nNATIVE=0\r\nAUDIO=0\r\n");
        ShortString dir;
        GetProgramDir(dir);
        std::filesystem::copy_file(ZEFO_SOURCE_DIR "/data/bold.fon", dir.Str() + "bold.fon",
                                   std::filesystem::copy_options::overwrite_existing);
        App = new TApp("ZEFO.STR", 2);
        InitAudio();
    }
    ~Installation() {
        DoneAudio();
        delete App;
    }
};

void BM_RunningGame(benchmark::State& state) {
    Installation inst;
    const int kind = static_cast<int>(state.range(0));
    UserName = ShortString("Bench");
    Settings.GameKind = static_cast<uint16_t>(kind);
    Settings.Exercise(kind) = ShortString("ANIMALI");
    Settings.TopTenOn = 0;
    Settings.RecordResults = 1;
    const auto playSeconds = std::chrono::seconds(8);
    for (auto _ : state) {
        // The items play by themselves (balloons rise and time out, the disc flies past);
        // after a while the game is ended as the quit question would end it.
        std::thread stopper([&] {
            std::this_thread::sleep_for(playSeconds);
            AbortGame = true;
        });
        const std::clock_t c0 = std::clock();
        const auto t0 = std::chrono::steady_clock::now();
        {
            TGame game;
            game.Run();
        }
        const double cpu = static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        stopper.join();
        const double frames = wall / 0.05;
        state.counters["cpu_percent"] = 100.0 * cpu / wall;
        state.counters["frame_work_ms"] = 1000.0 * cpu / frames;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_memory_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    state.SetLabel(kind == 1 ? "balloon game" : "shooting range");
}
BENCHMARK(BM_RunningGame)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
