#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/Terrain.h"
#include "tests/game/world/FakeShapeGraphics.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

constexpr std::int32_t rock = 42;

// A live terrain whose floor (y = 0) is laid rock by rock, so every face update runs.
std::unique_ptr<Terrain> liveFloor(std::int32_t w, std::int32_t h, std::int32_t d)
{
    auto terrain = std::make_unique<Terrain>(w, h, d);
    terrain->setBuildStage(Terrain::buildStageLive);
    for (std::int32_t x = 0; x < w; ++x) {
        for (std::int32_t z = 0; z < d; ++z) {
            terrain->createBlockAt(rock, x, 0, z, 0, -1);
        }
    }
    return terrain;
}

BlockFace* faceAt(Terrain& terrain, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t face)
{
    Block* block = terrain.blockAt(x, y, z);
    return block != nullptr ? block->getFace(face) : nullptr;
}

std::array<BlockFace*, 4> slotsOf(const BlockFace* face)
{
    return { face->getLink(0), face->getLink(1), face->getLink(2), face->getLink(3) };
}

} // namespace

class TerrainFaceVisibilityTest : public WorldTest {
public:
    FakeShapeGraphics graphics;
};

TEST_F(TerrainFaceVisibilityTest, ABlockOnFlatGroundLinksItsSidesDownAndItsTopAroundItsEdges)
{
    auto terrain = liveFloor(5, 4, 5);
    Block* block = terrain->createBlockAt(rock, 2, 1, 2, 0, -1);
    ASSERT_NE(block, nullptr);
    Terrain& t = *terrain;
    struct Case {
        const char* name;
        BlockFace* face;
        std::array<BlockFace*, 4> slots;
    };
    BlockFace* top = block->getFace(FaceIndex::top);
    BlockFace* mx = block->getFace(FaceIndex::minusX);
    BlockFace* px = block->getFace(FaceIndex::plusX);
    BlockFace* mz = block->getFace(FaceIndex::minusZ);
    BlockFace* pz = block->getFace(FaceIndex::plusZ);
    const Case cases[] = {
        // Top: +z, -z, -x, +x, each around its own edge (rule 3).
        { "top", top, { pz, mz, mx, px } },
        // -x: +y (own top), -y (the ground beyond the edge, rule 1), -z, +z (own sides).
        { "-x", mx, { top, faceAt(t, 1, 0, 2, FaceIndex::top), mz, pz } },
        // -z: the faces linked before it took the first slots (links go both ways): the top's
        // -z edge, then the -x and +x faces' -z edges; then its own -y edge.
        { "-z", mz, { top, mx, px, faceAt(t, 2, 0, 1, FaceIndex::top) } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slotsOf(c.face), c.slots) << c.name;
    }
    // The ground under the block is covered and out of the walk graph; the ground beside it
    // now leads up the block's side instead.
    BlockFace* under = faceAt(t, 2, 0, 2, FaceIndex::top);
    EXPECT_TRUE(under->isCovered());
    EXPECT_EQ(slotsOf(under), (std::array<BlockFace*, 4> {}));
    EXPECT_FALSE(under->isDrawn());
    EXPECT_TRUE(faceAt(t, 1, 0, 2, FaceIndex::top)->isLinkedTo(mx));
    EXPECT_FALSE(faceAt(t, 1, 0, 2, FaceIndex::top)->isLinkedTo(under));
    EXPECT_TRUE(block->getFace(FaceIndex::bottom)->isCovered());
    EXPECT_FALSE(block->getFace(FaceIndex::bottom)->isDrawn());
    for (BlockFace* face : { top, mx, px, mz, pz }) {
        EXPECT_TRUE(face->isDrawn());
        EXPECT_FALSE(face->isCovered());
    }
}

TEST_F(TerrainFaceVisibilityTest, ATopBesideAHigherWallLinksUpTheWall)
{
    auto terrain = liveFloor(5, 4, 5);
    terrain->createBlockAt(rock, 3, 1, 2, 0, -1);
    terrain->createBlockAt(rock, 3, 2, 2, 0, -1);
    Block* block = terrain->createBlockAt(rock, 2, 1, 2, 0, -1);
    ASSERT_NE(block, nullptr);
    // The top's +x edge (its fourth) meets the wall's -x face one cell up (rule 1).
    EXPECT_EQ(block->getFace(FaceIndex::top)->getLink(3), faceAt(*terrain, 3, 2, 2, FaceIndex::minusX));
    // The side touching the wall is covered and hidden; the wall's lower face too.
    EXPECT_TRUE(block->getFace(FaceIndex::plusX)->isCovered());
    EXPECT_FALSE(block->getFace(FaceIndex::plusX)->isDrawn());
    EXPECT_FALSE(faceAt(*terrain, 3, 1, 2, FaceIndex::minusX)->isDrawn());
    EXPECT_TRUE(faceAt(*terrain, 3, 1, 2, FaceIndex::minusX)->isCovered());
}

TEST_F(TerrainFaceVisibilityTest, AHoleInAWallExposesItsRimAndTheFaceAboveTakesItsEdgesInItsOwnOrder)
{
    auto terrain = liveFloor(5, 4, 5);
    for (std::int32_t x = 1; x <= 3; ++x) {
        terrain->createBlockAt(rock, x, 1, 2, 0, -1);
        terrain->createBlockAt(rock, x, 2, 2, 0, -1);
    }
    terrain->removeBlockAt(2, 1, 2);
    Terrain& t = *terrain;
    struct Rim {
        const char* name;
        BlockFace* face;
    };
    const Rim rim[] = {
        { "above", faceAt(t, 2, 2, 2, FaceIndex::bottom) },
        { "below", faceAt(t, 2, 0, 2, FaceIndex::top) },
        { "-x side", faceAt(t, 1, 1, 2, FaceIndex::plusX) },
        { "+x side", faceAt(t, 3, 1, 2, FaceIndex::minusX) },
    };
    for (const Rim& r : rim) {
        EXPECT_TRUE(r.face->isDrawn()) << r.name;
        EXPECT_FALSE(r.face->isCovered()) << r.name;
    }
    // The bottom face above an emptied cell takes -z, +z, -x, +x: its own sides first, then
    // the rim's side faces below it (rule 1).
    Block* above = t.blockAt(2, 2, 2);
    EXPECT_EQ(slotsOf(faceAt(t, 2, 2, 2, FaceIndex::bottom)),
        (std::array<BlockFace*, 4> { above->getFace(FaceIndex::minusZ), above->getFace(FaceIndex::plusZ),
            faceAt(t, 1, 1, 2, FaceIndex::plusX), faceAt(t, 3, 1, 2, FaceIndex::minusX) }));
    // The side faces of the rim link around the hole's edges: up to the face above.
    EXPECT_TRUE(faceAt(t, 1, 1, 2, FaceIndex::plusX)->isLinkedTo(faceAt(t, 2, 2, 2, FaceIndex::bottom)));
    EXPECT_TRUE(faceAt(t, 1, 1, 2, FaceIndex::plusX)->isLinkedTo(faceAt(t, 2, 0, 2, FaceIndex::top)));
}

TEST_F(TerrainFaceVisibilityTest, DiagonalFacesMeetAroundAnEmptyCellAndPartForABlock)
{
    auto terrain = liveFloor(5, 4, 5);
    terrain->createBlockAt(rock, 1, 1, 2, 0, -1);
    terrain->createBlockAt(rock, 1, 2, 2, 0, -1);
    Block* corner = terrain->createBlockAt(rock, 3, 1, 2, 0, -1);
    ASSERT_NE(corner, nullptr);
    BlockFace* cornerTop = corner->getFace(FaceIndex::top);
    BlockFace* cornerSide = corner->getFace(FaceIndex::minusX);
    ASSERT_TRUE(cornerTop->isLinkedTo(cornerSide));
    // A block hung at (2, 2, 2) sits diagonally above the corner's edge: the corner's top now
    // leads onto the new block's side instead of around its own edge.
    Block* hung = terrain->createBlockAt(rock, 2, 2, 2, 0, -1);
    ASSERT_NE(hung, nullptr);
    EXPECT_FALSE(cornerTop->isLinkedTo(cornerSide));
    EXPECT_TRUE(cornerTop->isLinkedTo(hung->getFace(FaceIndex::plusX)));
    terrain->removeBlockAt(2, 2, 2);
    EXPECT_TRUE(cornerTop->isLinkedTo(cornerSide));
}

TEST_F(TerrainFaceVisibilityTest, ALowLiquidUnderASolidBlockLeavesItsBottomShowing)
{
    auto terrain = liveFloor(5, 4, 5);
    Block* low = terrain->createBlockAt(rock, 2, 1, 2, 0, -1);
    Block* high = terrain->createBlockAt(rock, 2, 2, 2, 0, -1);
    ASSERT_NE(high, nullptr);
    EXPECT_FALSE(high->getFace(FaceIndex::bottom)->isDrawn());
    EXPECT_FALSE(low->getFace(FaceIndex::top)->isDrawn());
    low->setLiquidLevel(40.0f);
    terrain->updateFacesAround(2, 2, 2);
    EXPECT_TRUE(high->getFace(FaceIndex::bottom)->isDrawn());
    // The lower block's surface shows under the block too: it does not reach the cell above.
    EXPECT_TRUE(low->getFace(FaceIndex::top)->isDrawn());
}

TEST_F(TerrainFaceVisibilityTest, ASharedInteriorBlockIsReplacedBeforeAnyOfItsFacesShows)
{
    auto terrain = std::make_unique<Terrain>(5, 5, 5);
    Block* shared = terrain->sharedInteriorBlock(rock);
    ASSERT_NE(shared, nullptr);
    for (std::int32_t x = 0; x < 5; ++x) {
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t z = 0; z < 5; ++z) {
                if (x >= 1 && x <= 3 && y == 1 && z >= 1 && z <= 3) {
                    terrain->setCell(shared, x, y, z);
                } else {
                    terrain->createBlockAt(rock, x, y, z, 0, -1);
                }
            }
        }
    }
    terrain->setBuildStage(Terrain::buildStageLive);
    // Digging down from the top exposes the shared cell below.
    terrain->removeBlockAt(2, 2, 2);
    Block* exposed = terrain->blockAt(2, 1, 2);
    ASSERT_NE(exposed, nullptr);
    EXPECT_EQ(exposed->shared, 0);
    EXPECT_TRUE(exposed->getFace(FaceIndex::top)->isDrawn());
    EXPECT_FALSE(exposed->getFace(FaceIndex::top)->isCovered());
    // Cells still enclosed keep the shared block.
    EXPECT_EQ(terrain->blockAt(1, 1, 2), shared);
    EXPECT_EQ(terrain->blockAt(3, 1, 3), shared);
    for (const BlockFace& face : shared->getFaces()) {
        EXPECT_FALSE(face.isDrawn());
    }
}

TEST_F(TerrainFaceVisibilityTest, CornersDarkenNextToBlocksInTheLayerOutsideTheFace)
{
    auto terrain = liveFloor(5, 4, 5);
    Block* block = terrain->createBlockAt(rock, 2, 1, 2, 0, -1);
    terrain->createBlockAt(rock, 3, 1, 3, 0, -1);
    terrain->createBlockAt(rock, 3, 2, 3, 0, -1);
    // Only the top's +x, +z corner (its third) has a block beside it, diagonally above.
    EXPECT_EQ(block->getFace(FaceIndex::top)->cornerLight, (std::array<std::uint8_t, 4> { 255, 255, 190, 255 }));
    // A face with a neighbour on its side goes dark at every corner.
    EXPECT_EQ(block->getFace(FaceIndex::bottom)->cornerLight, (std::array<std::uint8_t, 4> { 190, 190, 190, 190 }));
    // +x (layer x + 1): the column at (3, *, 3) stands at +z: corners 2 and 3; the ground
    // below the layer darkens corners 1 and 2.
    EXPECT_EQ(block->getFace(FaceIndex::plusX)->cornerLight, (std::array<std::uint8_t, 4> { 190, 190, 190, 255 }));
    // -x sees only the ground below: corners 1 and 2.
    EXPECT_EQ(block->getFace(FaceIndex::minusX)->cornerLight, (std::array<std::uint8_t, 4> { 190, 190, 255, 255 }));
    // The vertex colours follow the corner light.
    TerrainShape* chunk = terrain->chunkAt(0, 0, 0);
    const BlockFace* top = block->getFace(FaceIndex::top);
    const std::uint8_t* colours = chunk->colourStream().data() + static_cast<std::size_t>(top->quadIndex) * 16;
    const auto lit = static_cast<std::uint8_t>(static_cast<std::int32_t>(0.9f * static_cast<float>(top->red)));
    EXPECT_EQ(colours[0], lit);
    EXPECT_EQ(colours[8], static_cast<std::uint8_t>(lit * 190 / 255));
    // Removing the column lights the corner again.
    terrain->removeBlockAt(3, 2, 3);
    EXPECT_EQ(block->getFace(FaceIndex::top)->cornerLight, (std::array<std::uint8_t, 4> { 255, 255, 255, 255 }));
}

TEST_F(TerrainFaceVisibilityTest, LinkOrderIsTheSameForTheSameEditsAndChangesWithTheirOrder)
{
    // The slot order is simulated state: two terrains built by the same edits agree slot by slot.
    auto build = [](bool swap) {
        auto terrain = liveFloor(6, 4, 6);
        const std::array<std::array<std::int32_t, 3>, 2> edits { { { 2, 1, 2 }, { 3, 1, 2 } } };
        for (std::size_t i = 0; i < edits.size(); ++i) {
            const auto& cell = edits[swap ? edits.size() - 1 - i : i];
            terrain->createBlockAt(rock, cell[0], cell[1], cell[2], 0, -1);
        }
        std::vector<std::int32_t> slots;
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t y = 0; y < 4; ++y) {
                for (std::int32_t z = 0; z < 6; ++z) {
                    Block* block = terrain->blockAt(x, y, z);
                    if (block == nullptr) {
                        continue;
                    }
                    for (const BlockFace& face : block->getFaces()) {
                        for (std::int32_t s = 0; s < 4; ++s) {
                            const BlockFace* other = face.getLink(s);
                            slots.push_back(other != nullptr ? other->block->gridX * 1000 + other->block->gridY * 100
                                        + other->block->gridZ * 10 + other->index
                                                             : -1);
                        }
                    }
                }
            }
        }
        return slots;
    };
    EXPECT_EQ(build(false), build(false));
    EXPECT_NE(build(false), build(true));
}
