/*
 * Checks tree blocks and the tree structures built from them: what the factory makes, how a
 * variant and a seed decide the shape, and how a placed tree splits when its trunk is cut. Most
 * tests grow a tree without placing it, so its blocks have coordinates relative to the trunk's
 * base at (0, 0, 0), and look them up by cell. The shape comes from the synced random generator,
 * so the seed has to be set before the tree is constructed. Grown trees are raw pointers that a
 * test ends with destroyWithBlocks, except the one handed to the terrain.
 */
#include "engine/core/RandomGenerator.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "game/world/TerrainMap.h"
#include "game/world/TerrainModel.h"
#include "game/world/TreeBlock.h"
#include "game/world/TreeStructure.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

using Cell = std::tuple<std::int32_t, std::int32_t, std::int32_t>;

class TreeTest : public WorldTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the terrain is made and torn down after the terrain is
        // gone.
        WorldTest::SetUp();
        terrain = floorTerrain(12, 12, 12);
    }
    // A tree of the variant grown with B seeded; owned by the test until thrown away.
    TreeStructure* grow(std::int32_t variant, std::int32_t seed)
    {
        // Seeding comes first because the constructor already draws the trunk height;
        // generateTreeShape then continues from the same sequence.
        setSyncedRandomSeed(seed);
        auto* tree = new TreeStructure(terrain.get(), variant);
        generateTreeShape(*tree);
        return tree;
    }
    // Indexes the blocks by position. Two blocks in one cell would leave a single entry, so the
    // map's size counts occupied cells.
    static std::map<Cell, Block*> cellsOf(const TreeStructure& tree)
    {
        std::map<Cell, Block*> cells;
        for (Block* block : tree.getBlocks()) {
            cells[{ block->gridX, block->gridY, block->gridZ }] = block;
        }
        return cells;
    }
    void TearDown() override
    {
        terrain.reset();
        WorldTest::TearDown();
    }
    std::unique_ptr<RecordingTerrain> terrain;
};

} // namespace

TEST_F(TreeTest, TheFactoryMakesTreeBlocksForCodes45To51Only)
{
    struct Case {
        std::int32_t code;
        float hp;
        std::uint8_t top;
        std::uint8_t bottom;
        std::uint8_t side;
    };
    // Codes 45 to 48 share 100 hp and one tile on the checked faces, while 49 to 51 have 40 hp.
    // Code 50 is the one whose top, bottom and side differ.
    const Case cases[] = { { 45, 100, 14, 14, 14 }, { 46, 100, 14, 14, 14 }, { 47, 100, 14, 14, 14 },
        { 48, 100, 14, 14, 14 }, { 49, 40, 15, 15, 15 }, { 50, 40, 8, 15, 11 }, { 51, 40, 15, 15, 15 } };
    for (const Case& c : cases) {
        std::unique_ptr<Block> block = createBlock(nullptr, c.code, 0, -1);
        ASSERT_NE(dynamic_cast<TreeBlock*>(block.get()), nullptr) << c.code;
        EXPECT_EQ(block->kind, BlockKind::tree);
        EXPECT_EQ(block->hp, c.hp);
        EXPECT_EQ(block->maxHp, c.hp);
        EXPECT_EQ(block->getFace(FaceIndex::top)->tile, c.top);
        EXPECT_EQ(block->getFace(FaceIndex::bottom)->tile, c.bottom);
        EXPECT_EQ(block->getFace(FaceIndex::plusX)->tile, c.side);
        // The position is negative on one axis and far up on another, and there is no terrain: a
        // tree block accepts it without checking bounds or support.
        EXPECT_TRUE(block->canPlaceAt(-5, 300, 7));
    }
    for (std::int32_t code : { 29, 30, 31, 66, 71, 82, 138 }) {
        EXPECT_EQ(createBlock(nullptr, code, 0, -1), nullptr) << code;
    }
    // Trunks of a terrain carry their model; leaves do not.
    std::unique_ptr<Block> trunk = createBlock(terrain.get(), 47, 0, -1);
    std::unique_ptr<Block> leaf = createBlock(terrain.get(), 49, 0, -1);
    ASSERT_NE(trunk->getModel(), nullptr);
    EXPECT_EQ(leaf->getModel(), nullptr);
    // The unique_ptr gives up the block first, so it is not deleted a second time when the pointer
    // goes out of scope.
    trunk.release()->remove(false);
    leaf.release()->remove(false);
}

TEST_F(TreeTest, EveryTreeDrawsItsTrunkHeightIncludingTheEmptyOnesOfASplit)
{
    for (std::int32_t seed = 1; seed < 40; ++seed) {
        setSyncedRandomSeed(seed);
        std::unique_ptr<BlockStructure> made = createBlockStructure(terrain.get(), StructureKind::tree);
        // Seeding resets the count, so the one draw is the trunk height taken at construction. A
        // tree that skipped it would shift the later draws of the shared sequence.
        EXPECT_EQ(syncedRandomCount(), 1);
        auto* tree = dynamic_cast<TreeStructure*>(made.get());
        ASSERT_NE(tree, nullptr);
        // The factory gives no variant, yet the height and crown limits are already filled in: a
        // height of 2 gives a crown from 2 to 4.
        EXPECT_EQ(tree->variant, -1);
        EXPECT_EQ(tree->kind, StructureKind::tree);
        EXPECT_EQ(tree->sharedHitPoints, 0);
        EXPECT_EQ(tree->fallsAsOne, 1);
        EXPECT_TRUE(tree->trunkHeight == 2 || tree->trunkHeight == 3);
        EXPECT_EQ(tree->crownTop, tree->trunkHeight + 2);
        EXPECT_EQ(tree->crownBottom, tree->trunkHeight);
    }
}

TEST_F(TreeTest, VariantsShapeTheirTrunksAndCrowns)
{
    for (std::int32_t seed = 1; seed <= 12; ++seed) {
        // Variant 0: birch trunk of a + 1 blocks, a layered 3 x 3 crown from a to a + 2.
        TreeStructure* birch = grow(0, seed);
        const std::int32_t a = birch->trunkHeight;
        std::map<Cell, Block*> cells = cellsOf(*birch);
        std::int32_t leaves = 0;
        for (const auto& [cell, block] : cells) {
            const auto [x, y, z] = cell;
            if (block->typeCode == 49) {
                ++leaves;
                EXPECT_TRUE(y >= a && y <= a + 2 && std::abs(x) <= 1 && std::abs(z) <= 1);
            } else {
                EXPECT_EQ(x, 0);
                EXPECT_EQ(z, 0);
                EXPECT_EQ(block->typeCode, y == 0 ? 48 : 47);
            }
        }
        // The trunk fills y 0 to a, so its top block sits in the crown's lowest layer. With a = 2
        // that is 3 trunk blocks and 18 to 26 leaves, 21 to 29 cells in total.
        EXPECT_EQ(static_cast<std::int32_t>(cells.size()) - leaves, a + 1);
        // 27 crown cells less the trunk's one, less up to eight corners.
        EXPECT_GE(leaves, 18);
        EXPECT_LE(leaves, 26);
        // The map still points at this tree's blocks, so it is filled again from the next tree
        // before it is read.
        birch->destroyWithBlocks();

        // Variant 6: two or three bark blocks, scaled across only, and no leaves.
        TreeStructure* bare = grow(6, seed);
        cells = cellsOf(*bare);
        EXPECT_TRUE(cells.size() == 2 || cells.size() == 3);
        for (const auto& [cell, block] : cells) {
            EXPECT_EQ(block->typeCode, std::get<1>(cell) == 0 ? 46 : 45);
            ASSERT_NE(block->getModel(), nullptr);
            EXPECT_GE(block->getModel()->scaleX, 1.0f);
            // The upper limit is about 1.167; the small addition absorbs float rounding.
            EXPECT_LE(block->getModel()->scaleX, 14.0f / 12.0f + 1e-6f);
            EXPECT_EQ(block->getModel()->scaleX, block->getModel()->scaleZ);
            EXPECT_EQ(block->getModel()->scaleY, 1.0f);
        }
        bare->destroyWithBlocks();

        // Variant 3: a 5 x 5 x 3 green crown from y 1 to 3 around a trunk of two blocks.
        TreeStructure* bush = grow(3, seed);
        cells = cellsOf(*bush);
        EXPECT_EQ(bush->trunkHeight, 1);
        for (const auto& [cell, block] : cells) {
            const auto [x, y, z] = cell;
            if (block->typeCode == 49) {
                EXPECT_TRUE(y >= 1 && y <= 3 && std::abs(x) <= 2 && std::abs(z) <= 2);
                EXPECT_GT(block->green, block->red);
                EXPECT_EQ(block->red, block->blue);
            } else {
                EXPECT_EQ(block->typeCode, y == 0 ? 46 : 45);
                EXPECT_LE(y, 1);
            }
        }
        bush->destroyWithBlocks();

        // Variant 2: the cross of five leaves over a bark trunk.
        TreeStructure* cross = grow(2, seed);
        cells = cellsOf(*cross);
        const std::int32_t top = cross->crownTop;
        EXPECT_EQ(top, cross->trunkHeight + 1);
        // One leaf sits on top of the trunk and four surround the trunk's highest block. With a
        // trunk height of 2, the trunk fills y 0 to 2, the single leaf is at 3 and the four are at
        // 2, which makes 8 blocks.
        for (const Cell& cell : { Cell { 0, top, 0 }, Cell { 1, top - 1, 0 }, Cell { -1, top - 1, 0 },
                 Cell { 0, top - 1, 1 }, Cell { 0, top - 1, -1 } }) {
            ASSERT_EQ(cells.count(cell), 1u);
            EXPECT_EQ(cells[cell]->typeCode, 49);
            EXPECT_EQ(cells[cell]->red, cells[cell]->green);
        }
        EXPECT_EQ(cells.size(), 5u + static_cast<std::size_t>(cross->trunkHeight + 1));
        cross->destroyWithBlocks();
    }
}

TEST_F(TreeTest, SnowyClimateTopsTheCrownWithSnowyLeaves)
{
    // The map has to be in place before a tree grows, because the climate decides which leaf code
    // the crown gets.
    terrain->map = std::make_unique<TerrainMap>(0, 1);
    ASSERT_EQ(terrain->getMap()->climate, MapClimate::snowy);
    for (std::int32_t seed = 1; seed <= 10; ++seed) {
        TreeStructure* tree = grow(1, seed);
        const std::map<Cell, Block*> cells = cellsOf(*tree);
        for (const auto& [cell, block] : cells) {
            const auto [x, y, z] = cell;
            if (block->kind != BlockKind::tree || block->typeCode == 45 || block->typeCode == 46) {
                continue;
            }
            // A leaf one layer below the top is snowy just when no block of the tree covers it.
            // With a crown top of 4, the leaf at (1, 3, 0) is snowy if (1, 4, 0) is empty, and one
            // at y 2 stays plain.
            const bool columnTopped = cells.count({ x, tree->crownTop, z }) == 1;
            const bool snowy = y == tree->crownTop || (y == tree->crownTop - 1 && !columnTopped);
            EXPECT_EQ(block->typeCode, snowy ? 50 : 49) << x << " " << y << " " << z;
            if (block->typeCode == 49) {
                EXPECT_EQ(block->red, 255);
            } else {
                EXPECT_EQ(block->red, block->blue);
            }
        }
        tree->destroyWithBlocks();
    }
}

TEST_F(TreeTest, TheSameGeneratorStateGrowsTheSameTree)
{
    // Turns a tree into plain numbers: position, type code and colour of its blocks in list order.
    // Comparing two results therefore also compares the order in which the blocks were added.
    auto describe = [](const TreeStructure& tree) {
        std::vector<std::array<std::int32_t, 7>> out;
        for (Block* block : tree.getBlocks()) {
            out.push_back({ block->gridX, block->gridY, block->gridZ, block->typeCode, block->red, block->green,
                block->blue });
        }
        return out;
    };
    for (std::int32_t variant = 0; variant <= 6; ++variant) {
        TreeStructure* first = grow(variant, 77);
        const std::int32_t draws = syncedRandomCount();
        const auto one = describe(*first);
        TreeStructure* second = grow(variant, 77);
        // An equal count shows that both trees consumed the same number of draws, so whatever
        // draws next continues from the same point.
        EXPECT_EQ(syncedRandomCount(), draws);
        EXPECT_EQ(describe(*second), one) << variant;
        first->destroyWithBlocks();
        second->destroyWithBlocks();
    }
}

TEST_F(TreeTest, DestroyingTheTrunkAtLevelOneSplitsTheTreeInTwo)
{
    // Seeds until a tree of trunk height 2 grows.
    TreeStructure* tree = nullptr;
    // Height 2 gives a trunk of three blocks, so there is one below and one above the block to be
    // destroyed. Trees of another height are destroyed and the next seed is tried.
    for (std::int32_t seed = 1; tree == nullptr; ++seed) {
        TreeStructure* candidate = grow(0, seed);
        if (candidate->trunkHeight == 2) {
            tree = candidate;
        } else {
            candidate->destroyWithBlocks();
        }
    }
    ASSERT_EQ(terrain->placeStructure(tree, 5, 1, 5), tree);
    // The trunk's base goes to (5, 1, 5), directly on the floor, so local heights 0, 1 and 2
    // become y 1, 2 and 3.
    Block* base = terrain->blockAt(5, 1, 5);
    Block* middle = terrain->blockAt(5, 2, 5);
    Block* upper = terrain->blockAt(5, 3, 5);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle->typeCode, 47);
    // Taken before the damage, because the split moves blocks out of this tree's list.
    const std::size_t total = tree->getBlocks().size();
    // The damage far exceeds the trunk block's 100 hp, so one hit destroys it.
    middle->takeDamage(1000.0f, 0, 0.0f);
    ASSERT_EQ(base->structure, tree);
    EXPECT_EQ(tree->getBlocks().size(), 1u);
    // The upper trunk block survives but changes its owner: it now belongs to a new tree that
    // holds the rest of the trunk and the crown.
    auto* crown = dynamic_cast<TreeStructure*>(upper->structure);
    ASSERT_NE(crown, nullptr);
    EXPECT_NE(crown, tree);
    EXPECT_EQ(crown->variant, -1);
    // The base stays with the old tree and the middle is gone, hence two fewer. A tree of 24
    // blocks would leave 1 and 22.
    EXPECT_EQ(crown->getBlocks().size(), total - 2);
}
