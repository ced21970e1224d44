/*
 * Checks how a group of blocks forms, shares hit points, splits and ends, over a floor terrain
 * that is built anew for each test. Most tests join walls through the fixture's helper, copy the
 * member list, trigger one event (a release, a member leaving or dying, a split, a move) and then
 * read the blocks and the structure directly. Those reads after the end rely on destruction being
 * deferred: a structure marked destroyed is still a readable object. Tests whose structure
 * outlives the event release its blocks last, which is what ends it.
 */
#include "engine/core/FastMath.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

namespace {
constexpr std::int32_t wall = 54;
constexpr float blockHitPoints = 10.0f;

class BlockStructureTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        terrain = floorTerrain(8, 6, 12);
    }
    // A structure (made with new: it ends with a deferred destroy) over walls at the cells.
    BlockStructure* structureOver(const std::vector<std::array<std::int32_t, 3>>& cells, bool shared)
    {
        auto* structure = new BlockStructure(terrain.get(), 1, 1, 1);
        // Set before the first block joins, because a sharing structure adds up its members' hit
        // points as they join: two walls of 10 give it 20.
        structure->sharedHitPoints = shared ? 1 : 0;
        for (const auto& cell : cells) {
            Block* block = terrain->createBlockAt(wall, cell[0], cell[1], cell[2], 1, -1);
            EXPECT_NE(block, nullptr);
            // The wall's own hit points are replaced before joining, so the sums in the tests rest
            // on 10 per block and not on the block type.
            block->hp = blockHitPoints;
            block->maxHp = blockHitPoints;
            structure->addBlock(block);
        }
        return structure;
    }
    std::unique_ptr<RecordingTerrain> terrain;
};
} // namespace

TEST_F(BlockStructureTest, ReleasingSharesTheHitPointsInWholeNumbersNeverBelowOne)
{
    struct Case {
        float structureHp;
        float blockMaxHp;
        bool shared;
        float expected;
    };
    // The share is the structure's hp divided by its member count, truncated, raised to at least 1
    // and capped by the block's maxHp. With three members, 2 / 3 truncates to 0 and becomes 1,
    // while 10 / 3 gives 3 but a maxHp of 2 holds it at 2.
    const Case cases[] = {
        { 10.0f, 10.0f, true, 3.0f }, // 10 / 3 truncated
        { 2.0f, 10.0f, true, 1.0f }, // never below 1
        { 10.0f, 2.0f, true, 2.0f }, // a block's maxHp caps its share
        { 10.0f, 10.0f, false, 7.0f }, // without shared hit points the blocks keep theirs
    };
    std::int32_t z = 1;
    for (const Case& c : cases) {
        BlockStructure* structure = structureOver({ { 1, 1, z }, { 2, 1, z }, { 3, 1, z } }, c.shared);
        // A copy, since releasing empties the structure's own list and the blocks are still
        // checked afterwards.
        const std::vector<Block*> blocks = structure->getBlocks();
        for (Block* block : blocks) {
            block->maxHp = c.blockMaxHp;
            // 7 differs from the shares expected in the sharing cases, so a block left untouched
            // by the release would show up.
            block->hp = 7.0f;
        }
        structure->hp = c.structureHp;
        structure->releaseBlocks();
        for (Block* block : blocks) {
            EXPECT_EQ(block->structure, nullptr);
            EXPECT_FLOAT_EQ(block->hp, c.expected) << "structure hp " << c.structureHp << " shared " << c.shared;
        }
        EXPECT_EQ(structure->getBlockCount(), 0);
        EXPECT_TRUE(structure->isDestroyed());
        // Released walls stay in the terrain, so the next case needs a fresh row of cells.
        ++z;
    }
}

TEST_F(BlockStructureTest, LeavingASharedStructureFreesTheWholeGroup)
{
    BlockStructure* structure = structureOver({ { 1, 1, 1 }, { 2, 1, 1 } }, true);
    const std::vector<Block*> blocks = structure->getBlocks();
    ASSERT_FLOAT_EQ(structure->hp, 20.0f);
    // One member leaving dissolves the whole sharing group: the 20 points are dealt out as 20 / 2
    // = 10 each, and the block that did not ask to leave is freed too.
    blocks[1]->setStructure(nullptr);
    EXPECT_EQ(blocks[0]->structure, nullptr);
    EXPECT_EQ(blocks[1]->structure, nullptr);
    EXPECT_FLOAT_EQ(blocks[0]->hp, 10.0f);
    EXPECT_TRUE(structure->isDestroyed());
}

TEST_F(BlockStructureTest, DestroyingAMemberOfALivingStructureKillsEveryMemberOnce)
{
    BlockStructure* structure = structureOver({ { 1, 1, 1 }, { 2, 1, 1 }, { 3, 1, 1 } }, true);
    const std::vector<Block*> blocks = structure->getBlocks();
    // Goes through the block, not the structure: with shared hit points a member's death is passed
    // on to the structure, which then kills the others.
    blocks[1]->destroy();
    EXPECT_EQ(structure->dead, 1);
    for (Block* block : blocks) {
        EXPECT_TRUE(block->dead);
        EXPECT_TRUE(block->isRemoved());
    }
    // The destroyed members stay listed until the structure goes; dying again does nothing.
    EXPECT_EQ(structure->getBlockCount(), 3);
    structure->die();
    EXPECT_TRUE(structure->isDestroyed());
    // Once deleted, the weak entries read null.
    deleteDeferredBlocks();
    EXPECT_TRUE(structure->getBlocks().empty());
}

TEST_F(BlockStructureTest, TheLastMemberLeavingAStructureWithoutSharedHitPointsDestroysIt)
{
    BlockStructure* structure = structureOver({ { 1, 1, 1 } }, false);
    // Reading the counter also advances it. If this call returns 100, the split draws 101 and 102,
    // and the next read returns 103.
    const std::int32_t before = nextUniqueId();
    structure->splitDisconnected();
    // A structure of one block: the split ends at once, after drawing its two marks.
    EXPECT_EQ(nextUniqueId(), before + 3);
    EXPECT_FALSE(structure->isDestroyed());
    Block* block = structure->getBlocks().front();
    // Taking the block out of the grid also takes it out of its structure. Being the last member,
    // it leaves the structure empty, and that destroys it.
    terrain->removeBlockAt(1, 1, 1);
    EXPECT_EQ(block->structure, nullptr);
    EXPECT_TRUE(structure->isDestroyed());
}

TEST_F(BlockStructureTest, AStructureSplitsIntoItsPartsAndTheLastPartFoundStays)
{
    struct Case {
        const char* name;
        std::vector<std::array<std::int32_t, 3>> cells;
        // The part each block (in join order) ends in: 0 the structure that was split, 1 and
        // 2 the new structures in the order they were made.
        std::vector<int> parts;
    };
    // Blocks connect through faces, so cells that differ in both x and z stay apart. Parts are
    // searched in join order and the last one found keeps the old structure: in the fourth case
    // the block at x = 5 leads, its part with x = 6 moves to structure 1, and x = 1 and 2 stay.
    const Case cases[] = {
        { "one connected group", { { 1, 1, 1 }, { 2, 1, 1 }, { 2, 2, 1 } }, { 0, 0, 0 } },
        { "edges do not connect", { { 1, 1, 0 }, { 2, 1, 1 } }, { 1, 0 } },
        { "three parts", { { 1, 1, 1 }, { 3, 1, 1 }, { 5, 1, 1 } }, { 1, 2, 0 } },
        { "the first joined block leads its part", { { 5, 1, 1 }, { 1, 1, 1 }, { 2, 1, 1 }, { 6, 1, 1 } },
            { 1, 0, 0, 1 } },
        { "neighbours along z connect", { { 1, 1, 0 }, { 1, 1, 1 }, { 3, 1, 0 } }, { 1, 1, 0 } },
    };
    std::int32_t z = 0;
    for (const Case& c : cases) {
        std::vector<std::array<std::int32_t, 3>> cells;
        // Taken by value so that shifting z leaves the case table as it is. Five cases at steps of
        // 2 reach z = 9 at most, inside the terrain's depth of 12.
        for (auto cell : c.cells) {
            cell[2] += z;
            cells.push_back(cell);
        }
        z += 2;
        BlockStructure* structure = structureOver(cells, false);
        // A kind other than the default, so the check further down proves that new structures copy
        // it from the one being split.
        structure->kind = StructureKind::restored;
        const std::int32_t id = structure->structureId;
        const std::vector<Block*> blocks = structure->getBlocks();
        // This call uses up one number, so the split's first draw is one higher; the done mark is
        // then firstMark + 1.
        const std::int32_t firstMark = nextUniqueId() + 1;
        structure->splitDisconnected();
        std::vector<BlockStructure*> made;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            BlockStructure* owner = blocks[i]->structure;
            ASSERT_NE(owner, nullptr) << c.name;
            int part = 0;
            if (owner != structure) {
                auto found = std::find(made.begin(), made.end(), owner);
                if (found == made.end()) {
                    // New structures are numbered by first appearance in join order, which matches
                    // the order in which the split makes them.
                    made.push_back(owner);
                    found = made.end() - 1;
                }
                part = static_cast<int>(found - made.begin()) + 1;
                EXPECT_EQ(owner->kind, StructureKind::restored) << c.name;
            }
            EXPECT_EQ(part, c.parts[i]) << c.name << " block " << i;
            // The frontier mark is drawn first, the done mark second: a block that moved was
            // searched to its end (done); the part that stays may keep frontier marks.
            if (part != 0) {
                EXPECT_EQ(blocks[i]->splitMark, firstMark + 1) << c.name;
            } else {
                EXPECT_TRUE(blocks[i]->splitMark == firstMark || blocks[i]->splitMark == firstMark + 1) << c.name;
            }
        }
        EXPECT_EQ(structure->structureId, id);
        for (BlockStructure* other : made) {
            other->releaseBlocks();
        }
        structure->releaseBlocks();
    }
}

// Unlike a release, a split does not round. One of three blocks moves with 10 / 3 hit points, the
// old structure keeps the other 6.67, and its maximum falls from 30 to 20.
TEST_F(BlockStructureTest, ASharedSplitGivesEachMovedBlockAnUntruncatedShare)
{
    BlockStructure* structure = structureOver({ { 1, 1, 1 }, { 3, 1, 1 }, { 4, 1, 1 } }, true);
    const std::vector<Block*> blocks = structure->getBlocks();
    structure->hp = 10.0f;
    structure->splitDisconnected();
    EXPECT_FLOAT_EQ(blocks[0]->hp, 10.0f / 3.0f);
    EXPECT_FLOAT_EQ(structure->hp, 10.0f - 10.0f / 3.0f);
    EXPECT_FLOAT_EQ(structure->maxHp, 20.0f);
    EXPECT_EQ(blocks[1]->structure, structure);
    ASSERT_NE(blocks[0]->structure, nullptr);
    EXPECT_FLOAT_EQ(blocks[0]->structure->hp, 10.0f / 3.0f);
    blocks[0]->structure->releaseBlocks();
    structure->releaseBlocks();
}

TEST_F(BlockStructureTest, APartOfAKindWithoutAStructureClassGoesFree)
{
    BlockStructure* structure = structureOver({ { 1, 1, 1 }, { 3, 1, 1 } }, false);
    // A kind code no structure class is made for.
    structure->kind = 4;
    const std::vector<Block*> blocks = structure->getBlocks();
    structure->splitDisconnected();
    EXPECT_EQ(blocks[0]->structure, nullptr);
    EXPECT_EQ(blocks[1]->structure, structure);
    EXPECT_EQ(structure->getBlockCount(), 1);
    structure->releaseBlocks();
}

TEST_F(BlockStructureTest, TheFactoryMakesPlainStructuresOfKindsZeroAndThreeOnly)
{
    // Kind 2 makes a tree (see the tree tests).
    const std::pair<std::int32_t, bool> cases[] = { { 0, true }, { 1, false }, { 3, true }, { 4, false },
        { -1, false } };
    for (const auto& [kind, made] : cases) {
        // A unique_ptr is enough here, because no block joins and so no deferred destroy is set
        // off.
        std::unique_ptr<BlockStructure> structure = createBlockStructure(terrain.get(), kind);
        ASSERT_EQ(structure != nullptr, made) << kind;
        if (structure != nullptr) {
            EXPECT_EQ(structure->kind, kind);
            EXPECT_EQ(structure->hp, 0.0f);
            EXPECT_EQ(structure->sharedHitPoints, 1);
            EXPECT_GE(structure->structureId, 1);
        }
    }
    // Without a terrain there is no source of ids, and the structure keeps -1.
    EXPECT_EQ(createBlockStructure(nullptr, 0)->structureId, -1);
}

TEST_F(BlockStructureTest, OwnersAnchorsAndCellsOfMembers)
{
    auto* structure = new BlockStructure(terrain.get(), 1, 2, 1);
    EXPECT_EQ(structure->getAnchorPosition(), (std::array<float, 3> { 0.0f, 0.0f, 0.0f }));
    Block* placed = terrain->createBlockAt(wall, 4, 1, 4, 1, -1);
    std::unique_ptr<Block> loose = createBlock(terrain.get(), wall, 1, -1);
    structure->addBlockAt(placed, 0, 0, 0);
    structure->addBlockAt(loose.get(), 0, 1, 0);
    // A block that has a cell keeps it; one without takes the relative cell.
    EXPECT_EQ(placed->getPosition(), (std::array<float, 3> { 4.0f, 1.0f, 4.0f }));
    EXPECT_EQ(loose->getPosition(), (std::array<float, 3> { 0.0f, 1.0f, 0.0f }));
    structure->setOwner(3, 2);
    EXPECT_EQ(placed->team, 3);
    EXPECT_EQ(loose->player, 2);
    structure->setTeam(5);
    EXPECT_EQ(loose->team, 5);
    // The anchor is held in cells and reported in world units of 50 per cell, so cell 2 gives 100.
    structure->gridAnchor = { 1.0f, 2.0f, 3.0f };
    EXPECT_EQ(structure->getAnchorPosition(), (std::array<float, 3> { 50.0f, 100.0f, 150.0f }));
    // Detaches the loose block while its unique_ptr still owns it; that pointer deletes it at the
    // end of the scope.
    structure->releaseBlocks();
}

TEST_F(BlockStructureTest, AStructurePlacedAndMovedKeepsItsShape)
{
    auto* structure = new BlockStructure(terrain.get(), 2, 1, 1);
    std::unique_ptr<Block> left = createBlock(terrain.get(), wall, 1, -1);
    std::unique_ptr<Block> right = createBlock(terrain.get(), wall, 1, -1);
    structure->addBlockAt(left.get(), 0, 0, 0);
    structure->addBlockAt(right.get(), 1, 0, 0);
    // Relative cells are offset by the given corner: the right block at relative x = 1 lands at 2
    // + 1 = 3.
    ASSERT_EQ(terrain->placeStructure(structure, 2, 1, 2), structure);
    // The grid now holds both blocks, so the unique_ptrs must let go, or they would delete blocks
    // that are still in the terrain.
    Block* l = left.release();
    Block* r = right.release();
    EXPECT_EQ(terrain->blockAt(3, 1, 2), r);
    // The grid entries move along with the blocks: z goes from 2 to 5 and the old cells are left
    // empty.
    structure->moveBlocksBy(0, 0, 3);
    EXPECT_EQ(terrain->blockAt(2, 1, 5), l);
    EXPECT_EQ(terrain->blockAt(3, 1, 5), r);
    EXPECT_EQ(terrain->blockAt(2, 1, 2), nullptr);
    structure->releaseBlocks();
}
