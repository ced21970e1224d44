// The world preview: its seeded terrain, edits applied in arrival order on the next turn and
// not before, refused edits changing nothing, and its place as the game's 3-D layer.
#include "game/world/WorldPreview.h"

#include "engine/display/Layer3D.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldReset.h"
#include "game/world/WorldStateHash.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::int32_t wallType = 54;

class WorldPreviewTest : public ::testing::Test {
protected:
    void SetUp() override { resetWorldState(); }
    void TearDown() override { resetWorldState(); }
};

} // namespace

TEST_F(WorldPreviewTest, ItIsTheActiveGameLayerWhileItLives)
{
    EXPECT_EQ(WorldPreview::active(), nullptr);
    {
        WorldPreview preview(0U);
        EXPECT_EQ(WorldPreview::active(), &preview);
        EXPECT_EQ(worldLayer3D(), static_cast<Layer3D*>(&preview));
        ASSERT_NE(preview.getTerrain(), nullptr);
        EXPECT_TRUE(preview.getTerrain()->isBuilt());
        EXPECT_EQ(preview.getTerrain()->gridWidth(), WorldPreview::width);
        EXPECT_EQ(preview.getTerrain()->gridHeight(), WorldPreview::height);
        EXPECT_EQ(preview.getTerrain()->gridDepth(), WorldPreview::depth);
    }
    EXPECT_EQ(WorldPreview::active(), nullptr);
    EXPECT_EQ(worldLayer3D(), nullptr) << "the hook no longer points at a deleted layer";
}

TEST_F(WorldPreviewTest, OneSeedGivesOneTerrainAndAnotherSeedAnother)
{
    std::uint64_t first = 0;
    {
        WorldPreview preview(5U);
        first = terrainStateHash(*preview.getTerrain());
    }
    resetWorldState();
    std::uint64_t again = 0;
    {
        WorldPreview preview(5U);
        again = terrainStateHash(*preview.getTerrain());
    }
    resetWorldState();
    std::uint64_t other = 0;
    {
        WorldPreview preview(6U);
        other = terrainStateHash(*preview.getTerrain());
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

TEST_F(WorldPreviewTest, EditsApplyInTheirOrderOnTheNextTurnAndRefusedOnesChangeNothing)
{
    WorldPreview preview(1U);
    Terrain& terrain = *preview.getTerrain();
    // Level 0 is filled everywhere; nothing stands at the top of the grid.
    Block* floor = terrain.blockAt(2, 0, 2);
    ASSERT_NE(floor, nullptr);
    const std::int32_t floorId = floor->id;

    preview.queueRemove(2, 0, 2);
    preview.queuePlace(wallType, 2, 0, 2, 1, 0, 3);
    preview.queueDamage(2, 0, 2, 2.0f);
    // Refused: a block floating at the top, a removal and a hit on empty cells.
    preview.queuePlace(wallType, 5, WorldPreview::height - 1, 5, 1, 0, 0);
    preview.queueRemove(6, WorldPreview::height - 1, 6);
    preview.queueDamage(7, WorldPreview::height - 1, 7, 1.0f);
    EXPECT_EQ(terrain.blockAt(2, 0, 2), floor) << "queued edits wait for the turn";

    preview.executeTurn();
    Block* wall = terrain.blockAt(2, 0, 2);
    ASSERT_NE(wall, nullptr);
    EXPECT_NE(wall->id, floorId);
    EXPECT_EQ(wall->typeCode, wallType);
    EXPECT_EQ(wall->team, 1);
    EXPECT_LT(wall->hp, wall->maxHp) << "the hit came after the placement";
    EXPECT_EQ(terrain.blockAt(5, WorldPreview::height - 1, 5), nullptr);
    EXPECT_EQ(preview.queuedEditCount(), 0U);

    // A turn with no edits leaves the terrain as it was.
    deleteDeferredBlocks();
    const std::uint64_t afterEdits = terrainStateHash(terrain);
    preview.executeTurn();
    EXPECT_EQ(terrainStateHash(terrain), afterEdits);
}
