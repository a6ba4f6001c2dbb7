// A console reporter that prints every figure as a plain number: Google Benchmark's own prints
// counters with SI suffixes (a share of 0.00121 % as "1.20872m"), which reads wrongly. A
// benchmark run several times (--benchmark_repetitions, three unless given) is printed as the
// minimum, median and maximum of each figure over the runs.
#pragma once
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// V with about four significant figures, never in exponent form or with a suffix: 1235,
// 1.209, 0.001209; a whole number as it is: 160.
inline std::string PlainNumber(double v) {
    if (!std::isfinite(v)) return std::to_string(v);
    int decimals = 0;
    if (v != std::floor(v)) decimals = 3 - static_cast<int>(std::floor(std::log10(std::fabs(v))));
    if (decimals < 0) decimals = 0;
    if (decimals > 6) decimals = 6;
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

class PlainReporter : public benchmark::ConsoleReporter {
public:
    PlainReporter() : ConsoleReporter(OO_None) {}

protected:
    void PrintHeader(const Run&) override {}
    void PrintRunData(const Run& run) override {
        // Of the statistics over repetitions only the spread is kept.
        if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "min" &&
            run.aggregate_name != "median" && run.aggregate_name != "max")
            return;
        std::string line = run.benchmark_name();
        if (run.error_occurred) {
            std::printf("%s  ERROR: %s\n", line.c_str(), run.error_message.c_str());
            return;
        }
        const char* unit = benchmark::GetTimeUnitString(run.time_unit);
        line += "  time " + PlainNumber(run.GetAdjustedRealTime()) + " " + unit;
        line += ", processor " + PlainNumber(run.GetAdjustedCPUTime()) + " " + unit;
        // An aggregate's iterations are the runs it sums up.
        line += (run.run_type == Run::RT_Aggregate ? ", runs " : ", iterations ") +
                std::to_string(run.iterations);
        for (const auto& [name, counter] : run.counters)
            line += ", " + name + " " + PlainNumber(counter.value);
        if (!run.report_label.empty()) line += "  (" + run.report_label + ")";
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
};

// The minimum and maximum over the repetitions, beside the median that Google Benchmark gives;
// only these are shown when a benchmark runs more than once.
inline void MinMedianMax(benchmark::internal::Benchmark* b) {
    b->DisplayAggregatesOnly(true)
        ->ComputeStatistics(
            "min",
            [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) {
            return *std::max_element(v.begin(), v.end());
        });
}

// Google Benchmark's initialisation, with three repetitions unless the command line asks for
// another number.
inline void InitializeRepeated(int& argc, char**& argv) {
    static std::vector<char*> args;
    static char three[] = "--benchmark_repetitions=3";
    args.assign(argv, argv + argc);
    if (std::none_of(args.begin(), args.end(), [](const char* a) {
            return std::strncmp(a, "--benchmark_repetitions", 23) == 0;
        }))
        args.insert(args.begin() + 1, three);
    args.push_back(nullptr);
    argc = static_cast<int>(args.size()) - 1;
    argv = args.data();
    benchmark::Initialize(&argc, argv);
}

// Runs the benchmarks of a program that draws: in the X window of DISPLAY, else on SDL's dummy
// video driver (where presenting costs nothing, which it says), always with the dummy audio.
inline int RunDisplayBenchmarks(const char* program, int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "%s: no DISPLAY, so the dummy video driver: presenting costs nothing "
                             "there (run it under Xvfb, as compare.sh does)\n", program);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    } else {
        unsetenv("SDL_VIDEODRIVER");
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    InitializeRepeated(argc, argv);
    PlainReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
