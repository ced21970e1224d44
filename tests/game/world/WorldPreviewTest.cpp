// The world preview: its seeded terrain, edits applied in arrival order on the next turn and
// not before, refused edits changing nothing, its place as the game's 3-D layer and battle
// scene, and the battlefield it sets up from a map type and seed or a saved snapshot.
#include "game/world/WorldPreview.h"

#include "engine/display/Layer3D.h"
#include "game/world/Block.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldReset.h"
#include "game/world/WorldStateHash.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr std::int32_t wallType = 54;

// Resets before and after a test, so neither a preview nor its hooks carry over, even when an
// assertion ends the test early.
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
        // The inner scope ends the preview's life in mid-test, so the checks after it see what its
        // destructor leaves.
        WorldPreview preview(0U);
        EXPECT_EQ(WorldPreview::active(), &preview);
        // The cast compares base-class addresses: a base subobject need not lie at the same
        // address as the whole object.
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

// Every preview lives in its own block and is gone before the reset, so two previews do not exist
// at once and equal hashes come from the seed, not from shared state.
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
    // The id is copied now because the floor block may be deleted once its removal runs, after
    // which the pointer must not be read.
    const std::int32_t floorId = floor->id;

    // Three edits on one cell make the order visible. The wall can stand there only after the
    // floor is removed, and the damage shows on the wall only if it comes after the placement.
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
    // The cell holds a new block, not the old floor with a changed type.
    EXPECT_NE(wall->id, floorId);
    EXPECT_EQ(wall->typeCode, wallType);
    EXPECT_EQ(wall->team, 1);
    EXPECT_LT(wall->hp, wall->maxHp) << "the hit came after the placement";
    EXPECT_EQ(terrain.blockAt(5, WorldPreview::height - 1, 5), nullptr);
    // Refused edits leave the queue too, so they are not tried again on a later turn.
    EXPECT_EQ(preview.queuedEditCount(), 0U);

    // A turn with no edits leaves the terrain as it was.
    deleteDeferredBlocks();
    // Taken after the deferred blocks are deleted, so the comparison covers the empty turn and
    // nothing else.
    const std::uint64_t afterEdits = terrainStateHash(terrain);
    preview.executeTurn();
    EXPECT_EQ(terrainStateHash(terrain), afterEdits);
}

TEST_F(WorldPreviewTest, EachExecutedTurnRunsTheTerrainsTurnSoATowerFallsOnItsSupportsRemoval)
{
    WorldPreview preview(3U);
    Terrain* terrain = preview.getTerrain();
    // Above the tallest column of the seeded ground: a two-block tower on a pillar.
    std::int32_t ground = 0;
    // Climbs the column to its first empty cell. The height is tested first, so a full column
    // stops at the top of the grid instead of asking for a cell above it.
    while (ground < WorldPreview::height && terrain->blockAt(4, ground, 4) != nullptr) {
        ++ground;
    }
    ASSERT_LT(ground + 3, WorldPreview::height);
    // Queued from the ground up, since a block with nothing under it is refused. If the ground
    // ends at 3, the pillar stands at 3 and the tower at 4 and 5.
    preview.queuePlace(wallType, 4, ground, 4, 1, -1, 0);
    preview.queuePlace(wallType, 4, ground + 1, 4, 1, -1, 0);
    preview.queuePlace(wallType, 4, ground + 2, 4, 1, -1, 0);
    preview.executeTurn();
    Block* top = terrain->blockAt(4, ground + 2, 4);
    ASSERT_NE(top, nullptr);
    preview.queueRemove(4, ground, 4);
    preview.executeTurn();
    EXPECT_TRUE(top->isFalling()) << "the support check ran in the same turn";
    // The limit of 100 turns makes a tower that does not land fail the test instead of looping for
    // ever.
    for (int turn = 0; turn < 100 && !terrain->fallingBlocks.empty(); ++turn) {
        preview.executeTurn();
    }
    // With the pillar gone the tower drops one level, so its top block, the same object, ends
    // where the lower one stood: from 5 to 4 when the ground is 3.
    EXPECT_EQ(terrain->blockAt(4, ground + 1, 4), top);
}

TEST_F(WorldPreviewTest, ABarePreviewIsTheBattleSceneWithoutASkyAndNoSetUpBuildsOverItsTerrain)
{
    {
        WorldPreview preview(4U);
        EXPECT_EQ(Environment::current(), &preview);
        EXPECT_TRUE(preview.isBare());
        EXPECT_EQ(preview.sky, nullptr);
        // Hashing the seeded terrain before both set-up calls shows that neither replaces nor
        // edits it.
        const std::uint64_t before = terrainStateHash(*preview.getTerrain());
        preview.setUpBattlefield();
        preview.setUpNow();
        EXPECT_FALSE(preview.battlefieldReady);
        ASSERT_NE(preview.getTerrain(), nullptr);
        EXPECT_EQ(preview.getTerrain()->gridWidth(), WorldPreview::width);
        EXPECT_EQ(terrainStateHash(*preview.getTerrain()), before);
    }
    EXPECT_EQ(Environment::current(), nullptr);
}

TEST_F(WorldPreviewTest, ABattlePreviewIsSetUpOnceOnTheSmallSquareGridWithItsOwnSeed)
{
    // Builds one battle preview, checks its settings and grid, and returns the terrain's hash. The
    // preview is destroyed before the reset, so the next call starts from an empty world.
    auto hashOf = [](std::int32_t mapType, std::int32_t mapSeed) {
        std::uint64_t hash = 0;
        {
            PreviewBattle battle;
            battle.mapType = mapType;
            battle.mapSeed = mapSeed;
            WorldPreview preview(battle);
            EXPECT_FALSE(preview.isBare());
            EXPECT_EQ(preview.getTerrain(), nullptr) << "the battlefield waits for its set-up";
            const MatchSettings settings = preview.battleSettings();
            EXPECT_EQ(settings.mapSizeClass, WorldPreview::previewSizeClass);
            EXPECT_TRUE(settings.squareMap);
            EXPECT_EQ(settings.terrainMapType, mapType);
            EXPECT_EQ(settings.mapSeed, mapSeed);
            EXPECT_FALSE(settings.loadedGame);
            preview.setUpNow();
            EXPECT_TRUE(preview.battlefieldReady);
            EXPECT_NE(preview.sky, nullptr);
            Terrain* terrain = preview.getTerrain();
            // The fatal ASSERT macros need a function that returns void, and this lambda returns a
            // hash. It therefore records the failure and returns 0 itself, before the null terrain
            // is used.
            if (terrain == nullptr) {
                ADD_FAILURE() << "the set-up made no terrain";
                return std::uint64_t { 0 };
            }
            EXPECT_EQ(terrain->gridWidth(), WorldPreview::generatedWidth);
            EXPECT_EQ(terrain->gridHeight(), WorldPreview::generatedHeight);
            EXPECT_EQ(terrain->gridDepth(), WorldPreview::generatedDepth);
            hash = terrainStateHash(*terrain);
            // The terrain pointer from before is used again on purpose: a second set-up must leave
            // that terrain in place and unchanged.
            preview.setUpNow();
            EXPECT_EQ(terrainStateHash(*terrain), hash) << "set up once";
        }
        resetWorldState();
        return hash;
    };
    // Equal map type and seed must give equal hashes. The later call differs by 1 in the seed
    // alone, so the map type cannot explain another result.
    const std::uint64_t first = hashOf(7, 1234);
    EXPECT_EQ(hashOf(7, 1234), first);
    // The seed given, not one drawn from the synchronised generator, shapes the map.
    EXPECT_NE(hashOf(7, 1235), first);
}

TEST_F(WorldPreviewTest, ASavedGamesPreviewSetsUpFromItsSnapshotAndHour)
{
    PreviewBattle battle;
    battle.fromSavedGame = true;
    battle.snapshot = { 1, 2, 3 };
    battle.savedHour = 14;
    // The preview is not set up here. The test reads the settings it would use, so three arbitrary
    // bytes are enough for a snapshot.
    const WorldPreview preview(battle);
    const MatchSettings settings = preview.battleSettings();
    EXPECT_TRUE(settings.loadedGame);
    EXPECT_EQ(settings.savedSnapshot, battle.snapshot);
    EXPECT_EQ(settings.savedHour, 14);
}
