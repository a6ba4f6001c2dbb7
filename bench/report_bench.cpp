// The results report against the size of a child's log, at 1,000 to 1,000,000 records of the
// child, on the bundled message file and fonts: what "Vedi" costs (the report written in the
// screen layout, loaded into the help dialog's viewer, erased) and what "Stampa" costs (the
// report written in the print layout and read back line by line, then also with every line
// handed to the print spooler, a stand-in "lp" that discards its input; the printer's blocks and
// the spool file it keeps for a retry are counted with it).
//
// Each size is measured as processor time of the whole process (CLOCK_PROCESS_CPUTIME_ID; the
// spooler's own is not counted), so the figures hold on a busy machine: records per second and
// microseconds per record stay level when the cost grows with the log and no faster. Peak
// memory is read after each size; the sizes run from the smallest up, so a peak that stays put
// from 1e3 to 1e6 records is a flat memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "game/libgame.h"
#include "game/results.h"
#include "game/zefodata.h"
#include "platform/libdata.h"
#include "platform/libfile.h"
#include "platform/libgraph.h"
#include "platform/libprint.h"
#include "platform/libutils.h"
#include "support/temp_folder.h"
#include "support/test_app.h"
#include "support/user_log.h"
#include "toolkit/libscreens.h"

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
// under SDL's dummy video driver, and the "MENU" section that the main menu holds.
struct Installation {
    TempFolder Tmp;
    zefotest::TestAppWith<TGraphScreen320>* App = nullptr;
    Installation() {
        for (const char* f : {"zefo.str", "rom8.fon", "bold.fon"})
            std::filesystem::copy_file(std::string(ZEFO_SOURCE_DIR "/data/") + f, f);
        TempFolder::Write("lp", "#!/bin/sh\nexec cat >/dev/null\n");
        std::filesystem::permissions("lp", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        setenv("PATH", (Tmp.Path + ":" + (path ? path : "")).c_str(), 1);
        App = new zefotest::TestAppWith<TGraphScreen320>();
        MenuStrings = MsgFile->OpenSection("MENU");
        UserFileBase = "UTENTI";
        TempFileName = "TEMP.$$$";
    }
    ~Installation() {
        delete MenuStrings;
        MenuStrings = nullptr;
        delete App;
    }
};

// What "Stampa" does after writing the report: it reads it back line by line (ReadLines) and
// hands each line to the print spooler (with Spooler; here a stand-in "lp" that discards what
// it gets). Returns the lines read.
long ReadBack(bool spooler) {
    TPrinter printer;
    FILE* f = OpenResolved(TempFileName, "rb");
    long lines = 0;
    std::string line;
    for (int c; f && (c = std::fgetc(f)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        if (spooler) printer.WriteLine(ShortString(line));
        line.clear();
        ++lines;
    }
    if (f) std::fclose(f);
    if (spooler) printer.Finish();
    return lines;
}

// The three roads: the report viewed, printed up to the spooler, printed through it.
enum class TRoad { View, Print, Spooler };

void Measure(benchmark::State& state, TRoad road) {
    Installation inst;
    const long records = state.range(0);
    WriteLog(records);
    double cpu = 0;
    long reportLines = 0;
    for (auto _ : state) {
        const double t0 = ProcessCpuSeconds();
        int error = 0;
        WriteResultsReport(1, road == TRoad::View ? ReportScreen : ReportPrint, "Bambina", error);
        if (road == TRoad::View) {
            TGraphRect r{10, 10, 310, 190};
            delete new THelpDialog(r, TempFileName, MenuText(108)); // as "Vedi" makes it
        } else {
            reportLines = ReadBack(road == TRoad::Spooler);
        }
        EraseFile(TempFileName);
        cpu += ProcessCpuSeconds() - t0;
        if (error != 0) state.SkipWithError("the report could not be written");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["records_per_s"] = static_cast<double>(records) * n / cpu;
    state.counters["us_per_record"] = 1e6 * cpu / (static_cast<double>(records) * n);
    state.counters["peak_memory_MB"] = PeakMemoryMB();
    if (reportLines) state.counters["report_lines"] = static_cast<double>(reportLines);
}

void BM_ReportView(benchmark::State& state) {
    Measure(state, TRoad::View);
    state.SetLabel("Vedi: written, loaded into the viewer, erased");
}
void BM_ReportPrint(benchmark::State& state) {
    Measure(state, TRoad::Print);
    state.SetLabel("Stampa: written, read back line by line, erased");
}
void BM_ReportPrintToSpooler(benchmark::State& state) {
    Measure(state, TRoad::Spooler);
    state.SetLabel("Stampa: written, each line handed to the spooler, erased");
}

// From the smallest size up, so that the peak memory read after each is that size's or less.
void Sizes(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(10)->Range(1000, 1000000)->MeasureProcessCPUTime();
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_ReportView)->Apply(Sizes);
BENCHMARK(BM_ReportPrint)->Apply(Sizes);
BENCHMARK(BM_ReportPrintToSpooler)->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
