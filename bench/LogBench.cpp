// Appending 1,000 log lines with "bug_report.txt" kept equal to the history, against
// rewriting the whole file after every line (the history's plain form) and against a bare
// append to an open file (the floor). Each starts from a history of about 300 KB.
#include "engine/core/Log.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int linesPerRun = 1000;
constexpr std::size_t startSize = 300000;

fs::path benchFolder()
{
    fs::path folder = fs::temp_directory_path() / ("km_log_bench_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

std::string startHistory()
{
    return std::string(startSize, 'x');
}

// Targets: within 3x of BM_BareAppend1000Lines (measured about 2.7x) and at least 100x
// faster than BM_RewriteWholeFilePerLine1000Lines (about 240x).
void BM_AppendLog1000Lines(benchmark::State& state)
{
    const fs::path folder = benchFolder();
    for (auto _ : state) {
        state.PauseTiming();
        Log::resetForTests();
        {
            std::ofstream(folder / "bug_report.txt", std::ios::binary | std::ios::trunc) << startHistory();
        }
        Log::setDataFolder(folder.string());
        state.ResumeTiming();
        for (int i = 0; i < linesPerRun; ++i) {
            appendLog(">> start turn %d (srands = %d, checksum = %d)", i, i * 7, i * 13);
        }
    }
    Log::resetForTests();
    fs::remove_all(folder);
}
BENCHMARK(BM_AppendLog1000Lines)->Unit(benchmark::kMillisecond);

void BM_RewriteWholeFilePerLine1000Lines(benchmark::State& state)
{
    const fs::path folder = benchFolder();
    const fs::path path = folder / "bug_report.txt";
    for (auto _ : state) {
        state.PauseTiming();
        std::string history = startHistory();
        state.ResumeTiming();
        for (int i = 0; i < linesPerRun; ++i) {
            char line[128];
            std::snprintf(line, sizeof line, "\n[26-12-2026 05:00:00]: >> start turn %d (srands = %d, checksum = %d)",
                i, i * 7, i * 13);
            history += line;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(history.data(), static_cast<std::streamsize>(history.size()));
        }
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_RewriteWholeFilePerLine1000Lines)->Unit(benchmark::kMillisecond);

void BM_BareAppend1000Lines(benchmark::State& state)
{
    const fs::path folder = benchFolder();
    const fs::path path = folder / "bug_report.txt";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "ab");
        for (int i = 0; i < linesPerRun; ++i) {
            std::fprintf(
                file, "\n[26-12-2026 05:00:00]: >> start turn %d (srands = %d, checksum = %d)", i, i * 7, i * 13);
            std::fflush(file);
        }
        std::fclose(file);
    }
    fs::remove_all(folder);
}
BENCHMARK(BM_BareAppend1000Lines)->Unit(benchmark::kMillisecond);

} // namespace
