// SetNetplayPort against the cheapest thing that could replace the file:
// copying it and flushing the copy to disk. Both are timed in each iteration
// of the same run, and the ratio of their totals is reported as
// "ratio_to_copy". The files live in a fresh folder under the system's temp
// folder, or under $SKIRMLET_BENCH_DIR when that is set.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "netplay_settings/netplay_port.h"
#include "netplay_settings/utf16_file.h"

namespace fs = std::filesystem;

namespace
{

const CString kPort = u"7000";

class BenchFolder
{
public:
    BenchFolder() : m_previous(fs::current_path())
    {
        const char* base = std::getenv("SKIRMLET_BENCH_DIR");
        m_folder = (base ? fs::path(base) : fs::temp_directory_path()) /
                   ("skirmlet-bench-" + std::to_string(std::random_device()()));
        fs::create_directories(m_folder);
        fs::current_path(m_folder);
    }
    ~BenchFolder()
    {
        fs::current_path(m_previous);
        fs::remove_all(m_folder);
    }

private:
    fs::path m_previous;
    fs::path m_folder;
};

// Written with the port already set, so every update leaves the same bytes
// and each iteration starts from the same file.
void WriteLangFile(const std::vector<CString>& lines)
{
    CUTF16File file(kLangFile, CFile::modeCreate | CFile::modeWrite);
    for (const CString& line : lines)
    {
        file.WriteUnicodeString(line);
        file.WriteUnicodeString(u"\r\n");
    }
}

CString Ascii(const std::string& text)
{
    return CString(text.begin(), text.end());
}

// About what the netplay tool ships: numbered settings and messages.
std::vector<CString> TypicalLines()
{
    std::vector<CString> lines;
    for (int key = 1; key <= 300; ++key)
    {
        lines.push_back(key == 106
                            ? u"106=" + kPort
                            : Ascii(std::to_string(key) + "=Message text of setting " + std::to_string(key)));
    }
    return lines;
}

std::vector<CString> ShortLinesOf10MiB()
{
    constexpr size_t kTargetBytes = 10 * 1024 * 1024;
    std::vector<CString> lines = {u"106=" + kPort};
    size_t bytes = 2;
    for (int key = 0; bytes < kTargetBytes; ++key)
    {
        lines.push_back(Ascii(std::to_string(key % 1000) + "=x"));
        bytes += (lines.back().size() + 2) * 2;
    }
    return lines;
}

void CopyAndFlush(const CString& from, const CString& to)
{
    CFile source(from, CFile::modeRead);
    CFile copy(to, CFile::modeCreate | CFile::modeWrite);
    std::vector<char> buffer(64 * 1024);
    while (const uint32_t count = source.Read(buffer.data(), static_cast<uint32_t>(buffer.size())))
        copy.Write(buffer.data(), count);
    copy.Flush();
}

void UpdateVersusCopy(benchmark::State& state, std::vector<CString> (*makeLines)())
{
    BenchFolder folder;
    WriteLangFile(makeLines());
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> updateTime{0};
    std::chrono::duration<double> copyTime{0};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        SetNetplayPort(kPort);
        const auto updated = Clock::now();
        CopyAndFlush(kLangFile, u"copy.txt");
        const auto copied = Clock::now();
        updateTime += updated - start;
        copyTime += copied - updated;
        state.SetIterationTime(std::chrono::duration<double>(updated - start).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["copy_ms"] = copyTime.count() * 1000 / iterations;
    state.counters["ratio_to_copy"] = updateTime.count() / copyTime.count();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size("lang_0.txt")));
}

} // namespace

BENCHMARK_CAPTURE(UpdateVersusCopy, typical_300_lines, TypicalLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(UpdateVersusCopy, short_crlf_lines_10MiB, ShortLinesOf10MiB)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
