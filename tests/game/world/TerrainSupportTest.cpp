/*
 * Tests which blocks fall when their support goes, and how falling blocks land. Most tests build a
 * small terrain, take a block away or call checkSupport on an empty cell beside the blocks in
 * question, and look at the falling flags; some then run updates until the blocks land, while
 * others call landFallingBlock directly to test one landing rule. Support passes from block to
 * block through faces that are strong enough, and ends at the floor or at a terrain block. Further
 * cases cover liquids, structures, moves between cells, the flag that stops falling and the limit
 * on the search.
 */
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

namespace {
constexpr std::int32_t wall = 54;
constexpr std::int32_t rock = 42;
constexpr std::int32_t water = 32;

class TerrainSupportTest : public WorldTest {
protected:
    // Runs turns until nothing falls (at most the count).
    static void settle(Terrain& terrain, int turns = 200)
    {
        // The limit ends the loop if a block never lands; the position checks after it then fail
        // instead of the test hanging.
        for (int i = 0; i < turns && !terrain.fallingBlocks.empty(); ++i) {
            terrain.update();
        }
    }
    // The grid must hold this very block and its falling flag must be clear, so neither another
    // block in the cell nor one still on its way down counts as landed.
    static bool inCell(Terrain& terrain, Block* block, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        return terrain.blockAt(x, y, z) == block && block->falling == 0;
    }
};
} // namespace

TEST_F(TerrainSupportTest, ATowerWhoseOnlySupportGoesFallsAndLandsTogether)
{
    auto terrain = floorTerrain(5, 8, 5);
    Block* base = terrain->createBlockAt(wall, 2, 1, 2, 1, -1);
    Block* middle = terrain->createBlockAt(wall, 2, 2, 2, 1, -1);
    Block* top = terrain->createBlockAt(wall, 2, 3, 2, 1, -1);
    ASSERT_NE(top, nullptr);
    terrain->removeBlock(base);
    terrain->update();
    EXPECT_TRUE(middle->isFalling());
    EXPECT_TRUE(top->isFalling());
    // The chain starts falling from its last searched block back to its first.
    EXPECT_EQ(terrain->fallingBlocks, (std::vector<Block*> { top, middle }));
    settle(*terrain);
    // Both drop by one layer and keep their order, since one block was taken from beneath them.
    EXPECT_TRUE(inCell(*terrain, middle, 2, 1, 2));
    EXPECT_TRUE(inCell(*terrain, top, 2, 2, 2));
    EXPECT_EQ(middle->fallVelocity, 0.0f);
}

TEST_F(TerrainSupportTest, ABridgeHeldByATerrainBlockStaysUntilItsAnchorGoes)
{
    auto terrain = floorTerrain(6, 6, 5);
    // The rock column fills layers 1 to 3 at x = 0, and the bridge runs from its top block along
    // layer 3 over empty cells.
    for (std::int32_t y = 1; y <= 3; ++y) {
        ASSERT_NE(terrain->createBlockAt(rock, 0, y, 2, 0, -1), nullptr);
    }
    std::vector<Block*> bridge;
    for (std::int32_t x = 1; x <= 4; ++x) {
        bridge.push_back(terrain->createBlockAt(wall, x, 3, 2, 1, -1));
        ASSERT_NE(bridge.back(), nullptr);
    }
    // Something beside the bridge goes: the bridge is held through the rock column.
    terrain->createBlockAt(wall, 4, 2, 2, 1, -1);
    // Taking this wall away makes the next update check the bridge, although the wall was never
    // its anchor.
    terrain->removeBlockAt(4, 2, 2);
    terrain->update();
    EXPECT_TRUE(terrain->fallingBlocks.empty());
    // The rock left in layer 2 touches the bridge at an edge and not at a face, so it cannot hold
    // it.
    terrain->removeBlockAt(0, 3, 2);
    terrain->update();
    EXPECT_EQ(terrain->fallingBlocks.size(), bridge.size());
    for (Block* block : bridge) {
        EXPECT_TRUE(block->isFalling());
    }
    settle(*terrain);
    for (std::size_t i = 0; i < bridge.size(); ++i) {
        // From layer 3 down to layer 1, directly on the floor. Bridge block i was built at x = i +
        // 1 and must still be there.
        EXPECT_TRUE(inCell(*terrain, bridge[i], static_cast<std::int32_t>(i) + 1, 1, 2)) << i;
    }
}

TEST_F(TerrainSupportTest, ATerrainBlockOverAnEmptyColumnHoldsWhatIsJoinedToIt)
{
    auto terrain = std::make_unique<RecordingTerrain>(6, 6, 5);
    // Placed before the live stage with nothing beneath it. It counts as support all the same,
    // because it is a terrain block.
    terrain->createBlockAt(rock, 2, 3, 2, 0, -1);
    terrain->setBuildStage(Terrain::buildStageLive);
    Block* held = terrain->createBlockAt(wall, 3, 3, 2, 1, -1);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(terrain->createBlockAt(wall, 4, 3, 2, 1, -1), nullptr);
    // The wall at x = 4 is there to be removed: that starts a support check on its neighbour.
    terrain->removeBlockAt(4, 3, 2);
    terrain->update();
    EXPECT_TRUE(inCell(*terrain, held, 3, 3, 2));
}

TEST_F(TerrainSupportTest, AFaceWeakerThanTheWeightDoesNotHold)
{
    struct Case {
        std::uint8_t strength;
        bool falls;
    };
    // A strength of 3 is just enough and 2 is not, so the case pair marks the exact limit for a
    // wall.
    for (const Case c : { Case { 2, true }, Case { 3, false } }) {
        auto terrain = floorTerrain(5, 5, 5);
        terrain->createBlockAt(rock, 1, 1, 2, 0, -1);
        terrain->createBlockAt(rock, 1, 2, 2, 0, -1);
        Block* side = terrain->createBlockAt(wall, 2, 2, 2, 1, -1);
        ASSERT_NE(side, nullptr);
        // Nothing is under the wall, so its one contact is this face against the rock at x = 1.
        side->getFace(FaceIndex::minusX)->strength = c.strength;
        // The cell passed in is the empty one next to the wall, as if a block had just left it;
        // the check looks at the neighbours of that cell.
        terrain->checkSupport(2, 2, 3);
        EXPECT_EQ(side->isFalling(), c.falls) << int(c.strength);
    }
}

TEST_F(TerrainSupportTest, ABlockRestingOnLiquidStaysWhereASinkingOneFalls)
{
    struct Case {
        std::uint8_t contact;
        bool falls;
    };
    for (const Case c : { Case { Block::restsOnLiquid, false }, Case { Block::displacesLiquid, true } }) {
        auto terrain = floorTerrain(5, 5, 5);
        Block* pool = terrain->createBlockAt(water, 2, 1, 2, 0, -1);
        ASSERT_NE(pool, nullptr);
        // The water's top face is too weak to carry a block by strength, so the outcome depends on
        // liquidContact alone.
        ASSERT_LT(pool->getFace(FaceIndex::top)->getStrength(), Block::defaultWeight);
        std::unique_ptr<Block> made = createBlock(terrain.get(), wall, 1, -1);
        // Both cases are placed with the same contact and switched afterwards, so they differ in
        // the support check and not in the placing.
        made->liquidContact = Block::restsOnLiquid;
        Block* raft = terrain->placeBlock(made.get(), 2, 2, 2);
        ASSERT_EQ(raft, made.get());
        // The terrain owns the block once placeBlock has returned it. The assert comes first, so a
        // failed placing leaves the block with the unique_ptr, which frees it.
        made.release();
        raft->liquidContact = c.contact;
        terrain->checkSupport(2, 2, 3);
        EXPECT_EQ(raft->isFalling(), c.falls) << int(c.contact);
    }
}

TEST_F(TerrainSupportTest, ASinkingBlockLandingOnLiquidReplacesIt)
{
    auto terrain = floorTerrain(5, 5, 5);
    Block* pool = terrain->createBlockAt(water, 2, 1, 2, 0, -1);
    Block* block = terrain->createBlockAt(wall, 1, 1, 2, 1, -1);
    block->liquidContact = Block::displacesLiquid;
    terrain->startBlockFalling(1, 1, 2, 0.0f);
    ASSERT_TRUE(block->isFalling());
    // Lands the block straight in the water cell, one column from where it started falling.
    EXPECT_TRUE(terrain->landFallingBlock(block, 2, 1, 2));
    // The pointer can still be read because removed blocks are deferred and not deleted at once.
    EXPECT_TRUE(pool->isRemoved());
    EXPECT_TRUE(inCell(*terrain, block, 2, 1, 2));
    // A block that rests on liquid does not displace it.
    Block* other = terrain->createBlockAt(wall, 3, 1, 2, 1, -1);
    Block* second = terrain->createBlockAt(water, 3, 1, 3, 0, -1);
    ASSERT_NE(second, nullptr);
    terrain->startBlockFalling(3, 1, 2, 0.0f);
    // Set after the fall has begun, so that it affects the landing and nothing before it.
    other->liquidContact = Block::restsOnLiquid;
    EXPECT_FALSE(terrain->landFallingBlock(other, 3, 1, 3));
    // A refused landing changes nothing: the block goes on falling.
    EXPECT_TRUE(other->isFalling());
}

TEST_F(TerrainSupportTest, FallingNeighboursLandTogetherOnlyWithNearlyEqualVelocities)
{
    struct Case {
        float difference;
        bool together;
    };
    // The limit lies above 0.05, and a difference of 0.1 is already too much.
    for (const Case c : { Case { 0.05f, true }, Case { 0.1f, false }, Case { 0.2f, false } }) {
        auto terrain = floorTerrain(5, 5, 5);
        Block* a = terrain->createBlockAt(wall, 1, 1, 2, 1, -1);
        Block* b = terrain->createBlockAt(wall, 2, 1, 2, 1, -1);
        terrain->startBlockFalling(1, 1, 2, 0.0f);
        terrain->startBlockFalling(2, 1, 2, c.difference);
        ASSERT_TRUE(b->isFalling());
        // Only a is landed here; if b stops as well, it was brought down along with a.
        terrain->landFallingBlock(a, 1, 1, 2);
        EXPECT_EQ(!b->isFalling(), c.together) << c.difference;
    }
}

TEST_F(TerrainSupportTest, ABlockGluedAboveLandsOnTheLandingBlock)
{
    auto terrain = floorTerrain(5, 6, 5);
    Block* lower = terrain->createBlockAt(wall, 2, 1, 2, 1, -1);
    Block* upper = terrain->createBlockAt(wall, 2, 2, 2, 1, -1);
    ASSERT_NE(upper, nullptr);
    // The velocities differ by 4, far beyond what blocks side by side may differ by and still land
    // together.
    terrain->startBlockFalling(2, 2, 2, -9.0f);
    terrain->startBlockFalling(2, 1, 2, -5.0f);
    // Directly above with strong faces: glued whatever its velocity.
    terrain->landFallingBlock(lower, 2, 1, 2);
    EXPECT_TRUE(inCell(*terrain, lower, 2, 1, 2));
    EXPECT_TRUE(inCell(*terrain, upper, 2, 2, 2));
}

TEST_F(TerrainSupportTest, ABlockLandingAboveTheTopLayerIsRemovedNotLeftNowhere)
{
    auto terrain = floorTerrain(4, 3, 4);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    terrain->startBlockFalling(1, 1, 1, 0.0f);
    HudRecorder hud(*terrain);
    // The layers are 0 to 2, so layer 3 has no cell. The call still returns true, as the block has
    // been dealt with and must not go on falling.
    EXPECT_TRUE(terrain->landFallingBlock(block, 1, 3, 1));
    EXPECT_TRUE(block->isRemoved());
    EXPECT_TRUE(terrain->fallingBlocks.empty());
    // Exactly once: a block queued twice would be deleted twice.
    EXPECT_EQ(std::count(deferredBlocks().begin(), deferredBlocks().end(), block), 1);
    EXPECT_EQ(hud.take(), (std::vector<std::string> { formatString("7284 %d -1 -1 -1", block->id) }));
}

TEST_F(TerrainSupportTest, MovesSetTheDisabledFlagAndLiquidHeights)
{
    auto terrain = floorTerrain(6, 5, 6);
    // With this area, x = 5 lies outside and disables the block, and the move back to (3, 3)
    // enables it again.
    terrain->setPlayableArea(1, 4, 1, 4, 0.0f);
    Block* block = terrain->createBlockAt(wall, 2, 1, 2, 1, -1);
    ASSERT_TRUE(terrain->moveBlockToCell(block, 5, 1, 2));
    EXPECT_EQ(block->disabled, 1);
    ASSERT_TRUE(terrain->moveBlockToCell(block, 3, 1, 3));
    EXPECT_EQ(block->disabled, 0);
    // Layer 5 is above a grid five layers high, and layer 0 is taken by the floor; both moves are
    // refused.
    EXPECT_FALSE(terrain->moveBlockToCell(block, 3, 5, 3));
    EXPECT_FALSE(terrain->moveBlockToCell(block, 3, 0, 3));
}

TEST_F(TerrainSupportTest, ALiquidMovedUnderLiquidIsFullElseItLosesItsTop)
{
    auto terrain = std::make_unique<RecordingTerrain>(5, 4, 5);
    for (std::int32_t x = 0; x < 5; ++x) {
        for (std::int32_t z = 0; z < 5; ++z) {
            terrain->createBlockAt(rock, x, 0, z, 0, -1);
        }
    }
    Block* under = terrain->createBlockAt(water, 1, 1, 1, 0, -1);
    ASSERT_NE(terrain->createBlockAt(water, 1, 2, 1, 0, -1), nullptr);
    terrain->setBuildStage(Terrain::buildStageLive);
    Block* liquid = terrain->createBlockAt(water, 3, 1, 3, 0, -1);
    ASSERT_NE(liquid, nullptr);
    // Open water is 35 high and water beneath other water fills its cell at 50, so a move has to
    // work out the height again for the new cell.
    EXPECT_EQ(liquid->height, 35.0f);
    // Frees the cell below the upper water block, since a move into an occupied cell would be
    // refused.
    terrain->removeBlock(under);
    ASSERT_TRUE(terrain->moveBlockToCell(liquid, 1, 1, 1));
    EXPECT_EQ(liquid->height, 50.0f);
    ASSERT_TRUE(terrain->moveBlockToCell(liquid, 3, 1, 1));
    EXPECT_EQ(liquid->height, 35.0f);
}

TEST_F(TerrainSupportTest, WithTheNeverFallFlagNothingFalls)
{
    auto terrain = floorTerrain(5, 5, 5);
    Block* block = terrain->createBlockAt(wall, 2, 1, 2, 1, -1);
    Block* above = terrain->createBlockAt(wall, 2, 2, 2, 1, -1);
    terrain->neverFall = true;
    terrain->startBlockFalling(2, 1, 2, 0.0f);
    EXPECT_FALSE(block->isFalling());
    // With the flag set, a block counts as attached without any search, so removing the block
    // below it starts no fall.
    EXPECT_TRUE(terrain->isBlockAttached(above, 3, 3, 3));
    terrain->removeBlock(block);
    terrain->update();
    EXPECT_FALSE(above->isFalling());
}

TEST_F(TerrainSupportTest, AStructureThatFallsAsOneDropsAndLandsWhole)
{
    auto terrain = floorTerrain(6, 6, 5);
    Block* pillar = terrain->createBlockAt(wall, 1, 1, 2, 1, -1);
    Block* a = terrain->createBlockAt(wall, 1, 2, 2, 1, -1);
    Block* b = terrain->createBlockAt(wall, 2, 2, 2, 1, -1);
    ASSERT_NE(b, nullptr);
    auto* structure = new BlockStructure(terrain.get(), 2, 1, 1);
    structure->addBlock(a);
    structure->addBlock(b);
    // b's faces toward a are weak: only the structure keeps them together.
    b->getFace(FaceIndex::minusX)->strength = 0;
    terrain->removeBlock(pillar);
    terrain->update();
    EXPECT_TRUE(a->isFalling());
    EXPECT_TRUE(b->isFalling());
    EXPECT_EQ(structure->falling, 1);
    settle(*terrain);
    EXPECT_TRUE(inCell(*terrain, a, 1, 1, 2));
    // b had nothing under it before the fall either; it drops one layer with a and ends on the
    // floor.
    EXPECT_TRUE(inCell(*terrain, b, 2, 1, 2));
    EXPECT_EQ(structure->falling, 0);
    structure->releaseBlocks();
}

TEST_F(TerrainSupportTest, ACheckNeedingMoreNodesThanThePoolEndsAsGrounded)
{
    // A floating plate of 6,400 joined blocks: the search runs out of its 5,000 nodes.
    auto terrain = std::make_unique<RecordingTerrain>(80, 4, 81);
    for (std::int32_t x = 0; x < 80; ++x) {
        for (std::int32_t z = 0; z < 80; ++z) {
            terrain->createBlockAt(wall, x, 2, z, 1, -1);
        }
    }
    terrain->setBuildStage(Terrain::buildStageLive);
    // When the search runs out of nodes, the plate is treated as supported, so a very large
    // floating group stays up instead of falling on a half-finished result.
    terrain->checkSupport(0, 2, 80);
    EXPECT_TRUE(terrain->supportPoolExhausted);
    EXPECT_TRUE(terrain->fallingBlocks.empty());
    // A small plate is searched to its end and falls.
    auto small = std::make_unique<RecordingTerrain>(5, 4, 5);
    small->createBlockAt(wall, 1, 2, 1, 1, -1);
    small->createBlockAt(wall, 2, 2, 1, 1, -1);
    small->setBuildStage(Terrain::buildStageLive);
    // Cell (3, 2, 1) is empty and touches the second block. Two blocks are far below the limit, so
    // the search finishes and finds no ground.
    small->checkSupport(3, 2, 1);
    EXPECT_FALSE(small->supportPoolExhausted);
    EXPECT_EQ(small->fallingBlocks.size(), 2u);
}
