// Software decoding of a 1024 x 1024 texture: PVRTC 4 bpp, PVRTC 2 bpp and ETC1, each against
// the baseline of copying the same number of RGBA bytes, and ETC1 against its like in the DXT
// family, DXT1 through libsquish (both 4 bits per pixel: 8-byte blocks of 4 x 4 opaque RGB).
#include "engine/resources/Etc1Decoder.h"
#include "engine/resources/PvrtcDecoder.h"

#include <benchmark/benchmark.h>

#include <squish.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kSize = 1024;

std::vector<uint8_t> noiseBlocks(size_t bytes)
{
    std::vector<uint8_t> data(bytes);
    uint32_t state = 99;
    for (auto& b : data) {
        state = state * 1664525u + 1013904223u;
        b = uint8_t(state >> 24);
    }
    return data;
}

void BM_TextureDecode_CopyBaseline(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kSize) * kSize * 4, 1);
    std::vector<uint8_t> rgba(source.size());
    for (auto _ : state) {
        std::memcpy(rgba.data(), source.data(), rgba.size());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_TextureDecode_CopyBaseline)->Unit(benchmark::kMillisecond);

// Target: within 200x of BM_TextureDecode_CopyBaseline (measured about 145x).
void BM_TextureDecode_Pvrtc4(benchmark::State& state)
{
    std::vector<uint8_t> data = noiseBlocks(PvrtcDecoder::dataSize(kSize, kSize, false));
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        PvrtcDecoder::decode(data.data(), data.size(), kSize, kSize, false, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_TextureDecode_Pvrtc4)->Unit(benchmark::kMillisecond);

// Target: within 150x of BM_TextureDecode_CopyBaseline (measured about 115x).
void BM_TextureDecode_Pvrtc2(benchmark::State& state)
{
    std::vector<uint8_t> data = noiseBlocks(PvrtcDecoder::dataSize(kSize, kSize, true));
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        PvrtcDecoder::decode(data.data(), data.size(), kSize, kSize, true, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_TextureDecode_Pvrtc2)->Unit(benchmark::kMillisecond);

// Target: within 80x of BM_TextureDecode_CopyBaseline (measured about 60x) and no slower
// than BM_TextureDecode_Dxt1Squish, which decodes the same bytes per block into the same
// pixels (measured about 0.15x).
void BM_TextureDecode_Etc1(benchmark::State& state)
{
    std::vector<uint8_t> data = noiseBlocks(Etc1Decoder::dataSize(kSize, kSize));
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        Etc1Decoder::decode(data.data(), data.size(), kSize, kSize, rgba.data());
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_TextureDecode_Etc1)->Unit(benchmark::kMillisecond);

void BM_TextureDecode_Dxt1Squish(benchmark::State& state)
{
    std::vector<uint8_t> data = noiseBlocks(size_t(kSize / 4) * (kSize / 4) * 8);
    std::vector<uint8_t> rgba(size_t(kSize) * kSize * 4);
    for (auto _ : state) {
        squish::DecompressImage(rgba.data(), int(kSize), int(kSize), data.data(), squish::kDxt1);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_TextureDecode_Dxt1Squish)->Unit(benchmark::kMillisecond);

} // namespace
