// Rebuilding every chunk mesh of a 100 x 30 x 25 terrain (75,000 cells) from its faces, against a
// plain loop that writes the same visible faces - four vertices and six indices each - into
// vectors.
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "game/world/Block.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t terrainWidth = 100;
constexpr std::int32_t terrainHeight = 30;
constexpr std::int32_t terrainDepth = 25;
constexpr std::uint32_t terrainSeed = 47;

// A CPU-only index buffer: the shapes keep their index lists without a GPU.
class CpuIndexBuffer : public CvIndexBuffer {
public:
    CpuIndexBuffer()
        : CvIndexBuffer(0)
    {
    }
    bool isCreated() const override { return false; }
    void releaseGpuBuffer() override { }
    void setData(const void*, std::int32_t) override { }
    void* map(std::int32_t) override { return nullptr; }
    void unmap() override { }
};

class CpuBufferFactory : public GraphicsFactory {
public:
    std::unique_ptr<CvBuffer> createBuffer(std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvIndexBuffer> createIndexBuffer(std::uint8_t) override
    {
        return std::make_unique<CpuIndexBuffer>();
    }
    std::unique_ptr<CvShaderPipeline> createShaderPipeline() override { return nullptr; }
    std::unique_ptr<CvRenderableObject> createRenderableObject() override { return nullptr; }
    std::unique_ptr<CvFramebuffer> createFramebuffer() override { return nullptr; }
    std::unique_ptr<CvTexture> createTexture() override { return nullptr; }
    std::unique_ptr<CvUniformBuffer> createUniformBuffer(std::uint8_t, std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvShader> createShader(const std::string&, const std::array<std::uint8_t, 16>&) override
    {
        return nullptr;
    }
    std::unique_ptr<CvShaderUniformLinker> createShaderUniformLinker(std::uint8_t) override { return nullptr; }
};

// The seeded terrain with its faces built, made once per benchmark run.
struct BenchTerrain {
    BenchTerrain()
    {
        resetWorldState();
        if (getGraphicsFactory() == nullptr) {
            setGraphicsFactory(std::make_unique<CpuBufferFactory>());
            installedFactory = true;
        }
        terrain = SeededTerrainBuilder(terrainSeed).build(terrainWidth, terrainHeight, terrainDepth);
    }
    ~BenchTerrain()
    {
        terrain.reset();
        resetWorldState();
        if (installedFactory) {
            setGraphicsFactory(nullptr);
        }
    }
    BenchTerrain(const BenchTerrain&) = delete;
    BenchTerrain& operator=(const BenchTerrain&) = delete;
    std::unique_ptr<Terrain> terrain;
    bool installedFactory = false;
};

// The faces the chunks draw, with what their vertices are made of.
struct PlainFace {
    std::array<float, 3> corner;
    float height;
    std::int32_t side;
    std::uint8_t tile;
    std::array<std::uint8_t, 3> colour;
    std::array<std::uint8_t, 4> cornerLight;
    bool shaded;
    float light;
};

std::vector<std::vector<PlainFace>> drawnFacesByChunk(Terrain& terrain)
{
    std::vector<std::vector<PlainFace>> out;
    for (TerrainShape* chunk : terrain.chunkList) {
        std::vector<PlainFace> faces;
        for (Block* block : terrain.chunkBlocksOf(chunk)) {
            for (const BlockFace& face : block->getFaces()) {
                if (face.isDrawn()) {
                    faces.push_back(
                        { { block->cornerX, block->cornerY, block->cornerZ }, block->height, face.index, face.tile,
                            { face.red, face.green, face.blue }, face.cornerLight, face.shaded != 0, face.light });
                }
            }
        }
        out.push_back(std::move(faces));
    }
    return out;
}

// The corners of each side, unit offsets in corner order (y scaled by the block's height).
constexpr std::array<std::array<std::array<float, 3>, 4>, 6> plainCorners { {
    { { { 0, 1, 0 }, { 1, 1, 0 }, { 1, 1, 1 }, { 0, 1, 1 } } },
    { { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 0, 1 }, { 0, 0, 1 } } },
    { { { 0, 0, 1 }, { 0, 0, 0 }, { 0, 1, 0 }, { 0, 1, 1 } } },
    { { { 1, 0, 0 }, { 1, 0, 1 }, { 1, 1, 1 }, { 1, 1, 0 } } },
    { { { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 }, { 0, 0, 0 } } },
    { { { 0, 0, 1 }, { 1, 0, 1 }, { 1, 1, 1 }, { 0, 1, 1 } } },
} };
constexpr std::array<float, 6> plainShade { 0.1f, 0.25f, 0.25f, 0.15f, 0.0f, 0.5f };

// Target: within 2x of BM_PlainQuadLoop (each face's four vertices go into its chunk's four
// streams at once and its six indices into the index copy, both growing in doubling steps, so
// no quad copies what came before it).
void BM_RebuildEveryChunkMesh(benchmark::State& state)
{
    BenchTerrain bench;
    Terrain& terrain = *bench.terrain;
    std::size_t quads = 0;
    for (auto _ : state) {
        quads = 0;
        for (TerrainShape* chunk : terrain.chunkList) {
            terrain.rebuildChunkMesh(chunk);
            quads += chunk->quadCount();
        }
        benchmark::DoNotOptimize(quads);
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_RebuildEveryChunkMesh)->Unit(benchmark::kMillisecond);

// The same faces written as four vertices (position, texture coordinates, colour from the side
// shade and corner light, light) and six indices each into vectors kept across runs, as a
// hand-written mesh builder would.
void BM_PlainQuadLoop(benchmark::State& state)
{
    BenchTerrain bench;
    const std::vector<std::vector<PlainFace>> chunks = drawnFacesByChunk(*bench.terrain);
    struct Mesh {
        std::vector<float> positions;
        std::vector<float> uvs;
        std::vector<std::uint8_t> colours;
        std::vector<float> lights;
        std::vector<std::uint16_t> indices;
    };
    std::vector<Mesh> meshes(chunks.size());
    std::size_t quads = 0;
    for (auto _ : state) {
        quads = 0;
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            Mesh& mesh = meshes[c];
            mesh.positions.clear();
            mesh.uvs.clear();
            mesh.colours.clear();
            mesh.lights.clear();
            mesh.indices.clear();
            for (const PlainFace& face : chunks[c]) {
                const auto first = static_cast<std::uint16_t>(mesh.lights.size());
                const float d = std::clamp(
                    std::max(face.light, face.shaded ? 0.8f : 1.0f) - plainShade[static_cast<std::size_t>(face.side)],
                    0.0f, 1.0f);
                const float u0 = static_cast<float>(face.tile % 8) * 0.125f + 0.00075f;
                const float v0 = 1.0f - static_cast<float>(face.tile / 8) * 0.125f - 0.00075f;
                const auto& corners = plainCorners[static_cast<std::size_t>(face.side)];
                for (std::size_t k = 0; k < 4; ++k) {
                    const std::array<float, 3>& o = corners[k];
                    mesh.positions.push_back(face.corner[0] + o[0] * 50.0f);
                    mesh.positions.push_back(face.corner[1] + o[1] * face.height);
                    mesh.positions.push_back(face.corner[2] + o[2] * 50.0f);
                    mesh.uvs.push_back(o[0] == 0.0f ? u0 : u0 + 0.1235f);
                    mesh.uvs.push_back(o[2] == 0.0f ? v0 : v0 - 0.1235f);
                    for (std::uint8_t channel : face.colour) {
                        const auto lit = static_cast<std::int32_t>(d * static_cast<float>(channel));
                        mesh.colours.push_back(static_cast<std::uint8_t>(lit * face.cornerLight[k] / 255));
                    }
                    mesh.colours.push_back(255);
                    mesh.lights.push_back(face.light);
                }
                for (std::uint16_t i : { 0, 3, 2, 0, 2, 1 }) {
                    mesh.indices.push_back(static_cast<std::uint16_t>(first + i));
                }
                ++quads;
            }
            benchmark::DoNotOptimize(mesh.indices.data());
        }
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(BM_PlainQuadLoop)->Unit(benchmark::kMillisecond);

} // namespace
