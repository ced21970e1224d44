/*
 * Checks that the builder makes columns of one to four blocks with a top type above a fill type,
 * and that the seed alone decides the result. Terrains are read cell by cell or compared by state
 * hash, with a world reset between the builds being compared.
 */
#include "game/world/SeededTerrainBuilder.h"

#include "game/world/Block.h"
#include "game/world/Terrain.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/WorldTestHarness.h"

class SeededTerrainBuilderTest : public WorldTest { };

TEST_F(SeededTerrainBuilderTest, EveryColumnIsFilledFromTheFloorToOneToFourBlocks)
{
    std::unique_ptr<Terrain> terrain = SeededTerrainBuilder(0).build(16, 12, 16);
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(terrain->isBuilt());
    std::set<std::int32_t> heights;
    for (std::int32_t x = 0; x < 16; ++x) {
        for (std::int32_t z = 0; z < 16; ++z) {
            std::int32_t top = 0;
            // Counts blocks upward from the floor, so top ends as the first empty cell and the
            // highest block is at top - 1.
            while (top < 12 && terrain->blockAt(x, top, z) != nullptr) {
                ++top;
            }
            for (std::int32_t y = top; y < 12; ++y) {
                EXPECT_EQ(terrain->blockAt(x, y, z), nullptr);
            }
            heights.insert(top);
            EXPECT_EQ(terrain->blockAt(x, top - 1, z)->typeCode, SeededTerrainBuilder::topType);
            // A column of one block consists of the top type alone, so fill is expected only below
            // taller ones.
            if (top > 1) {
                EXPECT_EQ(terrain->blockAt(x, 0, z)->typeCode, SeededTerrainBuilder::fillType);
            }
        }
    }
    // Equality demands that each of the four heights occurs among the 256 columns, and no other.
    EXPECT_EQ(heights, (std::set<std::int32_t> { 1, 2, 3, 4 }));
    // Natural ground is in no index, and building drew neither generator B nor an event.
    EXPECT_TRUE(terrain->blocksByTeam.empty());
    EXPECT_EQ(syncedRandomCount(), 0);
}

TEST_F(SeededTerrainBuilderTest, TheSameSeedBuildsTheSameTerrainAnotherSeedAnother)
{
    const std::uint64_t first = terrainStateHash(*SeededTerrainBuilder(5).build(8, 6, 8));
    // The hash also covers state outside the terrain, so each build has to start from the same
    // world.
    resetWorldForTests();
    const std::uint64_t again = terrainStateHash(*SeededTerrainBuilder(5).build(8, 6, 8));
    resetWorldForTests();
    const std::uint64_t other = terrainStateHash(*SeededTerrainBuilder(6).build(8, 6, 8));
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // The builder's own generator wraps modulo 2^32.
    SeededTerrainBuilder builder(0xFFFFFFFFu);
    // The seed is -1 modulo 2^32, so the result is 1013904223 - 1664525 = 1012239698.
    EXPECT_EQ(builder.next(), 0xFFFFFFFFu * 1664525u + 1013904223u);
    EXPECT_EQ(SeededTerrainBuilder(1).build(300, 2, 2), nullptr);
}

TEST_F(SeededTerrainBuilderTest, ColumnsStopAtTheGridHeight)
{
    // With a grid only 2 high, columns that would be 3 or 4 blocks tall must be cut short, not
    // fail the build.
    std::unique_ptr<Terrain> terrain = SeededTerrainBuilder(3).build(6, 2, 6);
    for (std::int32_t x = 0; x < 6; ++x) {
        for (std::int32_t z = 0; z < 6; ++z) {
            EXPECT_NE(terrain->blockAt(x, 0, z), nullptr);
        }
    }
}
