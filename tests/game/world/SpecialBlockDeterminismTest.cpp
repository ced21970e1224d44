// Two fully reset instances of one seeded battle holding every special block - spawners, totem
// and banner stacks, the charger and its hero, traps, coatings, bombs, a black hole, a kill-all
// block, resurrection and recycler stacks - must agree on the state hash, the units' values and
// every ">> " line each turn, whatever the unique-id counter or the cosmetic generator hold.
#include "engine/core/DelayObject.h"
#include "engine/core/FastMath.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/world/AOEBlock.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/BlockPower.h"
#include "game/world/BombBlock.h"
#include "game/world/KillAllBlock.h"
#include "game/world/UnitReactionBlock.h"
#include "game/world/UnitSpawnBlock.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeCommanders.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

namespace {

// Long enough to hold both scripted blasts below, at turns 400 and 600, and still record 100 turns
// of what follows the last one.
constexpr int scenarioTurns = 700;
constexpr std::int32_t gridX = 24;
constexpr std::int32_t gridY = 6;
constexpr std::int32_t gridZ = 24;
constexpr std::int32_t rock = 42;

// What one turn leaves behind for comparison: the terrain's hash, the lines sent, a hash of the
// units and their number.
struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
    std::uint64_t units = 0;
    std::size_t unitCount = 0;
    bool operator==(const TurnRecord&) const = default;
};

// What a run disturbs before it starts. Neither change may show in the records: none is the
// baseline the others are held against.
enum class Twist { none, uniqueIdsAdvanced, cosmeticReseeded };

// Folds the units' values into one number, in list order. The unit id goes in as well, so the run
// with advanced unique ids matches only if the ids of fielded units do not follow that counter.
std::uint64_t hashUnits(const FakeCommanders& commanders)
{
    StateHasher hasher;
    for (const std::unique_ptr<FakeSquadUnit>& unit : commanders.units) {
        hasher.addInt(unit->unitId);
        hasher.addInt(unit->team);
        hasher.addInt(unit->aiMode);
        hasher.addInt(unit->dead);
        hasher.addInt(unit->targetable);
        for (float value : { unit->hp, unit->maxHp, unit->values.speedFactor, unit->values.accuracy,
                 unit->values.resistance, unit->values.damageTakenFactor, unit->values.rangedDodgeChance }) {
            hasher.addFloat(value);
        }
        for (float value : unit->position) {
            hasher.addFloat(value);
        }
        // The number of rings counts here, not what each ring is.
        hasher.addInt(static_cast<std::int32_t>(unit->rings.size()));
    }
    return hasher.value();
}

// Sets the demand to 0, so that the block need not wait for a supply. A null block, or one without
// a power part, is left as it is.
void powerWithoutNetwork(Block* block)
{
    if (block != nullptr && block->getPower() != nullptr) {
        block->getPower()->setDemand(0.0f);
    }
}

// Plays the whole battle from a clean world and returns one record per turn. The random events
// below draw from the same synced generator that the seed sets, so one extra synced draw in a
// block's code would also shift the later choices made here and show up as a difference.
std::vector<TurnRecord> runScenario(std::int32_t seed, Twist twist)
{
    // The runs of a test share one process, so what an earlier run left in the globals has to go
    // first. The seed is set after the resets and the catalogues, so that no draw made by them can
    // move the start of the sequence.
    resetWorldForTests();
    DelayObject::resetForTests();
    buildBuildableCatalogue();
    buildUnitTypeCatalogue();
    setSyncedRandomSeed(seed);
    if (twist == Twist::uniqueIdsAdvanced) {
        // Spends 777 ids, so that ids handed out from here on differ from those of the baseline.
        for (int i = 0; i < 777; ++i) {
            nextUniqueId();
        }
    }
    if (twist == Twist::cosmeticReseeded) {
        cosmeticRandomGenerator().seed(98765);
    }
    SeamRecorder seams;
    seams.gameScreenShown = true;
    LockstepCapture capture;
    auto terrain = std::make_unique<RecordingTerrain>(gridX, gridY, gridZ);
    for (std::int32_t x = 0; x < gridX; ++x) {
        for (std::int32_t z = 0; z < gridZ; ++z) {
            terrain->createBlockAt(rock, x, 0, z, 0, -1);
        }
    }
    terrain->setBuildStage(Terrain::buildStageLive);
    FakeCommanders commanders(terrain.get());
    // Owns the unit types. The sides keep bare pointers to them, so this list has to outlive the
    // turns.
    std::vector<std::unique_ptr<NPCUnitType>> types;
    for (std::int32_t player : { 1, 2 }) {
        FakeCommanders::Side& side = commanders.side(player);
        side.team = player;
        side.unitCap = 30;
        for (std::int32_t rank = 1; rank <= 2; ++rank) {
            // Ids come out as 11 and 12 for player 1 and 21 and 22 for player 2; the spawn times
            // are 3 and 4 for ranks 1 and 2.
            types.push_back(std::make_unique<NPCUnitType>(10 * player + rank));
            types.back()->requiredLevel = rank;
            types.back()->squadSize = 4;
            types.back()->spawnTime = 2.0f + static_cast<float>(rank);
            side.types.push_back(types.back().get());
        }
    }
    // The player's number fills both of the last two arguments, where the floor got 0 and -1.
    auto place = [&terrain](std::int32_t code, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t player) {
        Block* block = terrain->createBlockAt(code, x, y, z, player, player);
        powerWithoutNetwork(block);
        return block;
    };
    // Player 1: spawners, a totem column with a spawn totem, a banner pair, the charger,
    // reaction stacks, bombs. Player 2: a cave, cursed and fear totems, a black hole, a
    // kill-all block.
    place(BlockType::spawnTotemOne, 4, 1, 4, 1);
    place(BlockType::spawnTotemTwo, 6, 1, 4, 1);
    place(BlockType::beastBlock, 8, 1, 4, 1);
    // Three healing totems at heights 1 to 3 carry the spawn totem placed at height 4, so the
    // column mixes two kinds of block.
    for (std::int32_t y = 1; y <= 3; ++y) {
        place(BlockType::healingTotem, 4, y, 8, 1);
    }
    place(BlockType::spawnTotemOne, 4, 4, 8, 1);
    place(BlockType::banner, 8, 1, 8, 1);
    place(BlockType::banner, 8, 2, 8, 1);
    place(BlockType::charger, 10, 1, 8, 1);
    place(BlockType::radioactiveTotem, 12, 1, 8, 1);
    place(BlockType::resurrectionTotem, 4, 1, 12, 1);
    place(BlockType::resurrectionTotem, 4, 2, 12, 1);
    place(BlockType::recycler, 8, 1, 12, 1);
    place(BlockType::recycler, 8, 2, 12, 1);
    place(BlockType::bomb, 12, 1, 12, 1);
    place(BlockType::tnt, 14, 1, 12, 1);
    place(BlockType::spawnCave, 18, 1, 18, 2);
    place(BlockType::cursedTotem, 16, 1, 16, 2);
    place(BlockType::fearTotem, 16, 1, 18, 2);
    place(BlockType::blackHole, 18, 1, 14, 2);
    place(BlockType::killAll, 20, 1, 20, 2);
    // Mines go on the floor at x = 2, 7, 12, 17 and 22 in row z = 2, which no block placed above
    // occupies.
    for (std::int32_t x = 2; x < gridX; x += 5) {
        terrain->blockAt(x, 0, 2)->getFace(FaceIndex::top)->attachAddOn(FaceAddOnType::landMine, 2, 2);
    }
    BlockAction detonate;
    detonate.type = BlockActionType::detonate;

    std::vector<TurnRecord> turns;
    for (int turn = 1; turn <= scenarioTurns; ++turn) {
        seams.turn = turn;
        // The first player's hero: its first live unit, for the charger.
        commanders.side(1).hero = nullptr;
        // The hero is chosen afresh each turn, so a dead unit does not stay on as hero. Without a
        // live unit of team 1 the pointer remains null.
        for (const std::unique_ptr<FakeSquadUnit>& unit : commanders.units) {
            if (unit->team == 1 && unit->dead == 0) {
                commanders.side(1).hero = unit.get();
                break;
            }
        }
        // Picks the turn's event: 0 to 4 moves a unit, 5 or 6 announces a live unit's death, 7
        // damages a block, 8 and 9 do nothing. With no units yet, only 7 has an effect. A unit is
        // drawn whenever there are any, even if the event does not use it.
        const std::int32_t what = syncedRandomInt(0, 9);
        if (!commanders.units.empty()) {
            FakeSquadUnit& unit = *commanders.units[static_cast<std::size_t>(
                syncedRandomInt(0, static_cast<std::int32_t>(commanders.units.size()) - 1))];
            if (what <= 4) {
                // Each coordinate is drawn in a statement of its own, which fixes the order of the
                // draws; C++ leaves the order of evaluation of function arguments open.
                const std::int32_t x = syncedRandomInt(0, gridX - 1);
                const std::int32_t z = syncedRandomInt(0, gridZ - 1);
                // The middle of the cell, standing on the floor's top: with cells of 50, x = 3
                // gives 3 * 50 + 25 = 175, at height 50.
                unit.position = { x * Block::cellSize + Block::halfCell, Block::cellSize,
                    z * Block::cellSize + Block::halfCell };
                terrain->blockAt(x, 0, z)->getFace(FaceIndex::top)->onCharacterEnter(&unit);
            } else if (what <= 6 && unit.dead == 0) {
                commanders.announceDeath(unit.team, unit);
            }
        }
        if (what == 7) {
            const std::int32_t x = syncedRandomInt(0, gridX - 1);
            const std::int32_t z = syncedRandomInt(0, gridZ - 1);
            // The amount is drawn only if the cell holds a block, so runs whose terrain differed
            // would also fall out of step in their draws here.
            if (Block* block = terrain->blockAt(x, 1, z)) {
                block->takeDamage(syncedRandomFloat(5.0f, 60.0f), 0, 0.0f);
            }
        }
        // The bombs may already be gone by then.
        auto detonateAt = [&terrain, &detonate](std::int32_t x, std::int32_t z) {
            if (Block* block = terrain->blockAt(x, 1, z)) {
                block->performAction(detonate);
            }
        };
        // These cells hold the tnt (14, 12) and the black hole (18, 14). The kill-all block at
        // (20, 20) waits until turn 600, so the effects of the first two get 200 turns to play
        // out.
        if (turn == 400) {
            detonateAt(14, 12);
            detonateAt(18, 14);
        }
        if (turn == 600) {
            detonateAt(20, 20);
        }
        // Delayed calls run before the terrain's update, and the record is taken after both, so it
        // shows the finished turn.
        DelayObject::defaultManager().tick();
        terrain->update();
        TurnRecord record;
        StateHasher hasher;
        addTerrainToStateHash(*terrain, hasher);
        record.hash = hasher.value();
        record.lines = capture.take();
        record.units = hashUnits(commanders);
        record.unitCount = commanders.units.size();
        // Blocks and objects are freed once the turn's work has returned and the record is made,
        // so nothing still running can be holding them.
        deleteDeferredBlocks();
        Object::runPendingDeletions();
        turns.push_back(std::move(record));
    }
    // Walks a copy, because removing a block may change activeBlocks during the loop.
    for (Block* block : std::vector<Block*>(terrain->activeBlocks)) {
        terrain->removeBlock(block);
    }
    deleteDeferredBlocks();
    // The terrain goes explicitly here, while the commanders and unit types still exist; deletions
    // it leaves pending are then run before the next scenario.
    terrain.reset();
    Object::runPendingDeletions();
    DelayObject::resetForTests();
    releaseUnitTypeCatalogue();
    return turns;
}

// Stops at the first turn that differs. The lines come first because they tell what happened,
// while a hash only tells that something did. Index 0 is turn 1. A failed ASSERT leaves this
// helper alone, so the test still goes on to its next comparison.
void expectSameTurns(const std::vector<TurnRecord>& a, const std::vector<TurnRecord>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t turn = 0; turn < a.size(); ++turn) {
        ASSERT_EQ(a[turn].lines, b[turn].lines) << "turn " << turn + 1;
        ASSERT_EQ(a[turn].hash, b[turn].hash) << "turn " << turn + 1;
        ASSERT_EQ(a[turn].units, b[turn].units) << "turn " << turn + 1;
        ASSERT_EQ(a[turn].unitCount, b[turn].unitCount) << "turn " << turn + 1;
    }
}

} // namespace

class SpecialBlockDeterminismTest : public WorldTest {
public:
    // Runs even if an assertion ends a test early. After runScenario both clean-up calls come a
    // second time, and they also follow the test that never calls it, so they have to bear both.
    void TearDown() override
    {
        DelayObject::resetForTests();
        releaseUnitTypeCatalogue();
        WorldTest::TearDown();
    }
};

TEST_F(SpecialBlockDeterminismTest, TwoInstancesAgreeEveryTurnWhateverTheIdsAndTheCosmeticGenerator)
{
    const std::vector<TurnRecord> first = runScenario(4242, Twist::none);
    // The battle really happens: units are fielded, blasts go off.
    std::size_t blasts = 0;
    for (const TurnRecord& record : first) {
        for (const std::string& line : record.lines) {
            // Searching backwards from position 0 can match only there, so this counts lines that
            // start with the text.
            blasts += line.rfind(">> apply force", 0) == 0 ? 1 : 0;
        }
    }
    EXPECT_GT(blasts, 0u);
    // Guards against an empty agreement: two battles in which nothing happened would match as
    // well.
    EXPECT_GT(first.back().unitCount, 10u);
    EXPECT_NE(first.front().hash, first.back().hash);
    // The plain repeat comes first: a failure here points to state carried from run to run rather
    // than to the ids or the cosmetic generator.
    expectSameTurns(first, runScenario(4242, Twist::none));
    expectSameTurns(first, runScenario(4242, Twist::uniqueIdsAdvanced));
    expectSameTurns(first, runScenario(4242, Twist::cosmeticReseeded));
    // A neighbouring seed has to end elsewhere, or the hash would not be following the battle.
    EXPECT_NE(first.back().hash, runScenario(4243, Twist::none).back().hash);
}

TEST_F(SpecialBlockDeterminismTest, TheHashSeesTheSpecialBlocksAndTheRegistry)
{
    SeamRecorder seams;
    auto terrain = floorTerrain(8, 4, 8);
    auto* totem = static_cast<AOEBlock*>(terrain->createBlockAt(BlockType::healingTotem, 2, 1, 2, 1, 1));
    auto* recycler = static_cast<UnitReactionBlock*>(terrain->createBlockAt(BlockType::recycler, 4, 1, 4, 1, 1));
    auto* bomb = static_cast<BombBlock*>(terrain->createBlockAt(BlockType::bomb, 6, 1, 6, 1, 1));
    auto* spawner = static_cast<UnitSpawnBlock*>(terrain->createBlockAt(BlockType::spawnTotemTwo, 6, 1, 2, 1, 1));
    ASSERT_TRUE(totem != nullptr && recycler != nullptr && bomb != nullptr && spawner != nullptr);
    std::uint64_t before = terrainStateHash(*terrain);
    // Applies one change and expects a new hash. The new value becomes the base for the next call,
    // so each check measures its own change, although the changes pile up.
    auto changes = [&](const char* what, auto&& change) {
        change();
        const std::uint64_t after = terrainStateHash(*terrain);
        EXPECT_NE(after, before) << what;
        before = after;
    };
    changes("an area's bonus", [&] { totem->getArea()->radiusBonus += 50.0f; });
    changes("an engine's counter", [&] { totem->getEffect()->tickCounter += 1; });
    changes("a death count", [&] { recycler->diedCount[7] = 1; });
    changes("a bomb's countdown", [&] { bomb->countdown -= 1.0f; });
    changes("a spawner's rank", [&] { spawner->maxRank += 1; });
    FakeSquadUnit unit(77, 1);
    changes("the registry", [&] { totem->getEffect()->applyToCharacter(*totem->getArea(), unit); });
    // The blocks are removed while unit, to which the totem's effect was applied, still exists.
    // Locals die in reverse order, so unit would otherwise go before the terrain and its blocks.
    for (Block* block : std::vector<Block*>(terrain->activeBlocks)) {
        terrain->removeBlock(block);
    }
    deleteDeferredBlocks();
}
