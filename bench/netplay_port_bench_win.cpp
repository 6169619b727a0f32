// SetNetplayPort against the floor of any rewrite of the same file, built by
// the release compiler and run on Windows (or Wine). Google Benchmark is not
// built for MinGW, so this runs the rounds itself and prints the same
// figures as the native benchmark's counters.
#include <cstdio>

#include "bench_files.h"

namespace
{

CRoundTimes Measure(const std::vector<CString>& lines, int rounds)
{
    CBenchFolder folder;
    WriteLangFile(lines);
    // The first rounds fill the caches, and under Wine start up its server.
    CRoundTimes warmUp;
    for (int round = 0; round < 3; ++round)
        warmUp.TimeOneRound();
    CRoundTimes times;
    for (int round = 0; round < rounds; ++round)
        times.TimeOneRound();
    return times;
}

void Print(const char* name, int rounds, const CRoundTimes& times)
{
    std::printf("%-24s %6d %8.2f %10.2f %10.3f %10.3f %10.3f %16.2f %19.2f\n", name, rounds,
                MedianRatio(times.m_update, times.m_copy), MedianRatio(times.m_update, times.m_durable),
                Median(times.m_update), Median(times.m_copy), Median(times.m_durable),
                Quickest(times.m_update) / Quickest(times.m_copy),
                Quickest(times.m_update) / Quickest(times.m_durable));
}

} // namespace

int main()
{
    std::printf("%-24s %6s %8s %10s %10s %10s %10s %16s %19s\n", "file", "rounds", "vs_copy", "vs_durable",
                "update_ms", "copy_ms", "durable_ms", "quickest_vs_copy", "quickest_vs_durable");
    Print("typical_300_lines", 300, Measure(TypicalLines(), 300));
    Print("short_crlf_lines_10MiB", 60, Measure(ShortLinesOf10MiB(), 60));
    return 0;
}
