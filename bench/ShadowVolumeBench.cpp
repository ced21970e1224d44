// Silhouette extrusion of a 10,000-triangle caster against the floor of the same work: the
// same vertices transformed by the same matrix and the same indices copied into the same
// buffers. Target: each extrusion within 4x of the floor.
#include "engine/graphics/ShadowVolumeBuilder.h"
#include "tests/engine/graphics/ShadowCasterMeshes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

// Times buildList on one shared caster for two light kinds, each with the dynamic flag off and on,
// next to a plain matrix transform and index copy. The caster is built on first use and fetched
// before each timed loop, so its construction is not measured. Each benchmark run has its own
// output buffers and reuses them in every iteration, so allocating them is not measured either.
constexpr int columns = 100;
constexpr int rows = 50;

// A wavy height field of 100 x 50 quads (10,000 triangles) with its face normals and the
// neighbours across every edge.
struct Caster {
    CasterMesh mesh;
    ShadowVolumeRecord record;

    Caster()
    {
        for (int y = 0; y <= rows; ++y) {
            for (int x = 0; x <= columns; ++x) {
                // Vertices go row by row, columns + 1 to a row, 101 x 51 = 5,151 in all; at()
                // below depends on this order. x reaches 2000, z reaches 1000 and the wave stays
                // within 200 of zero, so the casts to int16 lose nothing but the fraction.
                mesh.positions.push_back(static_cast<std::int16_t>(x * 20));
                mesh.positions.push_back(
                    static_cast<std::int16_t>(std::lround(200.0 * std::sin(x * 0.3) * std::cos(y * 0.2))));
                mesh.positions.push_back(static_cast<std::int16_t>(y * 20));
            }
        }
        // at(3, 2) is 2 * 101 + 3 = 205; the last vertex, at(100, 50), is 5150, which fits uint16.
        const auto at = [](int x, int y) { return static_cast<std::uint16_t>(y * (columns + 1) + x); };
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                // The two triangles of a quad run along their shared diagonal in opposite
                // directions, so both have the same winding.
                for (const std::uint16_t v :
                    { at(x, y), at(x, y + 1), at(x + 1, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1) })
                    mesh.triangles.push_back(v);
            }
        }
        mesh.vertexCount = static_cast<std::int32_t>(mesh.positions.size() / 3);
        mesh.finish();
        record = mesh.record();
        // Set after record(), whose result would otherwise overwrite it. The translation (5, 6, 7)
        // sits in elements 12 to 14, where transformAndCopy reads it.
        record.worldMatrix = { 0.9f, 0.1f, 0, 0, -0.1f, 0.9f, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1 };
    }
};

const Caster& caster()
{
    static const Caster shared;
    return shared;
}

struct Buffers {
    // Sized by the target's limits, not by this mesh: four floats to a vertex, three indices to a
    // triangle.
    std::vector<float> vertices = std::vector<float>(static_cast<std::size_t>(ShadowVolumeTarget::maxVertices) * 4);
    std::vector<std::uint16_t> indices
        = std::vector<std::uint16_t>(static_cast<std::size_t>(ShadowVolumeTarget::maxTriangles) * 3);
};

void extrude(benchmark::State& state, int kind, bool dynamic)
{
    const Caster& mesh = caster();
    Buffers buffers;
    ShadowVolumeBuilder builder;
    ShadowVolumeLight light;
    // Direction and position are both filled in, so the same setup serves either kind.
    light.kind = kind;
    light.direction = { 0.3f, -1.0f, 0.2f };
    light.position = { 800.0f, 900.0f, 400.0f };
    const std::array<float, 16> view { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -1000, 1 };
    for (auto _ : state) {
        // A new target each pass drops the previous triangle count, while the builder and the
        // buffers carry over.
        ShadowVolumeTarget target;
        target.vertices = buffers.vertices.data();
        target.indices = buffers.indices.data();
        target.dynamic = dynamic;
        builder.buildList(light, &mesh.record, target, view);
        benchmark::DoNotOptimize(target.triangleCount);
        benchmark::ClobberMemory();
    }
}

// The floor: every vertex transformed by the owner's matrix into the vertex buffer, every
// index copied into the index buffer.
void transformAndCopy(benchmark::State& state)
{
    const Caster& mesh = caster();
    Buffers buffers;
    const std::array<float, 16>& m = mesh.record.worldMatrix;
    const auto n = static_cast<std::size_t>(mesh.record.vertexCount);
    for (auto _ : state) {
        for (std::size_t v = 0; v < n; ++v) {
            const float x = mesh.mesh.positions[v * 3];
            const float y = mesh.mesh.positions[v * 3 + 1];
            const float z = mesh.mesh.positions[v * 3 + 2];
            float* out = buffers.vertices.data() + v * 4;
            // Vertex 0 is (0, 0, 0) and comes out as (5, 6, 7, 1); r = 3 yields the w component.
            for (std::size_t r = 0; r < 4; ++r)
                out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
        }
        std::memcpy(
            buffers.indices.data(), mesh.mesh.triangles.data(), mesh.mesh.triangles.size() * sizeof(std::uint16_t));
        benchmark::DoNotOptimize(buffers.vertices.data());
        benchmark::ClobberMemory();
    }
}

void BM_ShadowVolumeFloor_TransformAndCopy(benchmark::State& state)
{
    transformAndCopy(state);
}
void BM_ShadowVolume_StaticDirectional(benchmark::State& state)
{
    extrude(state, 0, false);
}
void BM_ShadowVolume_DynamicDirectional(benchmark::State& state)
{
    extrude(state, 0, true);
}
void BM_ShadowVolume_StaticPositional(benchmark::State& state)
{
    extrude(state, 1, false);
}
void BM_ShadowVolume_DynamicPositional(benchmark::State& state)
{
    extrude(state, 1, true);
}

} // namespace

BENCHMARK(BM_ShadowVolumeFloor_TransformAndCopy);
BENCHMARK(BM_ShadowVolume_StaticDirectional);
BENCHMARK(BM_ShadowVolume_DynamicDirectional);
BENCHMARK(BM_ShadowVolume_StaticPositional);
BENCHMARK(BM_ShadowVolume_DynamicPositional);
