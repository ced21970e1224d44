/*
 * Checks how a Terrain fills its grid from a map: column heights, the indestructible floor, shared
 * blocks, trees, mineral cubes, the random draws and the recovery after a build error. Tests that
 * need known columns put a FixedHeightMap into the terrain before generate, so the fill runs on
 * heights from a table; others take the whole map from a type and a seed. Flags and hooks have to
 * be set before generate, because a terrain that is already built ignores a further call.
 * Repeatability is checked by hashing the state of two runs that start from the same reset.
 */
#include "engine/core/RandomGenerator.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainMap.h"
#include "game/world/TreeStructure.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A map whose columns have the heights of a table (the rest of the map as generated).
class FixedHeightMap : public TerrainMap {
public:
    // otherwise is a height and a switch in one: zero or more is used for each column missing from
    // the table, while a negative value, the default, leaves those columns to the base map.
    FixedHeightMap(std::int32_t type, std::map<std::pair<std::int32_t, std::int32_t>, float> table,
        float otherwise = -1.0f)
        : TerrainMap(type, 1)
        , table(std::move(table))
        , otherwise(otherwise)
    {
    }
    float getHeight(std::int32_t x, std::int32_t z) const override
    {
        // The table comes before otherwise, and a negative height in it is returned as it stands,
        // such as the -4 of the first test. Only otherwise treats a negative value as unset.
        auto found = table.find({ x, z });
        if (found != table.end()) {
            return found->second;
        }
        return otherwise >= 0.0f ? otherwise : TerrainMap::getHeight(x, z);
    }
    std::map<std::pair<std::int32_t, std::int32_t>, float> table;
    float otherwise;
};

// Counts the filled cells over the whole height, so a gap lowers the result but does not end the
// count. It equals the column's height only where the column is solid.
std::int32_t columnBlocks(const Terrain& terrain, std::int32_t x, std::int32_t z)
{
    std::int32_t n = 0;
    for (std::int32_t y = 0; y < terrain.gridHeight(); ++y) {
        n += terrain.blockAt(x, y, z) != nullptr ? 1 : 0;
    }
    return n;
}

class TerrainGenerationTest : public WorldTest {
protected:
    // The terrain is already built on return, so a test that needs its own map or flags has to
    // make its Terrain itself.
    std::unique_ptr<Terrain> generated(std::int32_t w, std::int32_t h, std::int32_t d, std::int32_t type,
        std::int32_t seed)
    {
        auto terrain = std::make_unique<Terrain>(w, h, d);
        terrain->generate(type, seed);
        return terrain;
    }
};

} // namespace

TEST_F(TerrainGenerationTest, ColumnsGetAtLeastTwoLevelsAndStopThreeBelowTheTop)
{
    // The expected count drops the fraction, then stays between 2 and the grid height less 3: 5.9
    // becomes 5, -4 becomes 2, and 27 just reaches 30 - 3.
    struct Case {
        float height;
        std::int32_t blocks;
    };
    // On a grid 30 high: 0.7 gives two levels, 29 gives 27.
    const Case cases[] = { { 0.7f, 2 }, { -4.0f, 2 }, { 2.0f, 2 }, { 5.9f, 5 }, { 27.0f, 27 }, { 29.0f, 27 } };
    std::map<std::pair<std::int32_t, std::int32_t>, float> table;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The cases land on x = 1, 3, 5, 7, 9 and 11 at z = 1, so no two are neighbours and none
        // lies on the border of the 14 x 4 grid.
        table[{ static_cast<std::int32_t>(2 * i + 1), 1 }] = cases[i].height;
    }
    Terrain terrain(14, 30, 4);
    // Type 14 (desert) fills every level below the top: the count is the level count.
    terrain.map = std::make_unique<FixedHeightMap>(14, table);
    terrain.generate(14, 1);
    ASSERT_TRUE(terrain.isBuilt());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(columnBlocks(terrain, static_cast<std::int32_t>(2 * i + 1), 1), cases[i].blocks) << cases[i].height;
    }
}

TEST_F(TerrainGenerationTest, GridsLowerThanThreeHoldWhatFits)
{
    // Low columns get their two forced levels, capped at the grid's height.
    for (std::int32_t height : { 1, 2, 3 }) {
        Terrain terrain(6, height, 6);
        terrain.map = std::make_unique<FixedHeightMap>(6, std::map<std::pair<std::int32_t, std::int32_t>, float> {}, 0.5f);
        terrain.generate(6, 3);
        ASSERT_TRUE(terrain.isBuilt()) << height;
        for (std::int32_t x = 0; x < 6; ++x) {
            for (std::int32_t z = 0; z < 6; ++z) {
                // Heights 1, 2 and 3 give 1, 2 and 2 blocks. Three below the top would be -2, -1
                // and 0 here, so the two forced levels have to win over that limit.
                EXPECT_EQ(columnBlocks(terrain, x, z), std::min(height, 2)) << height;
            }
        }
    }
}

TEST_F(TerrainGenerationTest, EveryBlockOfTheLowestLayerIsIndestructible)
{
    for (std::int32_t type : { 0, 7, 11, 12 }) {
        auto terrain = generated(24, 12, 24, type, 5);
        for (std::int32_t x = 0; x < 24; ++x) {
            for (std::int32_t z = 0; z < 24; ++z) {
                const Block* block = terrain->blockAt(x, 0, z);
                ASSERT_NE(block, nullptr);
                EXPECT_TRUE(block->indestructible) << type;
                EXPECT_EQ(block->typeCode, 43);
            }
        }
    }
}

TEST_F(TerrainGenerationTest, ARandomBattlefieldDrawsTheSeedThenTheMapType)
{
    for (std::int32_t seed : { 1, 2, 3, 4, 5, 6 }) {
        // The expected values are drawn first, then the generator goes back to the same seed so
        // that generate meets the same stream. The order and ranges of these two draws have to
        // match those in generate.
        setSyncedRandomSeed(seed);
        const std::int32_t expectedSeed = syncedRandomInt(0, 100000);
        const std::int32_t pick = syncedRandomInt(0, 2);
        setSyncedRandomSeed(seed);
        Terrain terrain(12, 8, 12);
        terrain.generate(-1, -1);
        ASSERT_NE(terrain.getMap(), nullptr);
        // The seed is compared as a float. Values up to 100000 lie far below 2^24, so the
        // conversion is exact and equality can be asked for.
        EXPECT_EQ(terrain.getMap()->getSeed(), static_cast<float>(expectedSeed));
        // The second draw is an index into this table, so the order of its entries counts: 0 is
        // type 6, 1 is type 4 and 2 is type 15.
        EXPECT_EQ(terrain.getMap()->getType(), (std::array<std::int32_t, 3> { 6, 4, 15 })[static_cast<std::size_t>(pick)]);
    }
}

TEST_F(TerrainGenerationTest, OuterWallsAndBottomFacesKeepTheirBlocksOwn)
{
    struct Case {
        bool outerWalls;
        bool bottomFaces;
    };
    for (const Case& c : { Case { false, false }, Case { true, false }, Case { false, true } }) {
        Terrain terrain(20, 12, 20);
        terrain.showOuterWalls = c.outerWalls;
        terrain.showBottomFaces = c.bottomFaces;
        terrain.generate(1, 9);
        std::int32_t shared = 0;
        for (std::int32_t x = 0; x < 20; ++x) {
            for (std::int32_t y = 0; y < 12; ++y) {
                for (std::int32_t z = 0; z < 20; ++z) {
                    const Block* block = terrain.blockAt(x, y, z);
                    // A shared value of 0 marks a block of its own; the two rules below concern
                    // the others.
                    if (block == nullptr || block->shared == 0) {
                        continue;
                    }
                    ++shared;
                    const bool ring = x == 0 || x == 19 || z == 0 || z == 19;
                    EXPECT_FALSE(c.outerWalls && ring) << x << " " << z;
                    EXPECT_FALSE(c.bottomFaces && y == 0);
                }
            }
        }
        // Without this a terrain that shared no blocks at all would pass, since the checks above
        // run only on shared ones.
        EXPECT_GT(shared, 0);
    }
}

TEST_F(TerrainGenerationTest, TreesAndMineralCubesGrowOnTheirSpots)
{
    auto terrain = generated(40, 30, 40, 7, 1234);
    std::int32_t cubes = 0;
    // Several cells can point to the same structure, so a set of pointers counts each tree once.
    std::set<const BlockStructure*> trees;
    for (std::int32_t x = 0; x < 40; ++x) {
        for (std::int32_t y = 0; y < 30; ++y) {
            for (std::int32_t z = 0; z < 40; ++z) {
                const Block* block = terrain->blockAt(x, y, z);
                if (block == nullptr) {
                    continue;
                }
                if (block->typeCode == 52) {
                    ++cubes;
                    // Standing on an indestructible block.
                    EXPECT_TRUE(terrain->blockAt(x, y - 1, z)->indestructible);
                }
                if (block->kind == BlockKind::tree) {
                    ASSERT_NE(dynamic_cast<const TreeStructure*>(block->structure), nullptr);
                    trees.insert(block->structure);
                }
            }
        }
    }
    // Each resource spot has to yield exactly one cube, whereas a tree spot may stay empty, so the
    // trees are only bounded by their spots.
    EXPECT_EQ(cubes, static_cast<std::int32_t>(terrain->getMap()->resourceSpots.size()));
    EXPECT_GT(trees.size(), 0u);
    EXPECT_LE(trees.size(), terrain->getMap()->treeSpots.size());
}

TEST_F(TerrainGenerationTest, MoreThanTwoPlayersOfAMultiplayerGameTwinTheResourceSpots)
{
    worldHooks().isMultiplayerGame = [] { return true; };
    battlefieldHooks().matchPlayerCount = [] { return 3; };
    auto three = generated(60, 12, 25, 6, 4);
    EXPECT_EQ(three->getMap()->playerFactor, 2);
    EXPECT_EQ(three->getMap()->resourceSpots.size(), 6u);
    // Only the player count differs from the first run, so the factor falling from 2 to 1 comes
    // from it alone: two players are not more than two.
    battlefieldHooks().matchPlayerCount = [] { return 2; };
    auto two = generated(60, 12, 25, 6, 4);
    EXPECT_EQ(two->getMap()->playerFactor, 1);
}

TEST_F(TerrainGenerationTest, ALiveTerrainOrOneWithoutAGridIsNeverGeneratedAgain)
{
    auto terrain = generated(12, 8, 12, 6, 3);
    const std::uint64_t before = terrainStateHash(*terrain);
    terrain->generate(7, 99);
    EXPECT_EQ(terrainStateHash(*terrain), before);
    // A grid without cells is turned down before a map is made, so the map pointer stays null as
    // well.
    Terrain empty(0, 0, 0);
    empty.generate(6, 3);
    EXPECT_FALSE(empty.isBuilt());
    EXPECT_EQ(empty.getMap(), nullptr);
}

TEST_F(TerrainGenerationTest, TheRecoveryAlertsAndBuildsAWholeBattlefieldOnTheSetUpsGrid)
{
    std::vector<std::string> alerts;
    // Text and level are joined into one string, so a single comparison checks both and also that
    // exactly one alert came.
    battlefieldHooks().showAlert = [&alerts](const std::string& text, std::int32_t level) {
        alerts.push_back(text + "@" + std::to_string(level));
    };
    battlefieldHooks().battlefieldGridSize = [] { return std::array<std::int32_t, 3> { 20, 10, 16 }; };
    Terrain terrain(0, 0, 0);
    terrain.recoverFromBuildError();
    EXPECT_EQ(alerts, (std::vector<std::string> { "There was an error building this area.@-1" }));
    EXPECT_TRUE(terrain.isBuilt());
    EXPECT_EQ(terrain.gridWidth(), 20);
    EXPECT_EQ(terrain.gridDepth(), 16);
    const std::int32_t type = terrain.getMap()->getType();
    EXPECT_TRUE(type == 6 || type == 4 || type == 15);
}

TEST_F(TerrainGenerationTest, TwoResetRunsGenerateEveryMapTypeAlike)
{
    // Each run resets the world and the generator itself, so it does not matter which of the two
    // calls in the comparison is evaluated first. The count of synced draws is hashed too: it
    // catches a run that draws once more yet ends with the same blocks.
    auto run = [](std::int32_t type, std::int32_t seed) {
        resetWorldForTests();
        setSyncedRandomSeed(42);
        Terrain terrain(30, 14, 30);
        terrain.generate(type, seed);
        StateHasher hasher;
        addTerrainToStateHash(terrain, hasher);
        addBattlefieldToStateHash(terrain, hasher);
        hasher.addInt(syncedRandomCount());
        return hasher.value();
    };
    for (std::int32_t type = 0; type <= 20; ++type) {
        for (std::int32_t seed : { 0, 77, 99999 }) {
            EXPECT_EQ(run(type, seed), run(type, seed)) << type << " " << seed;
        }
    }
}
