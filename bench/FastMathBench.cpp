// fastSinCos against the library's sine and cosine, over the same angles in degrees.
#include "engine/core/FastMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// The fixed seed gives both benchmarks the same 4096 angles, so their times compare directly. The
// range spans two full turns either way, so negative angles and angles past one turn are measured
// too.
std::vector<float> angles()
{
    std::mt19937 rng(42);
    std::uniform_real_distribution<float> d(-720.0f, 720.0f);
    std::vector<float> a(4096);
    for (float& v : a) {
        v = d(rng);
    }
    return a;
}

void BM_StdSinCos(benchmark::State& state)
{
    const std::vector<float> a = angles();
    // The library works in radians, so this conversion counts towards the baseline's time.
    const float toRadians = 3.14159265f / 180.0f;
    for (auto _ : state) {
        float sum = 0.0f;
        for (const float degrees : a) {
            const float r = degrees * toRadians;
            sum += std::sin(r) + std::cos(r);
        }
        // Using sum keeps the compiler from dropping the loop as dead code.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_StdSinCos);

// Target: at most 0.6x of BM_StdSinCos (measured about 0.5x).
void BM_FastSinCos(benchmark::State& state)
{
    const std::vector<float> a = angles();
    for (auto _ : state) {
        float sum = 0.0f;
        for (const float degrees : a) {
            const SinCos r = fastSinCos(degrees);
            sum += r.sin + r.cos;
        }
        benchmark::DoNotOptimize(sum);
    }
    // An item is one angle, giving both a sine and a cosine.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_FastSinCos);

} // namespace
