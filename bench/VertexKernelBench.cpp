// The vertex kernels against plain one-element-at-a-time loops (kept scalar) over the same
// arrays.
#include "engine/core/Matrix4.h"
#include "engine/core/VertexKernels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// The baselines are the formulas written as plain loops, with the compiler's automatic
// vectorisation turned off so that they stay the scalar reference they stand for.
#if defined(__GNUC__) && !defined(__clang__)
#define KM_SCALAR_BASELINE __attribute__((noinline, optimize("no-tree-vectorize")))
#else
#define KM_SCALAR_BASELINE __attribute__((noinline))
#endif

namespace {

// Each vertex has three components, so the lerp and index benchmarks work on 30000 elements per
// iteration.
constexpr std::size_t vertexCount = 10000;

// The generator is reseeded on each call, so equal arguments give equal arrays and a scalar
// benchmark and its kernel read the same input. Values are drawn as int because the standard
// distribution is not defined for 8-bit types; lo and hi must fit T.
template <class T> std::vector<T> randomArray(std::size_t n, int lo, int hi)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> d(lo, hi);
    std::vector<T> v(n);
    for (auto& x : v) {
        x = static_cast<T>(d(rng));
    }
    return v;
}

Matrix4 someMatrix()
{
    Matrix4 m;
    eulerToMatrix4(m, 10.0f, 20.0f, 30.0f);
    // Elements 12 to 14 hold the translation. They are set last so that these values stand
    // whatever eulerToMatrix4 leaves there.
    m[12] = 1.0f;
    m[13] = 2.0f;
    m[14] = 3.0f;
    return m;
}

KM_SCALAR_BASELINE void scalarLerpInt16(
    const int16_t* from, const int16_t* to, int16_t* out, std::size_t count, float t)
{
    // The weight is 12-bit fixed point: t = 0.37 gives 1515, and 1000 towards 2000 becomes 1000 +
    // (1515000 >> 12) = 1369. At t = 1 the weight is 4095 of 4096, so the result can stop one
    // short of the target. The widest difference, 65535, times 4095 still fits in an int.
    const int w = static_cast<int>(t * 4095.0f);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<int16_t>(from[i] + (((to[i] - from[i]) * w) >> 12));
    }
}

KM_SCALAR_BASELINE void scalarLerpInt8(const int8_t* from, const int8_t* to, int8_t* out, std::size_t count, float t)
{
    // The scale here is the full 128 that the shift divides by, so t = 1 reaches the target
    // exactly. With t = 0.37 the weight is 47, and 0 towards 100 gives 4700 >> 7 = 36.
    const int w = static_cast<int>(t * 128.0f);
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = static_cast<int8_t>(from[i] + (((to[i] - from[i]) * w) >> 7));
    }
}

KM_SCALAR_BASELINE void scalarLerpFloat(const float* from, const float* to, float* out, std::size_t count, float t)
{
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = from[i] + (to[i] - from[i]) * t;
    }
}

// Positions are packed three to a vertex and multiplied by a matrix whose columns lie one after
// another. Elements 3, 7, 11 and 15 are not read, so there is no perspective divide; the origin
// maps to the translation alone, (1, 2, 3) with someMatrix.
KM_SCALAR_BASELINE void scalarTransformInt16(const int16_t* src, Vector3* dst, const float* m, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const float x = src[3 * i], y = src[3 * i + 1], z = src[3 * i + 2];
        dst[i].x = x * m[0] + y * m[4] + z * m[8] + m[12];
        dst[i].y = x * m[1] + y * m[5] + z * m[9] + m[13];
        dst[i].z = x * m[2] + y * m[6] + z * m[10] + m[14];
    }
}

// Reads three bytes per normal and writes four, so dst needs 4 * count bytes. The translation is
// left out because a normal is a direction.
KM_SCALAR_BASELINE void scalarTransformNormals(const int8_t* src, int8_t* dst, const float* m, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const float x = src[3 * i], y = src[3 * i + 1], z = src[3 * i + 2];
        float v[4];
        for (int j = 0; j < 4; ++j) {
            v[j] = x * m[j] + y * m[4 + j] + z * m[8 + j];
        }
        const float len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3];
        // Scaling to length 125 keeps each component inside the int8 range: (3, 0, 4, 0) has
        // length 5, so k = 25 and the result is (75, 0, 100, 0). A zero vector gets k = 0 and
        // stays zero instead of dividing by zero.
        const float k = len2 > 0.0f ? 125.0f / std::sqrt(len2) : 0.0f;
        for (int j = 0; j < 4; ++j) {
            // The step through int drops the fraction towards zero, so a kernel that rounds to
            // nearest would give other bytes.
            dst[4 * i + j] = static_cast<int8_t>(static_cast<int>(v[j] * k));
        }
    }
}

KM_SCALAR_BASELINE void scalarOffsetIndices(const uint16_t* src, uint16_t* dst, uint16_t offset, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        // The sum is made as an int and narrowed back, so it wraps modulo 65536: 65530 + 17
        // becomes 11.
        dst[i] = static_cast<uint16_t>(src[i] + offset);
    }
}

void BM_LerpInt16_Scalar(benchmark::State& state)
{
    const auto a = randomArray<int16_t>(3 * vertexCount, -32768, 32767);
    const auto b = randomArray<int16_t>(3 * vertexCount, -32768, 32767);
    std::vector<int16_t> out(a.size());
    for (auto _ : state) {
        scalarLerpInt16(a.data(), b.data(), out.data(), a.size(), 0.37f);
        // Makes the compiler treat the output as read, so the writes to out cannot be dropped as
        // dead.
        benchmark::ClobberMemory();
    }
    // Items are single components here, 30000 per iteration, while the transform benchmarks count
    // whole vertices; rates compare within a pair, not between the two groups.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_LerpInt16_Scalar);

// Target: at most 0.5x of BM_LerpInt16_Scalar (measured about 0.4x).
void BM_LerpInt16_Kernel(benchmark::State& state)
{
    const auto a = randomArray<int16_t>(3 * vertexCount, -32768, 32767);
    const auto b = randomArray<int16_t>(3 * vertexCount, -32768, 32767);
    std::vector<int16_t> out(a.size());
    for (auto _ : state) {
        lerpInt16Array(a.data(), b.data(), out.data(), a.size(), 0.37f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_LerpInt16_Kernel);

void BM_LerpInt8_Scalar(benchmark::State& state)
{
    // The full int8 range includes the widest step, -128 to 127: 255 * 47 >> 7 is 93, giving -35.
    const auto a = randomArray<int8_t>(3 * vertexCount, -128, 127);
    const auto b = randomArray<int8_t>(3 * vertexCount, -128, 127);
    std::vector<int8_t> out(a.size());
    for (auto _ : state) {
        scalarLerpInt8(a.data(), b.data(), out.data(), a.size(), 0.37f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_LerpInt8_Scalar);

// Target: at most 0.25x of BM_LerpInt8_Scalar (measured about 0.12x).
void BM_LerpInt8_Kernel(benchmark::State& state)
{
    const auto a = randomArray<int8_t>(3 * vertexCount, -128, 127);
    const auto b = randomArray<int8_t>(3 * vertexCount, -128, 127);
    std::vector<int8_t> out(a.size());
    for (auto _ : state) {
        lerpInt8Array(a.data(), b.data(), out.data(), a.size(), 0.37f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_LerpInt8_Kernel);

void BM_LerpFloat_Scalar(benchmark::State& state)
{
    // With constant inputs each output is 1 + (2 - 1) * 0.37, about 1.37.
    std::vector<float> a(3 * vertexCount, 1.0f), b(3 * vertexCount, 2.0f), out(3 * vertexCount);
    for (auto _ : state) {
        scalarLerpFloat(a.data(), b.data(), out.data(), a.size(), 0.37f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_LerpFloat_Scalar);

// Target: at most 0.25x of BM_LerpFloat_Scalar (measured about 0.16x).
void BM_LerpFloat_Kernel(benchmark::State& state)
{
    std::vector<float> a(3 * vertexCount, 1.0f), b(3 * vertexCount, 2.0f), out(3 * vertexCount);
    for (auto _ : state) {
        lerpFloatArray(a.data(), b.data(), out.data(), a.size(), 0.37f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_LerpFloat_Kernel);

void BM_TransformInt16Positions_Scalar(benchmark::State& state)
{
    const auto src = randomArray<int16_t>(3 * vertexCount, -32768, 32767);
    std::vector<Vector3> dst(vertexCount);
    const Matrix4 m = someMatrix();
    for (auto _ : state) {
        // The matrix is passed where the function takes a const float*, so the loop sees its
        // elements as a flat array.
        scalarTransformInt16(src.data(), dst.data(), m, vertexCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vertexCount));
}
BENCHMARK(BM_TransformInt16Positions_Scalar);

// Target: at most 0.5x of BM_TransformInt16Positions_Scalar (measured about 0.45x).
void BM_TransformInt16Positions_Kernel(benchmark::State& state)
{
    const auto src = randomArray<int16_t>(3 * vertexCount, -32768, 32767);
    std::vector<Vector3> dst(vertexCount);
    const Matrix4 m = someMatrix();
    for (auto _ : state) {
        transformInt16Positions(src.data(), dst.data(), m, vertexCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vertexCount));
}
BENCHMARK(BM_TransformInt16Positions_Kernel);

void BM_TransformNormalsInt8_Scalar(benchmark::State& state)
{
    // The range stops at -127, unlike the int8 lerp inputs, so it is symmetric about zero.
    const auto src = randomArray<int8_t>(3 * vertexCount, -127, 127);
    std::vector<int8_t> dst(4 * vertexCount);
    const Matrix4 m = someMatrix();
    for (auto _ : state) {
        scalarTransformNormals(src.data(), dst.data(), m, vertexCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vertexCount));
}
BENCHMARK(BM_TransformNormalsInt8_Scalar);

// Target: at most 0.8x of BM_TransformNormalsInt8_Scalar (measured about 0.75x).
void BM_TransformNormalsInt8_Kernel(benchmark::State& state)
{
    const auto src = randomArray<int8_t>(3 * vertexCount, -127, 127);
    // Four output bytes per normal against three read, the same layout as the scalar loop writes.
    std::vector<int8_t> dst(4 * vertexCount);
    const Matrix4 m = someMatrix();
    for (auto _ : state) {
        transformNormalsInt8(src.data(), dst.data(), m, vertexCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vertexCount));
}
BENCHMARK(BM_TransformNormalsInt8_Kernel);

void BM_OffsetIndices_Scalar(benchmark::State& state)
{
    // The full 16-bit range is allowed, so an index from 65519 up wraps when 17 is added.
    const auto src = randomArray<uint16_t>(3 * vertexCount, 0, 65535);
    std::vector<uint16_t> dst(src.size());
    for (auto _ : state) {
        scalarOffsetIndices(src.data(), dst.data(), 17, src.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_OffsetIndices_Scalar);

// Target: at most 0.25x of BM_OffsetIndices_Scalar (measured about 0.12x).
void BM_OffsetIndices_Kernel(benchmark::State& state)
{
    const auto src = randomArray<uint16_t>(3 * vertexCount, 0, 65535);
    std::vector<uint16_t> dst(src.size());
    for (auto _ : state) {
        // The count is in indices, not triangles or vertices, and the offset matches the scalar
        // run so that both do the same work.
        offsetIndices(src.data(), dst.data(), 17, src.size());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(src.size()));
}
BENCHMARK(BM_OffsetIndices_Kernel);

} // namespace
