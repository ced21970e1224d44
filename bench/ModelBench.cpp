// Model loading and shadow-mesh building against the floors they are judged by.
//   Loading a 10,000-triangle model from memory against copying the same bytes: target
//   within 4x.
//   The shadow-mesh build against a hash merge of the same positions: target within 1.5x,
//   and four times the triangles within five times the time (no quadratic merge).
//   The shadow-edge table: four times the triangles within five times the time (no pairwise
//   search).
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/resources/Pmb2Reader.h"
#include "engine/resources/Pmb2Writer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// Generates a grid model in memory and times three stages on it: reading it from bytes, merging
// its vertices into a shadow mesh, and finding triangle neighbours. gridFile builds the mesh, with
// append16 adding each coordinate as two bytes in the machine's own order. gridBytes serialises
// that mesh for the loading pair, while the shadow benchmarks hand the file straight to a
// collection. Inputs are prepared before the timed loops, so the loops measure only the stage
// itself and the freeing of what it made.
void append16(std::vector<std::uint8_t>& data, std::int16_t v)
{
    std::uint8_t bytes[2];
    std::memcpy(bytes, &v, 2);
    data.insert(data.end(), bytes, bytes + 2);
}

// A grid of quads, four vertices each (corners repeated as exporters write them), with
// positions, normals and colours: `triangles` triangles.
Pmb2File gridFile(int triangles)
{
    Pmb2File file;
    Pmb2Mesh mesh;
    mesh.name = "grid";
    mesh.indexType = pmb2::indexUInt16;
    Pmb2Channel positions;
    positions.code = pmb2::codePosition;
    positions.slot = 0;
    positions.componentType = pmb2::typeInt16;
    positions.components = 3;
    positions.keyframeIndex = { 0 };
    // Normals and colours start as copies of the position channel to inherit its keyframe index
    // and component count. The copies must be taken before the loop below fills positions.data, or
    // they would begin with position bytes.
    Pmb2Channel normals = positions;
    normals.code = pmb2::codeNormal;
    normals.slot = 1;
    normals.componentType = pmb2::typeInt8;
    Pmb2Channel colours = positions;
    colours.code = pmb2::codeColour;
    colours.slot = 4;
    colours.componentType = pmb2::typeUInt8;
    colours.components = 4;
    // An odd triangle count is rounded down to whole quads.
    const int quads = triangles / 2;
    const int side = 1;
    int row = 0;
    for (int q = 0; q < quads; ++q) {
        // Rows are 128 quads wide: 10,000 triangles make 5,000 quads, the last of them at x = 7 in
        // row 39.
        const int x = q % 128;
        row = q / 128;
        const int corners[4][2] = { { x, row }, { x + side, row }, { x + side, row + side }, { x, row + side } };
        // Vertices repeat within a run of 65536: indices are 16-bit.
        const auto base = static_cast<std::uint16_t>(mesh.vertexCount);
        for (const auto& c : corners) {
            append16(positions.data, static_cast<std::int16_t>(c[0]));
            append16(positions.data, static_cast<std::int16_t>(c[1]));
            append16(positions.data, 0);
            normals.data.insert(normals.data.end(), { 0, 0, 127 });
            colours.data.insert(colours.data.end(), { 200, 100, 50, 255 });
            ++mesh.vertexCount;
        }
        for (std::uint16_t i : { 0, 1, 2, 2, 3, 0 }) {
            const auto index = static_cast<std::uint16_t>(base + i);
            // Indices are stored as bytes, low byte first: index 300 becomes 44, 1.
            mesh.indices.push_back(static_cast<std::uint8_t>(index & 0xFF));
            mesh.indices.push_back(static_cast<std::uint8_t>(index >> 8));
        }
        mesh.triangleCount += 2;
    }
    // The channels are copied into the mesh, so this has to follow the loop that fills their data.
    mesh.channels = { positions, normals, colours };
    mesh.boundsCount = 1;
    mesh.boundsIndex = { 0 };
    mesh.spheres = { { 64, 64, 0, 100 } };
    mesh.minimums = { { 0, 0, 0 } };
    mesh.maximums = { { 128, float(row + 1), 0 } };
    file.meshes.push_back(mesh);
    return file;
}

std::vector<std::uint8_t> gridBytes(int triangles)
{
    std::vector<std::uint8_t> bytes;
    Pmb2Writer::write(gridFile(triangles), bytes);
    return bytes;
}

void BM_LoadModelFromMemory(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = gridBytes(10000);
    for (auto _ : state) {
        Pmb2File file;
        Pmb2Reader::read(bytes.data(), static_cast<std::int32_t>(bytes.size()), {}, file);
        CorvaneModelCollection collection;
        // The file is moved into the collection, which is why each pass reads a new one from the
        // untouched bytes.
        collection.setContents(std::move(file));
        collection.finishLoading();
        benchmark::DoNotOptimize(collection.model(0));
    }
}
BENCHMARK(BM_LoadModelFromMemory);

void BM_LoadModelBaselineCopyBytes(benchmark::State& state)
{
    const std::vector<std::uint8_t> bytes = gridBytes(10000);
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_LoadModelBaselineCopyBytes);

void BM_BuildShadowMesh(benchmark::State& state)
{
    CorvaneModelCollection collection;
    collection.setContents(gridFile(static_cast<int>(state.range(0))));
    CorvaneModel& model = *collection.model(0);
    for (auto _ : state) {
        // Dropping the previous result first makes each pass build the shadow mesh from nothing.
        model.releaseShadowMesh();
        model.buildShadowMesh(model.streams[0], model.indexData);
        benchmark::DoNotOptimize(model.shadowTriangleCount);
    }
}
BENCHMARK(BM_BuildShadowMesh)->Arg(10000)->Arg(40000);

void BM_BuildShadowMeshBaselineHashMerge(benchmark::State& state)
{
    CorvaneModelCollection collection;
    collection.setContents(gridFile(static_cast<int>(state.range(0))));
    const VertexStream& positions = collection.model(0)->streams[0];
    for (auto _ : state) {
        std::unordered_map<std::uint64_t, std::int32_t> merged;
        std::vector<std::int32_t> mergedOf(positions.count());
        for (std::size_t v = 0; v < positions.count(); ++v) {
            // Only six of the eight key bytes are copied, three 16-bit coordinates, so the key has
            // to start at zero for equal positions to give equal keys.
            std::uint64_t key = 0;
            std::memcpy(&key, positions.data() + 6 * v, 6);
            // A new position gets the number of distinct ones seen so far, and a known one keeps
            // its number. Quad 0 gets 0, 1, 2, 3; quad 1 shares two corners and gets 1, 4, 5, 2.
            // For 10,000 triangles, 20,000 vertices merge into 5,169.
            mergedOf[v] = merged.try_emplace(key, static_cast<std::int32_t>(merged.size())).first->second;
        }
        benchmark::DoNotOptimize(mergedOf.data());
    }
}
BENCHMARK(BM_BuildShadowMeshBaselineHashMerge)->Arg(10000)->Arg(40000);

void BM_BuildShadowEdges(benchmark::State& state)
{
    CorvaneModelCollection collection;
    collection.setContents(gridFile(static_cast<int>(state.range(0))));
    CorvaneModel& model = *collection.model(0);
    // The neighbour search works on the merged shadow indices, so the shadow mesh is built once
    // before timing.
    model.buildShadowMesh(model.streams[0], model.indexData);
    for (auto _ : state) {
        // The table starts empty on every pass, so its allocation is part of the measured time.
        std::vector<std::int32_t> neighbours;
        CorvaneModel::findTriangleNeighbours(neighbours, model.shadowIndices);
        benchmark::DoNotOptimize(neighbours.data());
    }
}
BENCHMARK(BM_BuildShadowEdges)->Arg(10000)->Arg(40000);

} // namespace
