// The save store, each measurement against a baseline in the same run:
// - saving a store of 1,000 and of 10,000 keys (the synchronous save that ends a batch)
//   against writing the same bytes into the same two files just as durably (temporary file,
//   sync, rename, folder sync);
// - a batch of 1,000 writes, closed without saving, against inserting the same pairs into a
//   std::map.
#include "bench/BenchStoreFolder.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

namespace {

using StoreFolder = BenchStoreFolder;

void fillStore(int keys)
{
    DataManager::beginBatch();
    for (int i = 0; i < keys; ++i) {
        DataManager::setString("unit" + std::to_string(i) + ".hp", std::to_string(i * 37), "Corvane.Player.Bench");
    }
    DataManager::leaveBatch();
}

// Target: a save within 1.5x of the two durable writes of its bytes (the serialising is the
// difference; the syncs dominate both). Measured about 1.1x at 1,000 keys and 1.3x at 10,000.
void BM_SaveStore(benchmark::State& state)
{
    StoreFolder folder;
    fillStore(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DataManager::save(false);
    }
}
BENCHMARK(BM_SaveStore)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Each file as the store writes it: a temporary file beside it, written, synced, renamed over
// the file and the folder synced; then the safety copy is removed.
void writeDurably(const std::string& folder, const std::string& name, const std::string& blob)
{
    const std::string temporary = folder + name + ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return;
    }
    benchmark::DoNotOptimize(::write(descriptor, blob.data(), blob.size()));
    ::fsync(descriptor);
    ::close(descriptor);
    std::rename(temporary.c_str(), (folder + name).c_str());
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
}

void BM_SaveBaselineTwoDurableWritesOfTheSameBytes(benchmark::State& state)
{
    StoreFolder folder;
    fillStore(static_cast<int>(state.range(0)));
    const std::string blob = DataManager::encodeBlob();
    for (auto _ : state) {
        for (const char* name : { "~data.pm", "data.pm" }) {
            writeDurably(folder.folder, name, blob);
        }
        std::remove((folder.folder + "~data.pm").c_str());
    }
}
BENCHMARK(BM_SaveBaselineTwoDurableWritesOfTheSameBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Target: the batch within 3x of the map inserts (measured about 2.7x: the store keeps
// typed values under a lock). The save that would end the batch is measured by BM_SaveStore/1000.
void BM_BatchOf1000Writes(benchmark::State& state)
{
    StoreFolder folder;
    fillStore(1000);
    int round = 0;
    for (auto _ : state) {
        DataManager::beginBatch();
        for (int i = 0; i < 1000; ++i) {
            DataManager::setInt("unit" + std::to_string(i) + ".hp", i + round, "Corvane.Player.Bench");
        }
        DataManager::leaveBatch();
        ++round;
    }
}
BENCHMARK(BM_BatchOf1000Writes)->Unit(benchmark::kMicrosecond);

void BM_BatchBaselineMapOf1000Inserts(benchmark::State& state)
{
    std::map<std::string, std::string> map;
    int round = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            map.insert_or_assign("Corvane.Player.Bench::unit" + std::to_string(i) + ".hp", std::to_string(i + round));
        }
        benchmark::DoNotOptimize(map.size());
        ++round;
    }
}
BENCHMARK(BM_BatchBaselineMapOf1000Inserts)->Unit(benchmark::kMicrosecond);

} // namespace
