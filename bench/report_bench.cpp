// The results report against the size of a child's log, at 1,000 to 1,000,000 records of the
// child, on the bundled message file and fonts, each through the program's own road as the
// results menu (F9 at the main menu) takes it:
// - "Vedi": Enter on the child in the "Vedi risultati" list (TResultsViewDialog::DoAction): the
//   report written in the screen layout, loaded into the help dialog's viewer, which is drawn
//   once and closed with Esc, then erased;
// - "Stampa": Enter on the child in the "Stampa" list (TResultsPrintDialog::DoAction) and "S" at
//   its question: the report written in the print layout and handed line by line to the print
//   spooler through the printer (its blocks and the spool file it keeps for a retry counted
//   with it), then erased. The spooler is a stand-in "lp" that counts the lines it gets.
// The keys are pushed into SDL's queue as the X server's would come; the screen is SDL's dummy
// video driver, where drawing into the picture is real work and presenting costs nothing.
//
// Each size is measured as processor time of the whole process (CLOCK_PROCESS_CPUTIME_ID; the
// spooler's own is not counted), so the figures hold on a busy machine: records per second and
// microseconds per record stay level when the cost grows with the log and no faster. Peak
// memory is read after each size; the sizes run from the smallest up, so a peak that stays put
// from 1e3 to 1e6 records is a flat memory ("Stampa" runs after "Vedi" in the same process:
// --benchmark_filter=Print gives its own peak).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "base/libfile.h"
#include "base/libutils.h"
#include "bench/plain_reporter.h"
#include "game/libgame.h"
#include "game/results.h"
#include "game/users.h"
#include "game/zefodata.h"
#include "platform/libdata.h"
#include "platform/libgraph.h"
#include "platform/libsdl.h"
#include "support/temp_folder.h"
#include "support/test_app.h"
#include "support/user_log.h"
#include "toolkit/libscreens.h"
#include "toolkit/libstddlg.h"

namespace {

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double PeakMemoryMB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

std::vector<uint8_t> Payload(uint8_t kind, const std::string& text) {
    std::vector<uint8_t> p(text.size() + 2);
    p[0] = kind;
    p[1] = static_cast<uint8_t>(text.size());
    std::copy(text.begin(), text.end(), p.begin() + 2);
    return p;
}

// A day's game: its start, then correct, wrong and unanswered items in turn.
std::vector<uint8_t> GameStartPayload(uint16_t day) {
    std::vector<uint8_t> p(17, 0);
    p[0] = rkSessionStart;
    const std::string name = "ANIMALI";
    p[1] = static_cast<uint8_t>(name.size());
    for (size_t i = 0; i < name.size(); ++i)
        p[2 + i] = static_cast<uint8_t>(name[i]);
    p[10] = gkBalloons;
    p[11] = static_cast<uint8_t>(1 + day % 28);
    p[12] = static_cast<uint8_t>(1 + day / 28 % 12);
    p[13] = 0xE8; // 2024
    p[14] = 0x07;
    p[15] = 16;
    p[16] = 30;
    return p;
}

// UTENTI.DAT with Records entries of the child (id 1), a game of 15 entries a day, and a
// classmate's entry (id 2) in each game, which the report passes over. Written as it is made,
// so that making it leaves no mark on the peak memory.
void WriteLog(long records) {
    FILE* f = std::fopen("utenti.dat", "wb");
    std::fwrite(DatMagic, 1, sizeof DatMagic, f);
    const auto put = [f](uint16_t id, const std::vector<uint8_t>& p) {
        const uint8_t head[4] = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                                 static_cast<uint8_t>(p.size()), 0};
        std::fwrite(head, 1, sizeof head, f);
        std::fwrite(p.data(), 1, p.size(), f);
    };
    const char* const words[] = {"gatto", "cane", "topo", "cavallo", "elefante"};
    for (long i = 0; i < records; ++i) {
        const long inGame = i % 15;
        put(1, inGame == 0 ? GameStartPayload(static_cast<uint16_t>(i / 15))
                           : Payload(static_cast<uint8_t>(rkCorrect + inGame % 3), words[i % 5]));
        if (inGame == 7) put(2, Payload(rkCorrect, "sole"));
    }
    std::fclose(f);
}

// The bundled message file and fonts in a temporary folder, the platform started on them
// under SDL's dummy video driver, the "MENU" section that the main menu holds, the child in the
// register (id 1), and the stand-in spooler.
struct Installation {
    TempFolder Tmp;
    zefotest::TestAppWith<TGraphScreen320>* App = nullptr;
    Installation() {
        for (const char* f : {"zefo.str", "rom8.fon", "bold.fon"})
            std::filesystem::copy_file(std::string(ZEFO_SOURCE_DIR "/data/") + f, f);
        // Each job's lines, counted by the spooler itself (its time is not the program's).
        TempFolder::Write("lp", "#!/bin/sh\nexec wc -l >\"" + Tmp.Path + "/printed\"\n");
        std::filesystem::permissions("lp", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        setenv("PATH", (Tmp.Path + ":" + (path ? path : "")).c_str(), 1);
        App = new zefotest::TestAppWith<TGraphScreen320>();
        MenuStrings = MsgFile->OpenSection("MENU");
        UserFileBase = "UTENTI";
        TempFileName = "TEMP.$$$";
        DataFolder = ShortString();
        TUserFile users(UserFileBase, TUserSettings::ByteSize);
        users.FindByName("Bambina");
        const auto settings = TUserSettings().ToBytes();
        users.WriteUser("Bambina", settings.data());
    }
    ~Installation() {
        delete MenuStrings;
        MenuStrings = nullptr;
        delete App;
    }
};

// A key pressed and let go, pushed into SDL's queue as the X server's would come.
void PushKey(SDLKey sym, uint16_t unicode) {
    for (const Uint8 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.unicode = type == SDL_KEYDOWN ? unicode : 0;
        SDL_PushEvent(&e);
    }
}

// Whether every pushed key was read by the dialog it was meant for.
bool KeysTaken() {
    PumpEvents();
    return KeyQueueLength() == 0;
}

// The two roads, as the two lists of the results menu take them.
enum class TRoad { View, Print };

void Measure(benchmark::State& state, TRoad road) {
    Installation inst;
    const long records = state.range(0);
    WriteLog(records);
    uint16_t users = 0;
    std::unique_ptr<TUserListDialog> list;
    if (road == TRoad::View)
        list = std::make_unique<TResultsViewDialog>(users);
    else
        list = std::make_unique<TResultsPrintDialog>(users);
    list->DrawView(); // the list as it stands on the screen, the child focused
    double cpu = 0;
    long printed = 0;
    for (auto _ : state) {
        std::remove("printed");
        // Esc closes the viewer after its first turn; "S" answers the print question.
        if (road == TRoad::View)
            PushKey(SDLK_ESCAPE, 27);
        else
            PushKey(SDLK_s, 's');
        TEvent e;
        e.What = evCommand;
        e.Command = cmSelected;
        const double t0 = ProcessCpuSeconds();
        list->HandleEvent(e); // as Enter on the list brings it
        cpu += ProcessCpuSeconds() - t0;
        if (!KeysTaken() || std::filesystem::exists(TempFileName.Str())) {
            state.SkipWithError("the road did not run to its end");
            break;
        }
        if (road == TRoad::Print) {
            printed = std::atol(TempFolder::Read("printed").c_str());
            if (printed == 0) {
                state.SkipWithError("the spooler got nothing");
                break;
            }
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["records_per_s"] = static_cast<double>(records) * n / cpu;
    state.counters["us_per_record"] = 1e6 * cpu / (static_cast<double>(records) * n);
    state.counters["peak_memory_MB"] = PeakMemoryMB();
    if (printed) state.counters["printed_lines"] = static_cast<double>(printed);
}

void BM_ReportView(benchmark::State& state) {
    Measure(state, TRoad::View);
    state.SetLabel("Vedi: written, shown in the viewer drawn once, Esc, erased");
}
void BM_ReportPrint(benchmark::State& state) {
    Measure(state, TRoad::Print);
    state.SetLabel("Stampa: written, the question answered, printed through the spooler, erased");
}

// From the smallest size up, so that the peak memory read after each is that size's or less.
void Sizes(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(10)->Range(1000, 1000000)->MeasureProcessCPUTime();
    b->Unit(benchmark::kMillisecond);
    MinMedianMax(b);
}
BENCHMARK(BM_ReportView)->Apply(Sizes);
BENCHMARK(BM_ReportPrint)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    InitializeRepeated(argc, argv);
    PlainReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
