// SetNetplayPort against the floor of any rewrite of the same file, timed in
// turn in every iteration of the same run: the copy (read, write, flush) and
// the durable copy (the same, then renamed over the old file). The quickest
// iteration of each is the figure least disturbed by other work on the
// machine; the counters give those and their ratios:
//   update_ms, copy_ms, durable_ms          quickest iteration of each
//   vs_copy, vs_durable                     update_ms / copy_ms, / durable_ms
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <limits>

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

void UpdateVersusCopy(benchmark::State& state, std::vector<CString> (*makeLines)())
{
    CBenchFolder folder;
    WriteLangFile(makeLines());
    double update = std::numeric_limits<double>::infinity();
    double copy = update;
    double durable = update;
    for (auto _ : state)
    {
        const double thisUpdate = MillisecondsOf([] { SetNetplayPort(kBenchPort); });
        copy = std::min(copy, MillisecondsOf([] { CopyAndFlush(kLangFile, u"copy.txt"); }));
        durable = std::min(durable, MillisecondsOf([] { DurableCopy(kLangFile, u"durable.txt"); }));
        update = std::min(update, thisUpdate);
        state.SetIterationTime(thisUpdate / 1000);
    }
    state.counters["update_ms"] = update;
    state.counters["copy_ms"] = copy;
    state.counters["durable_ms"] = durable;
    state.counters["vs_copy"] = update / copy;
    state.counters["vs_durable"] = update / durable;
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
