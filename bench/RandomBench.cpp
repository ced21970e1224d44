// Generator B's draws against std::mt19937 drawing the same kinds of values.
#include "engine/core/RandomGenerator.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

// Target: no slower than BM_Mt19937UniformInt (measured about 0.8x).
void BM_SyncedRandomInt(benchmark::State& state)
{
    setSyncedRandomSeed(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(syncedRandomInt(0, 99));
    }
    resetSyncedRandomForTests();
}
BENCHMARK(BM_SyncedRandomInt);

void BM_Mt19937UniformInt(benchmark::State& state)
{
    std::mt19937 generator(12345);
    std::uniform_int_distribution<int> range(0, 99);
    for (auto _ : state) {
        benchmark::DoNotOptimize(range(generator));
    }
}
BENCHMARK(BM_Mt19937UniformInt);

// Target: no slower than BM_Mt19937UniformFloat (measured about 1.0x).
void BM_SyncedRandomFloat(benchmark::State& state)
{
    setSyncedRandomSeed(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(syncedRandomFloat(-1.0f, 1.0f));
    }
    resetSyncedRandomForTests();
}
BENCHMARK(BM_SyncedRandomFloat);

void BM_Mt19937UniformFloat(benchmark::State& state)
{
    std::mt19937 generator(12345);
    std::uniform_real_distribution<float> range(-1.0f, 1.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(range(generator));
    }
}
BENCHMARK(BM_Mt19937UniformFloat);

// Target: at most 0.5x of BM_Mt19937Raw (measured about 0.3x).
// The raw 32-bit outputs of both algorithms.
void BM_RandomGeneratorStep(benchmark::State& state)
{
    RandomGenerator generator(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.step());
    }
}
BENCHMARK(BM_RandomGeneratorStep);

void BM_Mt19937Raw(benchmark::State& state)
{
    std::mt19937 generator(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator());
    }
}
BENCHMARK(BM_Mt19937Raw);

} // namespace
