// The cost of loading one font at many sizes, whatever the order, in the same run:
// - sizes 1..64 loaded in ascending order against the baseline of building each of those
//   sizes alone, in a library of its own: every new size is the largest so far and builds its
//   atlas, and the smaller sizes move over to it (target: ascending within 1.5x of the
//   baseline, so a new size costs its own build and not a build per size already loaded);
// - sizes 64..1 in descending order against building size 64 alone: the smaller sizes draw
//   from the atlas of size 64 without rasterising (target: within 1.5x).
// Ascending against descending is the difference between rasterising every size and
// rasterising the largest once, which is about the sum of the sizes' squares over 64
// squared (some 20x for 1..64); it is reported, not a target.
// There is no graphics device here, so no atlas texture ever completes: the case in which a
// font lending its atlas to a smaller size used to be built again for each one.
#include "engine/text/FontLibrary.h"
#include "engine/text/UsedCharacterSet.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr const char* fontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr const char* fontName = "Arial.ttf";
constexpr int largestSize = 64;

const std::vector<std::uint8_t>& fontBytes()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(fontPath, std::ios::binary);
        return std::vector<std::uint8_t> { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    }();
    return bytes;
}

void freshLibrary()
{
    FontLibrary::resetForTests();
    FontLibrary::instance().fileReader = [](const std::string&) { return fontBytes(); };
    FontLibrary::instance().screenScale = [] { return 1.0f; };
    UsedCharacterSet::current().clearUsedCharacters();
    UsedCharacterSet::current().addAllAsciiCharacters();
}

void loadSize(benchmark::State& state, int size)
{
    FontData* font = getFont(fontName, size);
    if (font == nullptr) {
        state.SkipWithError("the benchmark font did not load");
    }
    benchmark::DoNotOptimize(font);
}

void BM_FontSizesAscending(benchmark::State& state)
{
    for (auto _ : state) {
        freshLibrary();
        for (int size = 1; size <= largestSize; ++size) {
            loadSize(state, size);
        }
    }
    FontLibrary::resetForTests();
}
BENCHMARK(BM_FontSizesAscending)->Unit(benchmark::kMillisecond);

void BM_FontSizesBaselineEachBuiltAlone(benchmark::State& state)
{
    for (auto _ : state) {
        for (int size = 1; size <= largestSize; ++size) {
            freshLibrary();
            loadSize(state, size);
        }
    }
    FontLibrary::resetForTests();
}
BENCHMARK(BM_FontSizesBaselineEachBuiltAlone)->Unit(benchmark::kMillisecond);

void BM_FontSizesDescending(benchmark::State& state)
{
    for (auto _ : state) {
        freshLibrary();
        for (int size = largestSize; size >= 1; --size) {
            loadSize(state, size);
        }
    }
    FontLibrary::resetForTests();
}
BENCHMARK(BM_FontSizesDescending)->Unit(benchmark::kMillisecond);

void BM_FontSizesBaselineLargestAlone(benchmark::State& state)
{
    for (auto _ : state) {
        freshLibrary();
        loadSize(state, largestSize);
    }
    FontLibrary::resetForTests();
}
BENCHMARK(BM_FontSizesBaselineLargestAlone)->Unit(benchmark::kMillisecond);

} // namespace
