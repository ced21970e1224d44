/*
 * Checks the properties that createBlock gives terrain blocks by type code, and how those blocks
 * take damage. Most tests create a block without a terrain and read its fields and faces; the
 * damage test needs a live terrain, because a destroyed block must also leave its cell. Tints come
 * from the cosmetic generator, so the tests either bound them or predict them from a copy of that
 * generator.
 */
#include "game/world/TerrainBlock.h"

#include "game/world/BlockFactory.h"
#include "tests/game/world/WorldTestHarness.h"

class TerrainBlockTest : public WorldTest { };

TEST_F(TerrainBlockTest, EveryRowSetsItsTilesAndStrength)
{
    struct Case {
        std::int32_t code;
        std::array<std::uint8_t, 3> tiles; // top, bottom, sides
        bool indestructible;
    };
    const Case cases[] = {
        { 21, { 32, 32, 32 }, true },
        { 37, { 1, 3, 2 }, false },
        { 38, { 8, 3, 9 }, false },
        { 39, { 3, 3, 3 }, false },
        { 40, { 4, 4, 4 }, false },
        { 41, { 5, 5, 5 }, false },
        { 42, { 6, 6, 6 }, false },
        { 43, { 7, 7, 7 }, true },
        { 44, { 8, 7, 10 }, true },
    };
    for (const Case& c : cases) {
        auto block = createBlock(nullptr, c.code, 0, -1);
        ASSERT_NE(block, nullptr) << c.code;
        EXPECT_EQ(block->kind, BlockKind::terrain);
        EXPECT_EQ(block->hp, 500.0f);
        EXPECT_EQ(block->maxHp, 500.0f);
        EXPECT_EQ(block->indestructible, c.indestructible) << c.code;
        EXPECT_EQ(block->getFace(FaceIndex::top)->tile, c.tiles[0]) << c.code;
        EXPECT_EQ(block->getFace(FaceIndex::bottom)->tile, c.tiles[1]) << c.code;
        // Relies on the four sides having consecutive indices from minusX to plusZ.
        for (std::int32_t side = FaceIndex::minusX; side <= FaceIndex::plusZ; ++side) {
            EXPECT_EQ(block->getFace(side)->tile, c.tiles[2]) << c.code;
            EXPECT_EQ(block->getFace(side)->strength, 255);
        }
        EXPECT_EQ(block->liquid, 0);
        EXPECT_EQ(block->liquidContact, Block::displacesLiquid);
        // A grey tint between 214 and 238.
        EXPECT_EQ(block->red, block->green);
        // One random shade serves all three channels, so the tint varies in brightness but stays
        // grey, and the faces take it over.
        EXPECT_EQ(block->green, block->blue);
        EXPECT_GE(block->red, 214);
        EXPECT_LE(block->red, 238);
        EXPECT_EQ(block->getFace(FaceIndex::plusZ)->red, block->red);
    }
}

TEST_F(TerrainBlockTest, GraniteAndTheBaseCannotBeDestroyedRockCan)
{
    auto terrain = liveTerrain(3, 3, 3);
    for (std::int32_t code : { 21, 43 }) {
        Block* block = terrain->createBlockAt(code, 1, 0, 1, 1, -1);
        EXPECT_FALSE(block->takeDamage(1.0e6f, 0, 1.0f));
        // Calling destroy directly must not get round the protection either.
        block->destroy();
        EXPECT_FALSE(block->dead);
        // Empties the cell for the next code, and at the end for the rock.
        terrain->removeBlockAt(1, 0, 1);
    }
    Block* rock = terrain->createBlockAt(42, 1, 0, 1, 1, -1);
    // Of 500 points 499 are taken, leaving 1: the block has to survive this and fall to the next
    // single point.
    EXPECT_TRUE(rock->takeDamage(499.0f, 0, 0.0f));
    EXPECT_FALSE(rock->dead);
    EXPECT_TRUE(rock->takeDamage(1.0f, 0, 0.0f));
    EXPECT_TRUE(rock->dead);
    EXPECT_EQ(terrain->blockAt(1, 0, 1), nullptr);
}

TEST_F(TerrainBlockTest, WaterIsAnIndestructibleSeeThroughLiquidWithSlipperyFaces)
{
    struct Case {
        std::int32_t code;
        std::array<std::int32_t, 3> colour;
    };
    const Case cases[] = {
        { 32, { 119, 119, 136 } },
        { 33, { 68, 68, 85 } },
        { 34, { 187, 187, 204 } },
        { 35, { 227, 255, 0 } },
    };
    for (const Case& c : cases) {
        cosmeticRandomGenerator().seed(99);
        // The copy foretells the draw without advancing the real generator. This works only while
        // the tint is the first cosmetic draw in creating the block.
        RandomGenerator copy = cosmeticRandomGenerator();
        const std::int32_t h = copy.nextInt(0, 8);
        auto block = createBlock(nullptr, c.code, 0, -1);
        EXPECT_EQ(block->liquid, 1);
        EXPECT_EQ(block->seeThrough, 1);
        EXPECT_TRUE(block->indestructible);
        EXPECT_EQ(block->liquidContact, 0);
        EXPECT_EQ(block->red, c.colour[0] - h) << c.code;
        EXPECT_EQ(block->green, c.colour[1] - h) << c.code;
        // The same draw darkens each channel, but a channel of 0 stays 0 instead of going
        // negative, as blue does for code 35.
        EXPECT_EQ(block->blue, c.colour[2] == 0 ? 0 : c.colour[2] - h) << c.code;
        for (std::int32_t index = 0; index < FaceIndex::count; ++index) {
            const BlockFace* face = block->getFace(index);
            EXPECT_EQ(face->tile, 0);
            // Only the bottom has full strength; the top and sides have 1.
            EXPECT_EQ(face->strength, index == FaceIndex::bottom ? 255 : 1) << index;
            EXPECT_FLOAT_EQ(face->getMoveCostFactor(), 1.5f);
            EXPECT_FLOAT_EQ(face->getSpeedFactor(), 0.8f);
        }
    }
}

TEST_F(TerrainBlockTest, IceIsLowerLetsLightThroughAndCanBeDestroyed)
{
    cosmeticRandomGenerator().seed(5);
    RandomGenerator copy = cosmeticRandomGenerator();
    const std::int32_t h = copy.nextInt(0, 8);
    auto ice = createBlock(nullptr, 36, 0, -1);
    // Lower than a full cell of 50.
    EXPECT_EQ(ice->height, 42.5f);
    EXPECT_EQ(ice->lightPasses, 1);
    EXPECT_EQ(ice->liquid, 0);
    EXPECT_FALSE(ice->indestructible);
    EXPECT_EQ(ice->liquidContact, Block::displacesLiquid);
    // As with water, one draw is taken off all three channels: a draw of 3 would give 185, 215 and
    // 233.
    EXPECT_EQ(ice->red, 188 - h);
    EXPECT_EQ(ice->green, 218 - h);
    EXPECT_EQ(ice->blue, 236 - h);
    EXPECT_EQ(ice->getFace(FaceIndex::top)->tile, 8);
    EXPECT_EQ(ice->getFace(FaceIndex::top)->strength, 1);
    EXPECT_EQ(ice->getFace(FaceIndex::minusZ)->strength, 1);
    EXPECT_EQ(ice->getFace(FaceIndex::bottom)->strength, 255);
}

TEST_F(TerrainBlockTest, ColoursDrawOnlyTheCosmeticGenerator)
{
    // Both the generator's state and its count of draws are kept, to show that creating blocks
    // leaves the two untouched. A synced draw spent on a colour would shift the random events that
    // follow it.
    const RandomGenerator before = syncedRandomGenerator();
    const std::int32_t count = syncedRandomCount();
    std::set<std::int32_t> greys;
    for (int i = 0; i < 40; ++i) {
        greys.insert(createBlock(nullptr, 37, 0, -1)->red);
    }
    createBlock(nullptr, 32, 0, -1);
    createBlock(nullptr, 36, 0, -1);
    EXPECT_EQ(syncedRandomGenerator(), before);
    EXPECT_EQ(syncedRandomCount(), count);
    // Two grass blocks usually differ: forty draws give more than one shade.
    EXPECT_GT(greys.size(), 1u);
}
