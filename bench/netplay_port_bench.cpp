// SetNetplayPort against the floor of any rewrite of the same file, timed in
// turn in every iteration of the same run: the copy (read, write, flush) and
// the durable copy (the same, then renamed over the old file). The counters:
//   vs_copy, vs_durable           the median over iterations of update / floor,
//                                 each iteration against its own floor
//   update_ms, copy_ms, durable_ms   the median iteration of each
//   quickest_vs_copy, quickest_vs_durable   the quickest update over the
//                                 quickest floor; the file system now and then
//                                 frees a replaced file's pages almost for
//                                 nothing, which makes these the noisier figures
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "bench_files.h"

namespace
{

// Google Benchmark reports a benchmark's error but still exits 0.
bool g_bUpdateWroteNothing = false;

void UpdateVersusCopy(benchmark::State& state, std::vector<CString> (*makeLines)())
{
    CBenchFolder folder;
    WriteLangFile(makeLines());
    CRoundTimes times;
    for (auto _ : state)
    {
        times.TimeOneRound();
        state.SetIterationTime(times.m_update.back() / 1000);
    }
    try
    {
        ExpectThePortWritten();
    }
    catch (const std::exception& error)
    {
        g_bUpdateWroteNothing = true;
        state.SkipWithError(error.what());
        return;
    }
    state.counters["vs_copy"] = MedianRatio(times.m_update, times.m_copy);
    state.counters["vs_durable"] = MedianRatio(times.m_update, times.m_durable);
    state.counters["update_ms"] = Median(times.m_update);
    state.counters["copy_ms"] = Median(times.m_copy);
    state.counters["durable_ms"] = Median(times.m_durable);
    state.counters["quickest_vs_copy"] = Quickest(times.m_update) / Quickest(times.m_copy);
    state.counters["quickest_vs_durable"] = Quickest(times.m_update) / Quickest(times.m_durable);
}

} // namespace

// No MinTime here: it would override --benchmark_min_time, which
// scripts/bench.sh sets for the table and scripts/test.sh for one brief run.
BENCHMARK_CAPTURE(UpdateVersusCopy, typical_300_lines, TypicalLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UpdateVersusCopy, short_crlf_lines_10MiB, ShortLinesOf10MiB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_bUpdateWroteNothing ? 1 : 0;
}
