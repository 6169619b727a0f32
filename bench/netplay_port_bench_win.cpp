// SetNetplayPort against the floor of any rewrite of the same file, built by
// the release compiler and run on Windows (or Wine). Google Benchmark is not
// built for MinGW, so the timing is done here: rounds that each time the
// update, the copy (read, write, flush) and the durable copy (the same, then
// renamed over the old file) in turn with QueryPerformanceCounter. The
// quickest round of each is the figure least disturbed by other work on the
// machine; it is printed with the ratios, as the native benchmark's counters.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <limits>

#include "bench_files.h"
#include "netplay_settings/netplay_port.h"

namespace
{

struct CFigures
{
    double update = std::numeric_limits<double>::infinity();
    double copy = std::numeric_limits<double>::infinity();
    double durable = std::numeric_limits<double>::infinity();
};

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
    CFigures best;
    // One round more than counted: the first fills the caches.
    for (int round = 0; round <= rounds; ++round)
    {
        const double update = MillisecondsOf([] { SetNetplayPort(kBenchPort); });
        const double copy = MillisecondsOf([] { CopyAndFlush(kLangFile, u"copy.txt"); });
        const double durable = MillisecondsOf([] { DurableCopy(kLangFile, u"durable.txt"); });
        if (round == 0)
            continue;
        best.update = std::min(best.update, update);
        best.copy = std::min(best.copy, copy);
        best.durable = std::min(best.durable, durable);
    }
    return best;
}

void Print(const char* name, int rounds, const CFigures& best)
{
    std::printf("%-24s %6d %10.3f %10.3f %10.3f %8.2f %10.2f\n", name, rounds, best.update, best.copy,
                best.durable, best.update / best.copy, best.update / best.durable);
}

} // namespace

int main()
{
    std::printf("%-24s %6s %10s %10s %10s %8s %10s\n", "file (quickest round)", "rounds", "update_ms",
                "copy_ms", "durable_ms", "vs_copy", "vs_durable");
    Print("typical_300_lines", 300, Measure(TypicalLines(), 300));
    Print("short_crlf_lines_10MiB", 40, Measure(ShortLinesOf10MiB(), 40));
    return 0;
}
