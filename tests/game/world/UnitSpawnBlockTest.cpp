/*
 * Checks the blocks that spawn units: where a spawned unit is put, which unit type is chosen, how
 * long the countdown runs, and how a beast stays tied to its block. Blocks stand on a small floor
 * terrain, and fake commanders receive their spawn requests and keep them as text until takeSpawns
 * hands them over. Many checks compare syncedRandomCount before and after a call, because the
 * number of draws from the synced generator is part of the expected behaviour. Tests either call
 * trigger directly or let turns pass through runTurns.
 */
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/NPCUnitType.h"
#include "game/world/BlockFactory.h"
#include "game/world/TerrainModel.h"
#include "game/world/UnitSpawnBlock.h"
#include "tests/game/world/FakeCommanders.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>

namespace {

constexpr std::int32_t rock = 42;
constexpr std::int32_t water = 32;
// Owns the placed spawners and is also the key of the commander side that their requests go to.
constexpr std::int32_t player = 1;

} // namespace

// Holds the world that the spawner tests share. Blocks, sides and commanders refer to each other
// by raw pointer, so the order of building and releasing below matters.
class UnitSpawnBlockTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        seamRecorder = std::make_unique<SeamRecorder>();
        buildUnitTypeCatalogue();
        terrain = floorTerrain(12, 6, 12);
        // The commanders keep company with a raw terrain pointer, so the terrain has to exist
        // first.
        commanders = std::make_unique<FakeCommanders>(terrain.get());
    }
    void TearDown() override
    {
        // Released in the reverse of the building order: the commanders were given the terrain's
        // pointer, and both blocks and sides point at unit types held in ownedTypes, so the types
        // go after them.
        commanders.reset();
        terrain.reset();
        releaseUnitTypeCatalogue();
        ownedTypes.clear();
        seamRecorder.reset();
        WorldTest::TearDown();
    }
    // A unit type of the rank, squad size and spawn time, owned by the test.
    NPCUnitType* makeType(std::int32_t id, std::int32_t rank, std::int32_t squad, float spawnTime)
    {
        // The vector holds pointers, not the types themselves, so a type handed out earlier keeps
        // its address when the vector grows. Types pile up over the cases of a test and are
        // released in TearDown.
        ownedTypes.push_back(std::make_unique<NPCUnitType>(id));
        NPCUnitType* type = ownedTypes.back().get();
        type->requiredLevel = rank;
        type->squadSize = squad;
        type->spawnTime = spawnTime;
        return type;
    }
    UnitSpawnBlock* place(std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        // The cast is unchecked, so the code must be that of a spawner. A refused placement gives
        // null, which callers test before using the block.
        return static_cast<UnitSpawnBlock*>(terrain->createBlockAt(code, x, y, z, 1, player));
    }
    void runTurns(std::int32_t count)
    {
        for (std::int32_t i = 0; i < count; ++i) {
            // One pass is one turn: the recorded turn number moves first, then the terrain
            // updates, then removed blocks are really deleted. A pointer to a block removed
            // earlier must not be used after this call.
            ++seamRecorder->turn;
            terrain->update();
            deleteDeferredBlocks();
        }
    }

    std::unique_ptr<SeamRecorder> seamRecorder;
    std::unique_ptr<RecordingTerrain> terrain;
    std::unique_ptr<FakeCommanders> commanders;
    std::vector<std::unique_ptr<NPCUnitType>> ownedTypes;
};

// The placement draws: two signs and two integers, and a third sign only when scatter is at
// least 1 and both offsets came out 0, which moves the unit off the block's own column.
TEST_F(UnitSpawnBlockTest, SpawnOffsetsDrawInOrderAndNeverHitTheOwnColumnWithScatter)
{
    struct Case {
        std::int32_t scatter;
        bool ownColumnAllowed;
    };
    std::int32_t thirdDraws = 0;
    for (const Case& c : { Case { 2, false }, Case { 1, false }, Case { 0, true } }) {
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            // Seeding each round by its own number makes a failing case repeatable alone. The
            // count is read after seeding, so only the draws of drawSpawnOffset enter the
            // difference.
            setSyncedRandomSeed(static_cast<std::int32_t>(seed));
            const std::int32_t before = syncedRandomCount();
            const std::array<float, 2> offset = drawSpawnOffset(c.scatter);
            const std::int32_t draws = syncedRandomCount() - before;
            SCOPED_TRACE(formatString("scatter %d seed %u", c.scatter, seed));
            EXPECT_LE(std::fabs(offset[0]), static_cast<float>(c.scatter));
            // The second offset may reach 1 even where scatter is smaller, as this is the one the
            // third sign sets. For scatter 0 the next check is the strict one.
            EXPECT_LE(std::fabs(offset[1]), static_cast<float>(std::max(c.scatter, 1)));
            const bool ownColumn = offset[0] == 0.0f && offset[1] == 0.0f;
            // An equality, so it works both ways: with scatter 0 all 200 seeds must give the own
            // column, and with scatter 1 or 2 none may.
            EXPECT_EQ(ownColumn, c.ownColumnAllowed);
            EXPECT_TRUE(draws == 4 || (draws == 5 && !c.ownColumnAllowed));
            if (draws == 5) {
                // The third sign moved a unit that would have stood in the own column.
                EXPECT_EQ(offset[0], 0.0f);
                EXPECT_EQ(std::fabs(offset[1]), 1.0f);
                ++thirdDraws;
            }
        }
    }
}

TEST_F(UnitSpawnBlockTest, ChoosingAmongEligibleTypesDrawsOnceForEachTypeAfterTheFirst)
{
    // The expected draws are the number of eligible types less one, and 0 when there are none.
    // Ranks 2, 1, 3, 1 leave two eligible types for this totem, hence one draw.
    struct Case {
        std::vector<std::int32_t> ranks;
        std::int32_t expectedDraws;
        bool chosen;
    };
    const std::vector<Case> cases {
        { { 1 }, 0, true },
        { { 1, 1, 1 }, 2, true },
        // Rank 2 and 3 types are beyond a spawn totem I.
        { { 2, 1, 3, 1 }, 1, true },
        { { 3 }, 0, false },
        { {}, 0, false },
    };
    for (const Case& c : cases) {
        FakeCommanders::Side& side = commanders->side(player);
        // The side outlives a single case, so the types of the case before have to be cleared.
        side.types.clear();
        std::int32_t id = 10;
        for (std::int32_t rank : c.ranks) {
            side.types.push_back(makeType(id++, rank, 2, 10.0f));
        }
        // A null entry ends each list. It must be passed over without a draw, or each expected
        // count would be off by one.
        side.types.push_back(nullptr);
        UnitSpawnBlock block(terrain.get(), BlockType::spawnTotemOne);
        // This block is built directly and not placed, so its player has to be set by hand before
        // it can find its side.
        block.player = player;
        // Read after construction, because building a totem with a terrain makes draws of its own.
        const std::int32_t before = syncedRandomCount();
        block.chooseUnitType();
        EXPECT_EQ(syncedRandomCount() - before, c.expectedDraws) << c.ranks.size() << " types";
        EXPECT_EQ(block.unitType != nullptr, c.chosen);
        if (block.unitType != nullptr) {
            EXPECT_LE(block.unitType->requiredLevel, 1);
        } else {
            EXPECT_EQ(block.nextTriggerTime, 0.0f);
        }
    }
}

// One squad every four spawn times: squad 4 of spawn time 10 gives a unit every 10 seconds of
// operating time, squad 1 one every 40; a stunned spawner's countdown stands still.
TEST_F(UnitSpawnBlockTest, TheRateFollowsSquadSizeAndSpawnTimeInOperatingTime)
{
    // The interval is 4 * spawnTime / squad: 4 * 10 / 4 = 10 seconds, and 4 * 10 / 1 = 40. A squad
    // of 0 counts as 1 and also gives 40, so nothing is divided by zero.
    struct Case {
        std::int32_t squad;
        float seconds;
    };
    for (const Case& c : { Case { 4, 10.0f }, Case { 1, 40.0f }, Case { 0, 40.0f } }) {
        commanders->side(player).types = { makeType(20, 1, c.squad, 10.0f) };
        UnitSpawnBlock* block = place(BlockType::spawnTotemOne, 3, 1, 3);
        ASSERT_NE(block, nullptr);
        EXPECT_FLOAT_EQ(block->nextTriggerTime, c.seconds) << "squad " << c.squad;
        // Half a frame short of due, so the first turn that is not stunned crosses the limit. The
        // first ten turns lie within the stun and the next twenty run past its end.
        block->activeTime = c.seconds - frameTime() * 0.5f;
        block->addStunTime(0.5f);
        runTurns(10);
        EXPECT_EQ(block->triggerCount, 0) << "a stunned spawner waits";
        EXPECT_EQ(block->activeTime, c.seconds - frameTime() * 0.5f);
        runTurns(20);
        // Exactly one: the turns left after the trigger are far fewer than a new interval needs.
        EXPECT_EQ(block->triggerCount, 1);
        ASSERT_EQ(commanders->takeSpawns().size(), 1u);
        // Frees the cell, so that the next case can place its spawner there.
        terrain->removeBlock(block);
        deleteDeferredBlocks();
    }
}

TEST_F(UnitSpawnBlockTest, TriggersCountOnlyWithAnActiveCommanderAndARefusedRequestStillCounts)
{
    // A cap of 0 makes the commander refuse the unit. The request is still recorded and the
    // trigger still counted, unlike a trigger with no commander or an inactive one.
    struct Case {
        bool commander;
        bool active;
        std::int32_t cap;
        std::int32_t expectedCount;
        std::size_t expectedRequests;
    };
    const std::vector<Case> cases {
        { false, false, 10, 0, 0 },
        { true, false, 10, 0, 0 },
        { true, true, 0, 1, 1 },
        { true, true, 10, 1, 1 },
    };
    for (const Case& c : cases) {
        commanders->sides.clear();
        if (c.commander) {
            FakeCommanders::Side& side = commanders->side(player);
            side.active = c.active;
            side.unitCap = c.cap;
        }
        UnitSpawnBlock* block = place(BlockType::beastBlock, 5, 1, 5);
        ASSERT_NE(block, nullptr);
        // Makes the block due at once, without running turns.
        block->activeTime = block->nextTriggerTime;
        block->trigger();
        EXPECT_EQ(block->triggerCount, c.expectedCount);
        EXPECT_EQ(commanders->takeSpawns().size(), c.expectedRequests);
        // A beast block makes one attempt in its life.
        block->trigger();
        // At most 1 instead of exactly 1, since the cases without an active commander stay at 0.
        EXPECT_LE(block->triggerCount, 1);
        EXPECT_TRUE(commanders->takeSpawns().empty());
        terrain->removeBlock(block);
        deleteDeferredBlocks();
    }
}

TEST_F(UnitSpawnBlockTest, TheBeastGuardsItsBlockAndGoesBerserkWhenTheBlockIsDestroyed)
{
    // Asking for a side creates it. Without one the trigger would not count and no beast would
    // appear.
    commanders->side(player);
    UnitSpawnBlock* block = place(BlockType::beastBlock, 5, 1, 5);
    ASSERT_NE(block, nullptr);
    block->trigger();
    auto* beast = static_cast<FakeSquadUnit*>(block->getBeast());
    ASSERT_NE(beast, nullptr);
    EXPECT_EQ(beast->typeId, UnitSpawnBlock::beastUnitType);
    EXPECT_EQ(beast->aiMode, UnitSpawnBlock::guardMode);
    EXPECT_EQ(beast->orderTarget, (std::array<float, 3> { 5.0f, 1.0f, 5.0f }));
    // The block may still be read afterwards, because its deletion waits for deleteDeferredBlocks,
    // which is not called here.
    block->destroy();
    EXPECT_EQ(beast->team, UnitSpawnBlock::berserkTeam);
    EXPECT_EQ(beast->aiMode, UnitSpawnBlock::berserkMode);
    EXPECT_EQ(block->getBeast(), nullptr);
}

TEST_F(UnitSpawnBlockTest, ALostBeastIsForgottenAndDestroyingTheBlockLaterChangesNoUnit)
{
    // The two losses differ in what remains: a dead unit still exists as an object, a deleted one
    // does not. The block has to drop its pointer in both.
    for (const char* loss : { "dies", "is deleted" }) {
        commanders->side(player);
        UnitSpawnBlock* block = place(BlockType::beastBlock, 5, 1, 5);
        ASSERT_NE(block, nullptr);
        block->trigger();
        auto* beast = static_cast<FakeSquadUnit*>(block->getBeast());
        ASSERT_NE(beast, nullptr);
        const std::int32_t team = beast->team;
        if (std::string(loss) == "dies") {
            beast->die();
        } else {
            commanders->clearUnits();
        }
        EXPECT_EQ(block->getBeast(), nullptr) << loss;
        EXPECT_EQ(block->getChain(), nullptr);
        runTurns(2);
        block->destroy();
        // After clearUnits the beast pointer is dangling, so it is followed only while the
        // commanders still hold a unit.
        if (!commanders->units.empty()) {
            EXPECT_EQ(beast->team, team);
            EXPECT_EQ(beast->aiMode, UnitSpawnBlock::guardMode);
        }
        // This turn deletes the destroyed block and frees its cell for the second pass.
        runTurns(1);
        commanders->clearUnits();
    }
}

TEST_F(UnitSpawnBlockTest, TheCaveStandsOnlyOnSolidTerrainAndDrawsItsTurnOnlyWithAModel)
{
    terrain->createBlockAt(water, 2, 1, 2, 0, -1);
    terrain->createBlockAt(60, 4, 1, 4, 1, player);
    UnitSpawnBlock cave(terrain.get(), BlockType::spawnCave);
    struct Case {
        std::int32_t x, y, z;
        bool allowed;
    };
    // In order: on the floor; above water; above an empty cell; above a placed block that belongs
    // to a player. Only the first counts as solid terrain.
    for (const Case& c : { Case { 1, 1, 1, true }, Case { 2, 2, 2, false }, Case { 1, 2, 1, false },
             Case { 4, 2, 4, false } }) {
        EXPECT_EQ(cave.canPlaceAt(c.x, c.y, c.z), c.allowed) << c.x << " " << c.y << " " << c.z;
    }
    EXPECT_EQ(cave.height, 20.0f);
    EXPECT_EQ(cave.scatter, 0);
    struct Drawn {
        std::int32_t code;
        std::int32_t withModel;
    };
    for (const Drawn& d : { Drawn { BlockType::spawnCave, 1 }, Drawn { BlockType::spawnTotemOne, 2 },
             Drawn { BlockType::spawnTotemTwo, 2 }, Drawn { BlockType::beastBlock, 0 } }) {
        std::int32_t before = syncedRandomCount();
        UnitSpawnBlock withTerrain(terrain.get(), d.code);
        EXPECT_EQ(syncedRandomCount() - before, d.withModel) << d.code;
        before = syncedRandomCount();
        // Without a terrain there is no model and so no draw, which means a block built just to be
        // asked something leaves the synced sequence where it was.
        UnitSpawnBlock throwAway(nullptr, d.code);
        EXPECT_EQ(syncedRandomCount() - before, 0) << d.code;
    }
}

// A cave's spawns stay in its own column; each still draws two signs and two integers.
TEST_F(UnitSpawnBlockTest, ACaveSpawnsInItsOwnColumnWithFourDraws)
{
    commanders->side(player).types = { makeType(30, 1, 4, 10.0f) };
    UnitSpawnBlock* cave = place(BlockType::spawnCave, 6, 1, 6);
    ASSERT_NE(cave, nullptr);
    // The direct calls skip the countdown. With a single eligible type a choice costs no draws, so
    // the four counted here all belong to the offsets.
    for (int i = 0; i < 3; ++i) {
        const std::int32_t before = syncedRandomCount();
        cave->trigger();
        EXPECT_EQ(syncedRandomCount() - before, 4);
    }
    EXPECT_EQ(commanders->takeSpawns(),
        (std::vector<std::string> { "1: type 30 at 6 1 6", "1: type 30 at 6 1 6", "1: type 30 at 6 1 6" }));
}

// The beast standing at the chain's node gives a chain of no length: the turn is kept and
// nothing becomes NaN.
TEST_F(UnitSpawnBlockTest, AChainOfNoLengthKeepsTheModelTurned)
{
    commanders->side(player);
    UnitSpawnBlock* block = place(BlockType::beastBlock, 5, 1, 5);
    ASSERT_NE(block, nullptr);
    block->trigger();
    auto* beast = static_cast<FakeSquadUnit*>(block->getBeast());
    ASSERT_NE(beast, nullptr);
    block->update();
    DisplayObject* chain = block->getChain();
    ASSERT_NE(chain, nullptr);
    TerrainModel* model = block->getModel();
    const Vector3 end = model->localToGlobal3D(false, chain->x, chain->y, chain->z);
    // The chain is measured to the beast's centre, which lies centreRaise above its position.
    // Lowering the position by that much puts the centre exactly on the node.
    beast->position = { end.x, end.y - ITerrainCharacter::centreRaise, end.z };
    const float turn = model->rotationY;
    block->update();
    EXPECT_FALSE(std::isnan(model->rotationY));
    EXPECT_FALSE(std::isnan(chain->rotationX));
    EXPECT_EQ(model->rotationY, turn);
    // Straight above the node the arcsine's argument is 1 at most.
    beast->position = { end.x, end.y + 500.0f, end.z };
    block->update();
    EXPECT_FALSE(std::isnan(chain->rotationX));
}
