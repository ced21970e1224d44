/*
 * Checks the chunk mesh that block faces write into, from single vertices up to whole terrains. A
 * face appends a quad of four vertices and six indices to its shape and remembers the quad's
 * number; later changes of colour, light or position use that number to rewrite the same vertices.
 * Removing a quad renumbers others, so the tests compare meshes by face and not by quad number.
 * Some tests attach a lone block to a shape by hand, while others let a live terrain do it. The
 * last ones cover picking, the per-frame render state and a full rebuild.
 */
#include "game/world/TerrainShape.h"

#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/RenderItem.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "tests/game/world/FakeShapeGraphics.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>
#include <map>
#include <set>

namespace {

constexpr std::int32_t rock = 42;

std::array<float, 3> vertexPosition(TerrainShape& shape, std::uint32_t vertex)
{
    // The stream holds bytes, so it is cast to float before the offset is added: vertex 2 starts
    // at float 6, not byte 6. The values are copied out because a growing stream may move its
    // data.
    const auto* p = reinterpret_cast<const float*>(shape.positionStream().data()) + vertex * 3;
    return { p[0], p[1], p[2] };
}

std::array<float, 2> vertexUv(TerrainShape& shape, std::uint32_t vertex)
{
    const auto* p = reinterpret_cast<const float*>(shape.texCoordStream().data()) + vertex * 2;
    return { p[0], p[1] };
}

std::array<std::uint8_t, 4> vertexColour(TerrainShape& shape, std::uint32_t vertex)
{
    // Colours are four single bytes per vertex, so no cast is needed and the offset counts bytes.
    const std::uint8_t* p = shape.colourStream().data() + vertex * 4;
    return { p[0], p[1], p[2], p[3] };
}

float vertexLight(TerrainShape& shape, std::uint32_t vertex)
{
    // There is one light float per vertex, so the vertex number is the index.
    return reinterpret_cast<const float*>(shape.lightStream().data())[vertex];
}

// The colour buildQuad gives a channel at brightness d and corner light l.
std::uint8_t expectedChannel(float d, std::uint8_t c, std::uint8_t l)
{
    // The order of rounding matters. The brightness product is cut to a whole number first, then
    // scaled by the corner light in integer arithmetic. For d = 0.7, c = 101 and l = 190, 70.7
    // becomes 70, and 70 * 190 / 255 gives 52.
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(d * static_cast<float>(c)) * l / 255);
}

} // namespace

class TerrainShapeTest : public WorldTest {
public:
    // As a fixture member it exists before the test body starts and outlives the shapes made
    // there.
    FakeShapeGraphics graphics;
};

TEST_F(TerrainShapeTest, ConstructionMakesOneItemWithFourStreamsInOrder)
{
    TerrainShape shape;
    EXPECT_EQ(shape.getClassName(), "TerrainShape");
    ASSERT_EQ(shape.renderItems().size(), 1u);
    const Geometry* geometry = shape.mainRenderItem()->geometry.get();
    ASSERT_NE(geometry, nullptr);
    std::vector<std::uint8_t> kinds;
    for (const VertexStream* stream : geometry->streams()) {
        kinds.push_back(stream->kind());
    }
    // Comparing vectors checks the order of the streams as well as their kinds.
    EXPECT_EQ(kinds, (std::vector<std::uint8_t> { 0, 5, 4, 7 }));
    EXPECT_FLOAT_EQ(shape.width, 500.0f);
    EXPECT_TRUE(shape.isTerrainShape());
    EXPECT_NE(shape.getIndexBuffer(), nullptr);
    EXPECT_FALSE(shape.mainRenderItem()->state.feature(Feature::LIGHTING));
}

TEST_F(TerrainShapeTest, ANewShapeIsNotDrawableAndTheFirstQuadMakesItSo)
{
    TerrainShape shape;
    // Marking a shape that has no indices must not make it drawable.
    shape.markGeometryChanged();
    EXPECT_EQ(shape.flags & ObjectFlag::drawable, 0u);
    for (int i = 0; i < 3; ++i) {
        shape.addVertex({ 1.0f * i, 0.0f, 0.0f }, { 0.0f, 0.0f }, 1, 2, 3, 255);
    }
    // Vertices alone are not enough either; the flag waits for the first indices.
    EXPECT_EQ(shape.flags & ObjectFlag::drawable, 0u);
    shape.addQuadIndices(0, 1, 2, 2);
    EXPECT_NE(shape.flags & ObjectFlag::drawable, 0u);
    // Corners a, b, c, d become the triangles a b c and a c d. Repeating corner 2 as the fourth
    // lets three vertices do, with a second triangle of no area.
    EXPECT_EQ(shape.indexList(), (std::vector<std::uint16_t> { 0, 1, 2, 0, 2, 2 }));
    EXPECT_EQ(shape.vertexCount(), 3u);
    EXPECT_FLOAT_EQ(vertexLight(shape, 2), 0.0f);
}

TEST_F(TerrainShapeTest, ChunkCornerAndCentreAreInWorldUnits)
{
    // The corner is the chunk number times 500 and the centre adds 250 on each axis. The position
    // passed is the origin, so neither result can come from it.
    TerrainShape chunk(nullptr, 1, 0, 2, { 0.0f, 0.0f, 0.0f });
    EXPECT_EQ(chunk.getChunkCorner(), (std::array<float, 3> { 500.0f, 0.0f, 1000.0f }));
    EXPECT_EQ(chunk.getChunkCentre(), (std::array<float, 3> { 750.0f, 250.0f, 1250.0f }));
}

TEST_F(TerrainShapeTest, BrightnessPerSideShadeLightAndCornerLight)
{
    struct Case {
        const char* name;
        std::int32_t face;
        bool shaded;
        float light;
        bool disabled;
        std::uint8_t corner;
        float brightness;
    };
    // The rows fit one rule: start at 1.0, or 0.8 when shaded, raise that to the face's light if
    // the light is greater, then subtract a fixed amount per side. The top subtracts 0.1, so
    // shaded it gives 0.7, and with light 0.95 it gives 0.85. A light of 0.5 is below the base and
    // changes nothing, and a disabled block gives 0. Corner light leaves the brightness alone and
    // acts only on the vertex colours.
    const Case cases[] = {
        { "top", FaceIndex::top, false, 0.0f, false, 255, 0.9f },
        { "bottom", FaceIndex::bottom, false, 0.0f, false, 255, 0.75f },
        { "-x", FaceIndex::minusX, false, 0.0f, false, 255, 0.75f },
        { "+x", FaceIndex::plusX, false, 0.0f, false, 255, 0.85f },
        { "-z", FaceIndex::minusZ, false, 0.0f, false, 255, 1.0f },
        { "+z", FaceIndex::plusZ, false, 0.0f, false, 255, 0.5f },
        { "shaded top", FaceIndex::top, true, 0.0f, false, 255, 0.7f },
        { "light above the shaded base", FaceIndex::top, true, 0.95f, false, 255, 0.85f },
        { "light below the base", FaceIndex::minusZ, false, 0.5f, false, 255, 1.0f },
        { "disabled", FaceIndex::minusZ, false, 0.0f, true, 255, 0.0f },
        { "darkened corners", FaceIndex::minusZ, false, 0.0f, false, 190, 1.0f },
    };
    for (const Case& c : cases) {
        TerrainShape shape;
        std::unique_ptr<Block> block = createBlock(nullptr, rock, 0, -1);
        block->setShape(&shape);
        block->disabled = c.disabled ? 1 : 0;
        BlockFace* face = block->getFace(c.face);
        face->setColour(200, 101, 7);
        // These fields are written directly, so they have to be set before buildQuad reads them.
        face->shaded = c.shaded ? 1 : 0;
        face->light = c.light;
        face->cornerLight = { c.corner, c.corner, c.corner, c.corner };
        face->buildQuad();
        // Each case has a fresh shape, so the quad is number 0 and its vertices are 0 to 3.
        ASSERT_EQ(face->quadIndex, 0) << c.name;
        EXPECT_FLOAT_EQ(face->brightness(), c.brightness) << c.name;
        for (std::uint32_t v = 0; v < 4; ++v) {
            const std::array<std::uint8_t, 4> colour = vertexColour(shape, v);
            EXPECT_EQ(colour[0], expectedChannel(face->brightness(), 200, c.corner)) << c.name;
            EXPECT_EQ(colour[1], expectedChannel(face->brightness(), 101, c.corner)) << c.name;
            EXPECT_EQ(colour[2], expectedChannel(face->brightness(), 7, c.corner)) << c.name;
            // Alpha stays 255 even for the disabled block, whose colour is black.
            EXPECT_EQ(colour[3], 255) << c.name;
        }
        // The block is detached while both it and the shape still exist.
        block->setShape(nullptr);
    }
}

TEST_F(TerrainShapeTest, ColourShadeAndLightAreRewrittenInPlace)
{
    TerrainShape shape;
    std::unique_ptr<Block> block = createBlock(nullptr, rock, 0, -1);
    block->setShape(&shape);
    // Building the top first gives it quad 0, so the face under test owns vertices 4 to 7. A
    // rewrite at the wrong offset would then show up in the top's vertices.
    block->getFace(FaceIndex::top)->buildQuad();
    BlockFace* face = block->getFace(FaceIndex::minusZ);
    face->buildQuad();
    ASSERT_EQ(face->quadIndex, 1);
    const std::array<std::uint8_t, 4> topBefore = vertexColour(shape, 0);
    // The corner lights are only stored here; setColour below rewrites the vertices and applies
    // them.
    face->cornerLight = { 255, 190, 255, 190 };
    face->setColour(100, 50, 250);
    EXPECT_EQ(vertexColour(shape, 4), (std::array<std::uint8_t, 4> { 100, 50, 250, 255 }));
    // A corner at 190 gives 100 * 190 / 255 = 74, 50 * 190 / 255 = 37 and 250 * 190 / 255 = 186,
    // each rounded down.
    EXPECT_EQ(vertexColour(shape, 5), (std::array<std::uint8_t, 4> { 74, 37, 186, 255 }));
    face->setShaded(1.0f);
    // Shading lowers this side from 1.0 to 0.8, so 100 becomes 80.
    EXPECT_EQ(vertexColour(shape, 4), (std::array<std::uint8_t, 4> { 80, 40, 200, 255 }));
    face->setLight(0.9f);
    // Light 0.9 is above the shaded 0.8 and replaces it, so 100 becomes 90.
    EXPECT_EQ(vertexColour(shape, 4), (std::array<std::uint8_t, 4> { 90, 45, 225, 255 }));
    for (std::uint32_t v = 4; v < 8; ++v) {
        // The light is also written unchanged to its own stream, for all four vertices.
        EXPECT_FLOAT_EQ(vertexLight(shape, v), 0.9f);
    }
    EXPECT_FLOAT_EQ(vertexLight(shape, 0), 0.0f);
    EXPECT_EQ(vertexColour(shape, 0), topBefore);
    // Still two quads of four: the setters appended nothing.
    EXPECT_EQ(shape.vertexCount(), 8u);
    block->setShape(nullptr);
}

TEST_F(TerrainShapeTest, TileUvsAreInsetInsideTheirAtlasCell)
{
    TerrainShape shape;
    std::unique_ptr<Block> block = createBlock(nullptr, rock, 0, -1);
    block->setShape(&shape);
    std::set<std::pair<float, float>> corners;
    for (std::int32_t f = 0; f < FaceIndex::count; ++f) {
        BlockFace* face = block->getFace(f);
        face->tile = 9;
        face->buildQuad();
        // A set ignores which vertex has which corner, so the faces may order their corners
        // differently.
        std::set<std::pair<float, float>> own;
        for (std::uint32_t k = 0; k < 4; ++k) {
            const std::array<float, 2> uv = vertexUv(shape, static_cast<std::uint32_t>(face->quadIndex) * 4 + k);
            own.insert({ uv[0], uv[1] });
        }
        // Tile 9: column 1, row 1.
        EXPECT_EQ(own,
            (std::set<std::pair<float, float>> {
                { 0.12575f, 0.87425f }, { 0.24925f, 0.87425f }, { 0.12575f, 0.75075f }, { 0.24925f, 0.75075f } }))
            << f;
    }
    block->setShape(nullptr);
}

TEST_F(TerrainShapeTest, BottomAndOuterWallFacesFollowTheTerrainFlags)
{
    struct Case {
        const char* name;
        bool showBottom;
        bool showWalls;
        std::array<bool, 6> drawn;
    };
    // A block alone in the corner cell (0, 0, 0) of a 3 x 3 x 3 grid.
    const Case cases[] = {
        { "neither", false, false, { true, false, false, true, false, true } },
        { "bottom faces", true, false, { true, true, false, true, false, true } },
        { "outer walls", false, true, { true, false, true, true, true, true } },
    };
    for (const Case& c : cases) {
        Terrain terrain(3, 3, 3);
        // Both flags are set before the block is made, because its faces are checked straight
        // after creation.
        terrain.showBottomFaces = c.showBottom;
        terrain.showOuterWalls = c.showWalls;
        terrain.setBuildStage(Terrain::buildStageLive);
        Block* block = terrain.createBlockAt(rock, 0, 0, 0, 0, -1);
        ASSERT_NE(block, nullptr);
        for (std::int32_t f = 0; f < FaceIndex::count; ++f) {
            EXPECT_EQ(block->getFace(f)->isDrawn(), c.drawn[static_cast<std::size_t>(f)]) << c.name << " face " << f;
        }
    }
    // The far border: +x at x = width - 1, +z at z = depth - 1.
    Terrain terrain(3, 3, 3);
    // The flags keep their defaults here, which must hide the outer walls.
    terrain.setBuildStage(Terrain::buildStageLive);
    Block* far = terrain.createBlockAt(rock, 2, 0, 2, 0, -1);
    EXPECT_FALSE(far->getFace(FaceIndex::plusX)->isDrawn());
    EXPECT_FALSE(far->getFace(FaceIndex::plusZ)->isDrawn());
    EXPECT_TRUE(far->getFace(FaceIndex::minusX)->isDrawn());
}

TEST_F(TerrainShapeTest, ClearingAQuadRenumbersTheChunkAndKeepsEveryOtherVertex)
{
    // A chunk is 500 units, or 10 blocks, along each axis, so this whole grid lies in chunk (0, 0,
    // 0).
    Terrain terrain(6, 4, 6);
    terrain.setBuildStage(Terrain::buildStageLive);
    for (std::int32_t x = 0; x < 6; ++x) {
        for (std::int32_t z = 0; z < 6; ++z) {
            terrain.createBlockAt(rock, x, 0, z, 0, -1);
        }
    }
    // The block removed later, (3, 1, 2), has these neighbours beside and above it and the floor
    // below.
    terrain.createBlockAt(rock, 2, 1, 2, 0, -1);
    terrain.createBlockAt(rock, 3, 1, 2, 0, -1);
    terrain.createBlockAt(rock, 3, 2, 2, 0, -1);
    TerrainShape* chunk = terrain.chunkAt(0, 0, 0);
    // Each drawn face's four vertices, by face.
    auto snapshot = [&] {
        // The key is the face's address, since quad numbers change when another quad is removed.
        std::map<const BlockFace*, std::array<std::array<float, 3>, 4>> out;
        for (Block* block : terrain.chunkBlocksOf(chunk)) {
            for (const BlockFace& face : block->getFaces()) {
                // A negative quad number means the face is not drawn and owns no vertices.
                if (face.quadIndex < 0) {
                    continue;
                }
                std::array<std::array<float, 3>, 4> corners {};
                for (std::uint32_t k = 0; k < 4; ++k) {
                    corners[k] = vertexPosition(*chunk, static_cast<std::uint32_t>(face.quadIndex) * 4 + k);
                }
                out[&face] = corners;
            }
        }
        return out;
    };
    const auto before = snapshot();
    Block* removed = terrain.blockAt(3, 1, 2);
    const std::size_t removedQuads = static_cast<std::size_t>(std::count_if(
        removed->getFaces().begin(), removed->getFaces().end(), [](const BlockFace& face) { return face.isDrawn(); }));
    // Without a drawn face the removal would clear no quad and the test would prove nothing.
    ASSERT_GT(removedQuads, 0u);
    std::vector<const BlockFace*> removedFaces;
    for (const BlockFace& face : removed->getFaces()) {
        removedFaces.push_back(&face);
    }
    // A block in the middle of the chunk's quads: its neighbours' faces change too.
    terrain.removeBlockAt(3, 1, 2);
    const auto after = snapshot();
    // Quad numbers are 0 .. count - 1, each once, and each quad's indices name its own vertices.
    std::set<std::int32_t> numbers;
    for (const auto& [face, corners] : after) {
        numbers.insert(face->quadIndex);
    }
    // Equal sizes mean no two faces share a number. With the lowest at 0 and the highest at count
    // - 1, there is no gap either.
    ASSERT_EQ(numbers.size(), after.size());
    EXPECT_EQ(chunk->quadCount(), after.size());
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin(), static_cast<std::int32_t>(after.size()) - 1);
    const std::vector<std::uint16_t> indices = chunk->indexList();
    ASSERT_EQ(indices.size(), after.size() * 6);
    for (std::size_t q = 0; q < after.size(); ++q) {
        for (std::size_t i = 0; i < 6; ++i) {
            // Quad 7 owns vertices 28 to 31, and each of those divided by 4 gives 7.
            EXPECT_EQ(indices[q * 6 + i] / 4, q) << "quad " << q;
        }
    }
    // Every face drawn before and after kept its four vertices.
    std::size_t kept = 0;
    for (const auto& [face, corners] : after) {
        // Faces uncovered by the removal have no earlier entry and are skipped; only faces drawn
        // both times are compared.
        auto found = before.find(face);
        if (found != before.end()) {
            EXPECT_EQ(found->second, corners);
            ++kept;
        }
    }
    // The floor's tops, less the two covered ones, and the faces of the blocks left.
    EXPECT_GE(kept, 40u);
    // The vertices of cleared quads are gone from the streams, not just left without indices.
    EXPECT_EQ(chunk->vertexCount(), after.size() * 4);
}

TEST_F(TerrainShapeTest, MovingAFaceMovesItsFourVerticesOnly)
{
    TerrainShape shape;
    std::unique_ptr<Block> block = createBlock(nullptr, rock, 0, -1);
    block->setShape(&shape);
    // With no terrain there are no neighbours to cover a side, so all six faces are built.
    block->buildFaces();
    ASSERT_EQ(shape.quadCount(), 6u);
    // Vertex 0 belongs to the first quad and stands for the faces that must stay put.
    const std::array<float, 3> otherBefore = vertexPosition(shape, 0);
    BlockFace* face = block->getFace(FaceIndex::plusX);
    std::array<std::array<float, 3>, 4> before {};
    for (std::uint32_t k = 0; k < 4; ++k) {
        before[k] = vertexPosition(shape, static_cast<std::uint32_t>(face->quadIndex) * 4 + k);
    }
    face->moveBy(10.0f, -5.0f, 2.0f);
    for (std::uint32_t k = 0; k < 4; ++k) {
        const std::array<float, 3> now = vertexPosition(shape, static_cast<std::uint32_t>(face->quadIndex) * 4 + k);
        EXPECT_EQ(now, (std::array<float, 3> { before[k][0] + 10.0f, before[k][1] - 5.0f, before[k][2] + 2.0f }));
    }
    EXPECT_EQ(vertexPosition(shape, 0), otherBefore);
    block->setShape(nullptr);
}

TEST_F(TerrainShapeTest, AQuadPastTheSixteenBitRangeIsRefusedWithALoggedError)
{
    TerrainShape shape;
    // The loop stops two vertices short of the limit, so a quad, which needs four, cannot fit.
    for (std::uint32_t i = 0; i + 2 < TerrainShape::maxVertices; ++i) {
        shape.addVertex({ 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f }, 0, 0, 0, 255);
    }
    std::unique_ptr<Block> block = createBlock(nullptr, rock, 0, -1);
    block->setShape(&shape);
    // The error goes to standard output, so the capture has to start before buildQuad runs.
    testing::internal::CaptureStdout();
    block->getFace(FaceIndex::top)->buildQuad();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(block->getFace(FaceIndex::top)->isDrawn());
    // The refusal is all or nothing: not even the two vertices that would fit are added, and no
    // index is written.
    EXPECT_EQ(shape.vertexCount(), TerrainShape::maxVertices - 2);
    EXPECT_EQ(shape.indexCount(), 0u);
    EXPECT_NE(printed.find("BlockFace::buildQuad - "), std::string::npos) << printed;
    block->setShape(nullptr);
}

TEST_F(TerrainShapeTest, TheStreamsAndTheIndexCopyGrowInDoublingSteps)
{
    TerrainShape shape;
    // Each set keeps the distinct sizes seen, so its count tells how often the storage grew.
    std::set<std::uint32_t> lengths;
    std::set<std::uint32_t> capacities;
    for (std::uint16_t q = 0; q < 4000; ++q) {
        for (int k = 0; k < 4; ++k) {
            shape.addVertex({ 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f }, 0, 0, 0, 255);
        }
        // Every quad names the same four vertices, because only the number of indices matters
        // here.
        shape.addQuadIndices(0, 1, 2, 3);
        lengths.insert(shape.getIndexBuffer()->cpuLength());
        capacities.insert(shape.positionStream().capacity());
    }
    // 16000 vertices from 64: 8 doublings of the streams.
    EXPECT_LE(capacities.size(), 9u);
    EXPECT_EQ(shape.vertexCount(), 16000u);
    EXPECT_EQ(shape.indexCount(), 24000u);
    // 4000 quads from a copy of 96 indices: 8 doublings.
    EXPECT_LE(lengths.size(), 9u);
    // The length is in bytes, at two bytes an index.
    EXPECT_GE(shape.getIndexBuffer()->cpuLength(), 48000u);
}

TEST_F(TerrainShapeTest, PickingTestsTheChunkBoxAndNothingWhileCulled)
{
    HeadlessLayer3D layer;
    auto* chunk = new TerrainShape(nullptr, 1, 0, 2, { 750.0f, 250.0f, 1250.0f });
    layer.addChild(chunk);
    // The camera sits at z = -1000 and looks at the chunk's centre. The near side of the box is at
    // z = 1000, hence a distance of 2000.
    layer.aim({ 750.0f, 250.0f, -1000.0f }, { 750.0f, 250.0f, 1250.0f });
    Vector3 hit {};
    const float distance = chunk->pickDistance(hit, false, 240.0f, 160.0f);
    EXPECT_NEAR(distance, 2000.0f, 1.0f);
    EXPECT_NEAR(hit.z, 1000.0f, 0.5f);
    // With true as the second argument a hit returns 1 instead of the distance; a miss returns -1
    // in both modes.
    EXPECT_EQ(chunk->pickDistance(hit, true, 240.0f, 160.0f), 1.0f);
    EXPECT_TRUE(chunk->hitTest(240.0f, 160.0f));
    // Aimed away from the box: no hit.
    layer.aim({ 750.0f, 250.0f, -1000.0f }, { 750.0f, 250.0f, -2000.0f });
    EXPECT_EQ(chunk->pickDistance(hit, false, 240.0f, 160.0f), -1.0f);
    // The aim goes back to the box first, so that the misses below can come only from culling.
    layer.aim({ 750.0f, 250.0f, -1000.0f }, { 750.0f, 250.0f, 1250.0f });
    chunk->setCulled(true);
    EXPECT_EQ(chunk->pickDistance(hit, true, 240.0f, 160.0f), -1.0f);
    EXPECT_FALSE(chunk->hitTest(240.0f, 160.0f));
    EXPECT_TRUE(chunk->isOutsideView());
}

TEST_F(TerrainShapeTest, EachFrameTakesTheAmbientColourAndTheIndexRangeAfterNewGeometry)
{
    Terrain terrain(10, 10, 10);
    terrain.ambientRed = 200;
    terrain.ambientGreen = 100;
    terrain.ambientBlue = 51;
    terrain.ambientLevel = 0.5f;
    terrain.setBuildStage(Terrain::buildStageLive);
    terrain.createBlockAt(rock, 4, 0, 4, 0, -1);
    TerrainShape* chunk = terrain.chunkAt(0, 0, 0);
    RenderItem* item = chunk->mainRenderItem();
    EXPECT_TRUE(chunk->updateRenderItem(item));
    // Each ambient channel is scaled by the level 0.5 and cut to a whole number, so 51 gives 25.
    // Red takes the highest byte and a full alpha the lowest.
    EXPECT_EQ(static_cast<std::uint32_t>(item->state.color), (100u << 24) | (50u << 16) | (25u << 8) | 255u);
    // updateRenderItem leaves the changed mark standing; enqueueRenderItem clears it, having
    // refreshed the index range and the item's vertex count.
    ASSERT_TRUE(chunk->isGeometryChanged());
    chunk->enqueueRenderItem(item);
    EXPECT_FALSE(chunk->isGeometryChanged());
    EXPECT_EQ(chunk->getIndexRange().indexBuffer, chunk->getIndexBuffer());
    EXPECT_EQ(chunk->getIndexRange().primitiveCount, chunk->indexCount() / 3);
    EXPECT_EQ(item->vertexCount(), static_cast<std::int32_t>(chunk->vertexCount()));
    // Without this, the counts above could agree merely by all being zero.
    EXPECT_GT(chunk->indexCount(), 0u);
}

TEST_F(TerrainShapeTest, ARebuiltChunkDrawsTheSameFacesWithTheSameVertices)
{
    std::unique_ptr<Terrain> terrain = SeededTerrainBuilder(7).build(12, 6, 12);
    ASSERT_NE(terrain, nullptr);
    // These edits come after the build, so the mesh has been through single additions and removals
    // before it is rebuilt.
    terrain->createBlockAt(rock, 3, 4, 3, 0, -1);
    terrain->removeBlockAt(5, 0, 5);
    // The grid is 12 blocks wide and a chunk 10, so this is one of several chunks, and only its
    // blocks are compared.
    TerrainShape* chunk = terrain->chunkAt(0, 0, 0);
    using Quad = std::array<std::array<float, 3>, 4>;
    using Colours = std::array<std::array<std::uint8_t, 4>, 4>;
    auto snapshot = [&] {
        // The entries leave out the quad number, so a rebuild may hand out quads in another order
        // and still match.
        std::map<const BlockFace*, std::pair<Quad, Colours>> out;
        for (Block* block : terrain->chunkBlocksOf(chunk)) {
            for (const BlockFace& face : block->getFaces()) {
                if (face.quadIndex < 0) {
                    continue;
                }
                std::pair<Quad, Colours> entry {};
                for (std::uint32_t k = 0; k < 4; ++k) {
                    const auto vertex = static_cast<std::uint32_t>(face.quadIndex) * 4 + k;
                    entry.first[k] = vertexPosition(*chunk, vertex);
                    entry.second[k] = vertexColour(*chunk, vertex);
                }
                out[&face] = entry;
            }
        }
        return out;
    };
    const auto before = snapshot();
    // A chunk with few faces would make the comparison nearly empty.
    ASSERT_GT(before.size(), 100u);
    terrain->rebuildChunkMesh(chunk);
    // Equality covers the set of faces too. As the keys are addresses, the rebuild must keep the
    // block objects and replace only their quads.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(chunk->quadCount(), before.size());
    // The old vertices are dropped before the new ones are written; otherwise this count would be
    // higher.
    EXPECT_EQ(chunk->vertexCount(), before.size() * 4);
}
