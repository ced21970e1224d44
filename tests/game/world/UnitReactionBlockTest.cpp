/*
 * Exercises the blocks that react to the death of their commander's units: the recycler, which
 * counts deaths by type, and the resurrection totem, which rolls a chance. A test places blocks,
 * has the fake commander announce deaths at chosen points, and then reads the spawns the commander
 * was asked for. Stack sizes take effect only after a terrain update, so tests with stacks run one
 * before the first death.
 */
#include "engine/core/RandomGenerator.h"
#include "game/data/NPCUnitType.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockPower.h"
#include "game/world/UnitReactionBlock.h"
#include "tests/game/world/FakeCommanders.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

constexpr std::int32_t player = 1;
constexpr std::int32_t team = 1;

// The middle of the cell in x and z, at a height of one cell. That is the floor of level 1, where
// the tests put their lowest blocks.
std::array<float, 3> cellFloor(float x, float z)
{
    return { x * Block::cellSize + Block::halfCell, Block::cellSize, z * Block::cellSize + Block::halfCell };
}

// The first unit types of the catalogue with the rank.
std::vector<std::int32_t> typesOfRank(std::int32_t rank, std::size_t count)
{
    // Walks the ids upwards and skips gaps. It can return fewer ids than asked for, so the caller
    // checks the size.
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 0; id <= 148 && ids.size() < count; ++id) {
        const NPCUnitType* type = getNPCUnitType(id);
        if (type != nullptr && type->requiredLevel == rank) {
            ids.push_back(id);
        }
    }
    return ids;
}

} // namespace

class UnitReactionBlockTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        seams = std::make_unique<SeamRecorder>();
        // The catalogue has to exist before the rank-one types are looked up below.
        buildUnitTypeCatalogue();
        terrain = floorTerrain(40, 6, 40);
        commanders = std::make_unique<FakeCommanders>(terrain.get());
        commanders->side(player).team = team;
        rankOne = typesOfRank(1, 4);
        // The tests index this list up to 3. A fatal failure in SetUp keeps the test body from
        // running with a shorter one.
        ASSERT_EQ(rankOne.size(), 4u);
    }
    void TearDown() override
    {
        // Iterates over a copy, because removing a block may change the terrain's own list during
        // the loop.
        for (Block* block : std::vector<Block*>(terrain->activeBlocks)) {
            terrain->removeBlock(block);
        }
        // The removed blocks are really deleted here, while the commanders they listen to and the
        // terrain still exist.
        deleteDeferredBlocks();
        commanders.reset();
        terrain.reset();
        releaseUnitTypeCatalogue();
        seams.reset();
        WorldTest::TearDown();
    }
    UnitReactionBlock* place(std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        // The cast is unchecked, so the code passed in has to name a unit reaction block. A failed
        // creation comes back as null, for the test to assert on.
        auto* block = static_cast<UnitReactionBlock*>(terrain->createBlockAt(code, x, y, z, team, player));
        if (block != nullptr && block->getPower() != nullptr) {
            // No power network here: a block that needs nothing is powered.
            block->getPower()->setDemand(0.0f);
        }
        return block;
    }
    // A unit of the type dies at the point and its commander says so.
    void death(std::int32_t typeId, const std::array<float, 3>& at, bool hero = false)
    {
        FakeSquadUnit& unit = commanders->makeUnit(player, typeId, at);
        // The flag is set before the announcement, since the blocks read the unit while it is
        // being announced.
        unit.hero = hero;
        commanders->announceDeath(player, unit);
    }
    void settleStacks()
    {
        // Advances the turn and updates once, which makes the blocks of a stack work out their
        // shared bonus and reach.
        ++seams->turn;
        terrain->update();
    }
    std::size_t respawns()
    {
        std::size_t count = 0;
        // Taking the spawns also empties the commander's list, so each call reports what has
        // happened since the last one.
        for (const std::string& line : commanders->takeSpawns()) {
            count += line.empty() ? 0 : 1;
        }
        return count;
    }

    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<RecordingTerrain> terrain;
    std::unique_ptr<FakeCommanders> commanders;
    std::vector<std::int32_t> rankOne;
};

TEST_F(UnitReactionBlockTest, ARecyclerRespawnsOnEveryFourthDeathOfAType)
{
    UnitReactionBlock* recycler = place(BlockType::recycler, 10, 1, 10);
    ASSERT_NE(recycler, nullptr);
    struct Step {
        std::int32_t deaths;
        std::size_t respawned;
    };
    std::int32_t total = 0;
    // The running totals are 3, 4, 7 and 8, and a respawn comes at 4 and at 8. The count is
    // therefore not reset by a respawn.
    for (const Step& step : { Step { 3, 0 }, Step { 1, 1 }, Step { 3, 0 }, Step { 1, 1 } }) {
        for (std::int32_t i = 0; i < step.deaths; ++i) {
            death(rankOne[0], cellFloor(11, 10));
        }
        total += step.deaths;
        EXPECT_EQ(respawns(), step.respawned) << "after " << total << " deaths";
    }
    EXPECT_EQ(recycler->diedCount.at(rankOne[0]), total);
    // Six is the number of deaths that brought no respawn: three before the fourth and three
    // before the eighth.
    EXPECT_EQ(std::count(commanders->effects.begin(), commanders->effects.end(),
                  formatString("effect 0 on %d", recycler->id)),
        6);
}

TEST_F(UnitReactionBlockTest, DeathsOfDifferentTypesAreCountedApart)
{
    UnitReactionBlock* recycler = place(BlockType::recycler, 10, 1, 10);
    ASSERT_NE(recycler, nullptr);
    // Eight deaths in all, but two for each type. A single shared counter would have respawned
    // twice.
    for (std::int32_t type : rankOne) {
        death(type, cellFloor(11, 10));
        death(type, cellFloor(11, 10));
    }
    EXPECT_EQ(respawns(), 0u);
    EXPECT_EQ(recycler->diedCount.size(), 4u);
}

// The reach along x is 500 for one recycler and 600 for two; along z the area is a band.
TEST_F(UnitReactionBlockTest, TheReachGrowsWithTheStackAndSpansTheMapAlongZ)
{
    struct Case {
        std::int32_t stack;
        std::array<float, 3> at;
        bool counted;
    };
    const std::array<float, 3> centre = cellFloor(10, 10);
    // The reach includes its edge: a death at exactly 500 counts for one recycler. The death 1500
    // away along z counts as well, since z is not held to that reach.
    const std::vector<Case> cases {
        { 1, { centre[0] + 600.0f, centre[1], centre[2] }, false },
        { 2, { centre[0] + 600.0f, centre[1], centre[2] }, true },
        { 1, { centre[0] + 500.0f, centre[1], centre[2] }, true },
        { 1, { centre[0], centre[1], centre[2] + 1500.0f }, true },
    };
    for (const Case& c : cases) {
        std::vector<UnitReactionBlock*> stack;
        for (std::int32_t y = 1; y <= c.stack; ++y) {
            stack.push_back(place(BlockType::recycler, 10, y, 10));
            ASSERT_NE(stack.back(), nullptr);
        }
        // Without this update the second recycler would not yet widen the reach when the death is
        // announced.
        settleStacks();
        death(rankOne[1], c.at);
        // The map gains an entry at the first counted death, so a single death is enough to tell
        // whether the place was in reach.
        EXPECT_EQ(stack.front()->diedCount.count(rankOne[1]) != 0, c.counted)
            << "stack " << c.stack << " at " << c.at[0] << " " << c.at[2];
        // Each case starts with new blocks and thus empty counts, which matters because all cases
        // use the same unit type.
        for (UnitReactionBlock* block : stack) {
            terrain->removeBlock(block);
        }
        deleteDeferredBlocks();
    }
}

TEST_F(UnitReactionBlockTest, HeroesAreNeverCountedAndARemovedBlockHearsNothing)
{
    UnitReactionBlock* recycler = place(BlockType::recycler, 10, 1, 10);
    ASSERT_NE(recycler, nullptr);
    // Four deaths, because with ordinary units the fourth would have respawned one.
    for (int i = 0; i < 4; ++i) {
        death(rankOne[0], cellFloor(10, 11), true);
    }
    EXPECT_TRUE(recycler->diedCount.empty());
    EXPECT_EQ(respawns(), 0u);
    // Removal only defers the deletion, so the pointer may still be read below until the deferred
    // blocks are deleted.
    terrain->removeBlock(recycler);
    death(rankOne[0], cellFloor(10, 11));
    EXPECT_TRUE(recycler->diedCount.empty()) << "a removed block ignores its commander";
    deleteDeferredBlocks();
    // Deleted, it no longer listens: a death reaches nobody.
    death(rankOne[0], cellFloor(10, 11));
}

// Each totem of a stack rolls 0.25 + 0.05 x totems; only the lowest one spawns.
TEST_F(UnitReactionBlockTest, AStackOfResurrectionTotemsRollsEachButSpawnsOnlyFromTheLowest)
{
    UnitReactionBlock* lower = place(BlockType::resurrectionTotem, 10, 1, 10);
    UnitReactionBlock* upper = place(BlockType::resurrectionTotem, 10, 2, 10);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    // One totem gives 0.25 + 0.05 * 1 = 0.3. The upper one is counted only after the update, and
    // both then hold 0.35.
    EXPECT_FLOAT_EQ(lower->stackBonusFactor, 0.3f);
    settleStacks();
    EXPECT_FLOAT_EQ(lower->stackBonusFactor, 0.35f);
    EXPECT_FLOAT_EQ(upper->stackBonusFactor, 0.35f);
    std::int32_t lowerSpawns = 0;
    // At 0.35 about 21 of the 60 deaths should succeed for the lower totem, so the loose bounds at
    // the end allow for any ordinary run of draws.
    for (int i = 0; i < 60; ++i) {
        const std::int32_t before = lower->triggerCount + upper->triggerCount;
        const std::int32_t lowerBefore = lower->triggerCount;
        death(rankOne[2], cellFloor(11, 10));
        const std::size_t spawned = respawns();
        // Holds even when both totems succeed on the same death, since the upper one does not
        // spawn a second unit.
        EXPECT_LE(spawned, 1u);
        // The lower totem's success spawns a unit whose creation both count as a trigger.
        if (lower->triggerCount > lowerBefore) {
            ++lowerSpawns;
            EXPECT_EQ(spawned, 1u);
        }
        EXPECT_GE(lower->triggerCount + upper->triggerCount, before);
    }
    EXPECT_GT(lowerSpawns, 0);
    EXPECT_LT(lowerSpawns, 60);
}

TEST_F(UnitReactionBlockTest, AStunnedRecyclerCountsButRespawnsOnlyForLaterDeaths)
{
    UnitReactionBlock* recycler = place(BlockType::recycler, 10, 1, 10);
    ASSERT_NE(recycler, nullptr);
    // No update runs between the deaths, so the stun does not wear off by itself and is cleared by
    // hand further down.
    recycler->addStunTime(10.0f);
    for (int i = 0; i < 4; ++i) {
        death(rankOne[3], cellFloor(10, 11));
    }
    EXPECT_EQ(respawns(), 0u);
    EXPECT_EQ(recycler->diedCount.at(rankOne[3]), 4);
    recycler->stunTime = 0.0f;
    // These are deaths five to eight. The respawn missed at the fourth is not made up for, and the
    // eighth brings the single one expected.
    for (int i = 0; i < 4; ++i) {
        death(rankOne[3], cellFloor(10, 11));
    }
    EXPECT_EQ(respawns(), 1u) << "the eighth death counts from the total";
}

// The resurrection draws: the chance first, then two signs and two integers (and a third
// sign when both offsets are 0).
TEST_F(UnitReactionBlockTest, AResurrectionDrawsTheChanceBeforeThePlace)
{
    UnitReactionBlock* totem = place(BlockType::resurrectionTotem, 10, 1, 10);
    ASSERT_NE(totem, nullptr);
    // The chance is forced directly and no update follows, as an update would work it out again
    // from the stack.
    totem->stackBonusFactor = 1.0f;
    const std::int32_t before = syncedRandomCount();
    death(rankOne[0], cellFloor(10, 11));
    const std::int32_t draws = syncedRandomCount() - before;
    // One draw for the chance, two for the signs and two for the integers make five. The third
    // sign, drawn when both offsets are 0, makes six.
    EXPECT_TRUE(draws == 5 || draws == 6) << draws;
    EXPECT_EQ(respawns(), 1u);
    totem->stackBonusFactor = 0.0f;
    const std::int32_t again = syncedRandomCount();
    death(rankOne[0], cellFloor(10, 11));
    EXPECT_EQ(syncedRandomCount() - again, 0) << "a chance of 0 takes no draw";
    EXPECT_EQ(respawns(), 0u);
}
