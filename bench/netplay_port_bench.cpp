// SetNetplayPort against the floor of any rewrite of the same file, timed in
// turn in every iteration of the same run: the copy (read, write, flush) and
// the durable copy (the same, then renamed over the old file). The quickest
// iteration of each is the figure least disturbed by other work on the
// machine; the median also shows what a typical iteration costs, since the
// file system now and then frees a replaced file's pages almost for nothing.
// The counters:
//   update_ms, copy_ms, durable_ms          quickest iteration of each
//   vs_copy, vs_durable                     update_ms / copy_ms, / durable_ms
//   median_vs_copy, median_vs_durable       the same ratios of the medians
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_files.h"
#include "netplay_settings/netplay_port.h"

namespace
{

using Clock = std::chrono::steady_clock;

template <typename Action>
double MillisecondsOf(Action action)
{
    const auto start = Clock::now();
    action();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double Quickest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

void UpdateVersusCopy(benchmark::State& state, std::vector<CString> (*makeLines)())
{
    CBenchFolder folder;
    WriteLangFile(makeLines());
    std::vector<double> update;
    std::vector<double> copy;
    std::vector<double> durable;
    for (auto _ : state)
    {
        update.push_back(MillisecondsOf([] { SetNetplayPort(kBenchPort); }));
        copy.push_back(MillisecondsOf([] { CopyAndFlush(kLangFile, u"copy.txt"); }));
        durable.push_back(MillisecondsOf([] { DurableCopy(kLangFile, u"durable.txt"); }));
        state.SetIterationTime(update.back() / 1000);
    }
    state.counters["update_ms"] = Quickest(update);
    state.counters["copy_ms"] = Quickest(copy);
    state.counters["durable_ms"] = Quickest(durable);
    state.counters["vs_copy"] = Quickest(update) / Quickest(copy);
    state.counters["vs_durable"] = Quickest(update) / Quickest(durable);
    state.counters["median_vs_copy"] = Median(update) / Median(copy);
    state.counters["median_vs_durable"] = Median(update) / Median(durable);
}

} // namespace

BENCHMARK_CAPTURE(UpdateVersusCopy, typical_300_lines, TypicalLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_CAPTURE(UpdateVersusCopy, short_crlf_lines_10MiB, ShortLinesOf10MiB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

BENCHMARK_MAIN();
