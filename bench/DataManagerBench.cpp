// The save store, each measurement against a baseline in the same run:
// - saving a store of 1,000 and of 10,000 keys (the synchronous save that ends a batch)
//   against writing the same bytes with two plain file writes;
// - a batch of 1,000 writes, closed without saving, against inserting the same pairs into a
//   std::map.
#include "bench/BenchStoreFolder.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"

#include <benchmark/benchmark.h>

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

// Target: a save within 4x of the two plain writes of its bytes (measured about 2x at 1,000
// keys and 4x at 10,000: the serialising is the difference).
void BM_SaveStore(benchmark::State& state)
{
    StoreFolder folder;
    fillStore(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DataManager::save(false);
    }
}
BENCHMARK(BM_SaveStore)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveBaselineTwoPlainWritesOfTheSameBytes(benchmark::State& state)
{
    StoreFolder folder;
    fillStore(static_cast<int>(state.range(0)));
    const std::string blob = DataManager::encodeBlob();
    for (auto _ : state) {
        for (const char* name : { "~data.pm", "data.pm" }) {
            std::FILE* file = std::fopen((folder.folder + name).c_str(), "wb");
            std::fwrite(blob.data(), 1, blob.size(), file);
            std::fclose(file);
        }
        std::remove((folder.folder + "~data.pm").c_str());
    }
}
BENCHMARK(BM_SaveBaselineTwoPlainWritesOfTheSameBytes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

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
