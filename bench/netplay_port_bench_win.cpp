// SetNetplayPort against the floor of any rewrite of the same file, built by
// the release compiler and run on Windows (or Wine). Google Benchmark is not
// built for MinGW, so this runs the rounds itself and prints the same
// figures as the native benchmark's counters.
//   netplay_bench_win.exe [--brief]   --brief: one round of each file after
//                                     the warm-up, to show it runs, not to time
#include <cstdio>
#include <cstring>
#include <stdexcept>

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
    ExpectThePortWritten();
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

int main(int argc, char** argv)
{
    const bool brief = argc == 2 && std::strcmp(argv[1], "--brief") == 0;
    if (argc > 1 && !brief)
    {
        std::fprintf(stderr, "usage: netplay_bench_win.exe [--brief]\n");
        return 2;
    }
    std::printf("%-24s %6s %8s %10s %10s %10s %10s %16s %19s\n", "file", "rounds", "vs_copy", "vs_durable",
                "update_ms", "copy_ms", "durable_ms", "quickest_vs_copy", "quickest_vs_durable");
    try
    {
        const int typicalRounds = brief ? 1 : 300;
        Print("typical_300_lines", typicalRounds, Measure(TypicalLines(), typicalRounds));
        const int bigRounds = brief ? 1 : 60;
        Print("short_crlf_lines_10MiB", bigRounds, Measure(ShortLinesOf10MiB(), bigRounds));
    }
    catch (const std::exception& error)
    {
        std::fprintf(stderr, "netplay_bench_win: %s\n", error.what());
        return 1;
    }
    return 0;
}
