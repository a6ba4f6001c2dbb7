// Costs of a running game of each kind on the bundled data, with sound as shipped and without,
// in a real window (run it under X, such as the Xvfb that compare.sh starts; without DISPLAY it
// falls back to SDL's dummy video driver, where presenting costs nothing and the figures say so).
//
// Frame work is measured as the game thread's own processor time (CLOCK_THREAD_CPUTIME_ID)
// from the start of each frame (its first event poll after a wait) to the end of its work (the
// frame's first sleep), and the frames are counted, not assumed. The present is the thread time
// spent in SDL's presenting calls. Beside the process's processor share stands a bare sleep
// loop of the same frame period, measured in the same run.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <dlfcn.h>
#include <filesystem>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "base/libutils.h"
#include "bench/plain_reporter.h"
#include "game/libgame.h"
#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/libapp.h"
#include "support/temp_folder.h"

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The frame probe: watches the game thread's event polls, sleeps and presents.
struct FrameProbe {
    pthread_t GameThread{};
    bool On = false;
    bool InFrame = false;
    double FrameStart = 0, WorkMs = 0, PresentMs = 0;
    long Frames = 0, Presents = 0, Rects = 0;
    bool IsGameThread() const { return On && pthread_equal(pthread_self(), GameThread); }
    void Sleeping() {
        if (!IsGameThread() || !InFrame) return;
        WorkMs += ThreadCpuMs() - FrameStart;
        ++Frames;
        InFrame = false;
    }
    void Polling() {
        if (!IsGameThread() || InFrame) return;
        InFrame = true;
        FrameStart = ThreadCpuMs();
    }
} Probe;

template <class Fn>
Fn Real(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

} // namespace

// The calls through which the program sleeps, polls and presents, passed on to the real ones.
extern "C" void SDL_Delay(Uint32 ms) {
    static const auto real = Real<void (*)(Uint32)>("SDL_Delay");
    Probe.Sleeping();
    real(ms);
}
extern "C" int nanosleep(const timespec* req, timespec* rem) {
    static const auto real = Real<int (*)(const timespec*, timespec*)>("nanosleep");
    Probe.Sleeping();
    return real(req, rem);
}
extern "C" int clock_nanosleep(clockid_t c, int flags, const timespec* req, timespec* rem) {
    static const auto real =
        Real<int (*)(clockid_t, int, const timespec*, timespec*)>("clock_nanosleep");
    Probe.Sleeping();
    return real(c, flags, req, rem);
}
extern "C" int SDL_PollEvent(SDL_Event* e) {
    static const auto real = Real<int (*)(SDL_Event*)>("SDL_PollEvent");
    Probe.Polling();
    return real(e);
}
extern "C" void SDL_UpdateRects(SDL_Surface* s, int n, SDL_Rect* rects) {
    static const auto real = Real<void (*)(SDL_Surface*, int, SDL_Rect*)>("SDL_UpdateRects");
    const double t0 = ThreadCpuMs();
    real(s, n, rects);
    if (Probe.IsGameThread()) {
        Probe.PresentMs += ThreadCpuMs() - t0;
        ++Probe.Presents;
        Probe.Rects += n;
    }
}
extern "C" void SDL_UpdateRect(SDL_Surface* s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    static const auto real =
        Real<void (*)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32)>("SDL_UpdateRect");
    const double t0 = ThreadCpuMs();
    real(s, x, y, w, h);
    if (Probe.IsGameThread()) {
        Probe.PresentMs += ThreadCpuMs() - t0;
        ++Probe.Presents;
        ++Probe.Rects;
    }
}

namespace {

// Installs the bundled data in a temporary folder and starts the platform on it: with sound as
// shipped (its config.ini, AUDIO=1, on SDL's dummy audio device, whose thread mixes every buffer
// of music and effects at the pace of real playing), or the same with AUDIO=0.
struct Installation {
    TempFolder Tmp;
    TApp* App = nullptr;
    explicit Installation(bool sound) {
        std::filesystem::copy(ZEFO_SOURCE_DIR "/data", ".",
                              std::filesystem::copy_options::recursive);
        if (!sound) {
            std::string config = TempFolder::Read("config.ini");
            const auto at = config.find("AUDIO=1");
            if (at != std::string::npos) config.replace(at, 7, "AUDIO=0");
            TempFolder::Write("config.ini", config);
        }
        App = new TApp("ZEFO.STR", 2);
        InitAudio();
    }
    ~Installation() {
        DoneAudio();
        delete App;
    }
};

struct Usage {
    double CpuMs, WallMs;
    long Switches;
    static Usage Now() {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        timespec w{};
        clock_gettime(CLOCK_MONOTONIC, &w);
        return {(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
                    (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3,
                w.tv_sec * 1e3 + w.tv_nsec / 1e6, u.ru_nvcsw + u.ru_nivcsw};
    }
};

// A bare loop that sleeps to the next 50 ms frame for SECONDS: the processor share of waking
// up alone, measured now.
double BaselineShare(double seconds) {
    const Usage u0 = Usage::Now();
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int i = 0; i < seconds * 20; ++i) {
        next.tv_nsec += 50000000L;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    const Usage u1 = Usage::Now();
    return 100.0 * (u1.CpuMs - u0.CpuMs) / (u1.WallMs - u0.WallMs);
}

void BM_RunningGame(benchmark::State& state) {
    const int kind = static_cast<int>(state.range(0));
    const bool sound = state.range(1) != 0;
    Installation inst(sound);
    UserName = ShortString("Bench");
    Settings.GameKind = static_cast<uint16_t>(kind);
    Settings.Exercise(kind) = ShortString("ANIMALI");
    Settings.TopTenOn = 0;
    Settings.RecordResults = 1;
    const auto playSeconds = std::chrono::seconds(8);
    for (auto _ : state) {
        state.counters["baseline_cpu_percent"] = BaselineShare(2);
        // The items play by themselves (balloons rise and time out, the disc flies past);
        // after a while the game is ended as the quit question would end it.
        AbortGame = false;
        std::thread stopper([&] {
            std::this_thread::sleep_for(playSeconds);
            AbortGame = true;
        });
        Probe = FrameProbe{};
        Probe.GameThread = pthread_self();
        Probe.On = true;
        const Usage u0 = Usage::Now();
        {
            TGame game;
            game.Run();
        }
        const Usage u1 = Usage::Now();
        Probe.On = false;
        stopper.join();
        const double wall = u1.WallMs - u0.WallMs;
        state.counters["cpu_percent"] = 100.0 * (u1.CpuMs - u0.CpuMs) / wall;
        state.counters["switches_per_s"] =
            1000.0 * static_cast<double>(u1.Switches - u0.Switches) / wall;
        state.counters["frames"] = static_cast<double>(Probe.Frames);
        state.counters["frame_work_ms"] = Probe.Frames ? Probe.WorkMs / Probe.Frames : 0;
        state.counters["present_ms"] = Probe.Presents ? Probe.PresentMs / Probe.Presents : 0;
        state.counters["presents_per_frame"] =
            Probe.Frames ? static_cast<double>(Probe.Presents) / Probe.Frames : 0;
        state.counters["boxes_per_present"] =
            Probe.Presents ? static_cast<double>(Probe.Rects) / Probe.Presents : 0;
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_memory_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
    state.SetLabel(std::string(kind == 1 ? "balloon game" : "shooting range") +
                   (sound ? ", sound as shipped" : ", without sound") +
                   (std::getenv("DISPLAY") ? ", real window" : ", dummy video"));
}
BENCHMARK(BM_RunningGame)
    ->ArgNames({"kind", "sound"})
    ->ArgsProduct({{1, 2}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->Apply(MinMedianMax);

// The game loads its font from the folder of its executable. So that the build tree stays as
// built, the bench runs a copy of itself from a temporary folder with the font beside it, and
// removes the folder afterwards. Returns the copy's exit code, or -1 when this is the copy.
int RunFromCopy(char** argv) {
    if (std::getenv("GAME_BENCH_COPY")) return -1;
    namespace fs = std::filesystem;
    char folder[] = "/tmp/game-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        std::perror("game_bench: a temporary folder");
        return 1;
    }
    const fs::path copy = fs::path(folder) / "game_bench";
    std::error_code error;
    fs::copy_file("/proc/self/exe", copy, error);
    if (!error)
        fs::copy_file(ZEFO_SOURCE_DIR "/data/bold.fon", fs::path(folder) / "bold.fon", error);
    if (!error) fs::permissions(copy, fs::perms::owner_all, error);
    int code = 1;
    if (error) {
        std::fprintf(stderr, "game_bench: cannot copy itself to %s: %s\n", folder,
                     error.message().c_str());
    } else {
        setenv("GAME_BENCH_COPY", "1", 1);
        const pid_t child = fork();
        if (child == 0) {
            execv(copy.c_str(), argv);
            std::perror("game_bench: running the copy");
            _exit(127);
        }
        int status = 0;
        if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
            code = WEXITSTATUS(status);
    }
    fs::remove_all(folder, error);
    return code;
}

} // namespace

int main(int argc, char** argv) {
    if (const int code = RunFromCopy(argv); code >= 0) return code;
    return RunDisplayBenchmarks("game_bench", argc, argv);
}
