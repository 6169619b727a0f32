// SetNetplayPort against the floor of any rewrite of the same file, built by
// the release compiler and run on Windows (or Wine). Google Benchmark is not
// built for MinGW, so the timing is done here: rounds that each time the
// update, the copy (read, write, flush) and the durable copy (the same, then
// renamed over the old file) in turn with QueryPerformanceCounter. The
// quickest round of each is printed with the ratios, and the ratios of the
// medians, as the native benchmark's counters.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_files.h"
#include "netplay_settings/netplay_port.h"

namespace
{

struct CFigures
{
    std::vector<double> update;
    std::vector<double> copy;
    std::vector<double> durable;
};

double Median(std::vector<double> times)
{
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double Quickest(const std::vector<double>& times)
{
    return *std::min_element(times.begin(), times.end());
}

double Milliseconds(LONGLONG ticks)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(ticks) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

template <typename Action>
double MillisecondsOf(Action action)
{
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    QueryPerformanceCounter(&start);
    action();
    QueryPerformanceCounter(&end);
    return Milliseconds(end.QuadPart - start.QuadPart);
}

CFigures Measure(const std::vector<CString>& lines, int rounds)
{
    CBenchFolder folder;
    WriteLangFile(lines);
    CFigures figures;
    // One round more than counted: the first fills the caches.
    for (int round = 0; round <= rounds; ++round)
    {
        const double update = MillisecondsOf([] { SetNetplayPort(kBenchPort); });
        const double copy = MillisecondsOf([] { CopyAndFlush(kLangFile, u"copy.txt"); });
        const double durable = MillisecondsOf([] { DurableCopy(kLangFile, u"durable.txt"); });
        if (round == 0)
            continue;
        figures.update.push_back(update);
        figures.copy.push_back(copy);
        figures.durable.push_back(durable);
    }
    return figures;
}

void Print(const char* name, int rounds, const CFigures& figures)
{
    const double update = Quickest(figures.update);
    std::printf("%-24s %6d %10.3f %10.3f %10.3f %8.2f %10.2f %15.2f %17.2f\n", name, rounds, update,
                Quickest(figures.copy), Quickest(figures.durable), update / Quickest(figures.copy),
                update / Quickest(figures.durable), Median(figures.update) / Median(figures.copy),
                Median(figures.update) / Median(figures.durable));
}

} // namespace

int main()
{
    std::printf("%-24s %6s %10s %10s %10s %8s %10s %15s %17s\n", "file (quickest round)", "rounds",
                "update_ms", "copy_ms", "durable_ms", "vs_copy", "vs_durable", "median_vs_copy",
                "median_vs_durable");
    Print("typical_300_lines", 300, Measure(TypicalLines(), 300));
    Print("short_crlf_lines_10MiB", 40, Measure(ShortLinesOf10MiB(), 40));
    return 0;
}
