// Two fully reset instances of one seeded scenario - liquids, ice, bridges, knocked-back units,
// scripted removals and forces - must agree on the state hash and every ">> " line each turn,
// whatever the unique-id counter or the cosmetic generator hold.
#include "engine/core/FastMath.h"
#include "engine/core/RandomGenerator.h"
#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeUnit.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr int scenarioTurns = 600;
constexpr std::int32_t gridX = 16;
constexpr std::int32_t gridY = 12;
constexpr std::int32_t gridZ = 16;
constexpr int unitCount = 5;
constexpr std::int32_t wall = 54;
constexpr std::int32_t water = 32;
constexpr std::int32_t ice = 36;

// The two counts are there to show that the scenario exercises falling and flowing. The falling
// count is also compared between instances.
struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
    std::size_t falling = 0;
    std::size_t liquidQueued = 0;
    bool operator==(const TurnRecord&) const = default;
};

// The terrain's hash with every unit's simulated state.
std::uint64_t stateHash(const Terrain& terrain, const std::vector<std::unique_ptr<FakeUnit>>& units)
{
    // The hash depends on the order of what is fed in, so the terrain goes first and then the
    // units in vector order, with their fields in one fixed sequence.
    StateHasher hasher;
    addTerrainToStateHash(terrain, hasher);
    for (const auto& unit : units) {
        for (float value : unit->position) {
            hasher.addFloat(value);
        }
        for (float value : unit->velocity) {
            hasher.addFloat(value);
        }
        hasher.addFloat(unit->hp);
        hasher.addInt(unit->dead);
        hasher.addByte(unit->knockedBack ? 1 : 0);
        hasher.addInt(unit->landings);
    }
    return hasher.value();
}

// Names what is disturbed before the world is built. Neither disturbance may reach the simulation,
// so a run with either one must equal a run with none.
enum class Twist { none, uniqueIdsAdvanced, cosmeticReseeded };

// Plays the seeded scenario in a fresh world and returns a record per turn. Orders, positions and
// forces all come from the synced generator, so the seed alone decides the course of the run.
std::vector<TurnRecord> runScenario(std::int32_t seed, Twist twist)
{
    resetWorldForTests();
    setSyncedRandomSeed(seed);
    if (twist == Twist::uniqueIdsAdvanced) {
        // Uses up 777 ids first, so blocks and structures made later get other ids than they would
        // without this loop. State or log lines that depended on an id would then differ.
        for (int i = 0; i < 777; ++i) {
            nextUniqueId();
        }
    }
    if (twist == Twist::cosmeticReseeded) {
        cosmeticRandomGenerator().seed(98765);
    }
    SeamRecorder seams;
    LockstepCapture capture;
    // Declared before the terrain, so that on an early exit the terrain is destroyed first, while
    // the units it was given by raw pointer still exist.
    std::vector<std::unique_ptr<FakeUnit>> units;
    std::unique_ptr<Terrain> terrain
        = SeededTerrainBuilder(static_cast<std::uint32_t>(seed)).build(gridX, gridY, gridZ);
    for (int i = 0; i < unitCount; ++i) {
        units.push_back(std::make_unique<FakeUnit>(i + 1, i % 3));
        FakeUnit& unit = *units.back();
        unit.maxHp = 400.0f;
        unit.hp = 400.0f;
        // The five units weigh 0, 0.2, 0.4, 0.6 and 0.8, and stand at x = 100, 220, 340, 460 and
        // 580, so one force can act on them differently.
        unit.weight = static_cast<float>(i) * 0.2f;
        unit.position = { 100.0f + 120.0f * static_cast<float>(i), 400.0f, 300.0f };
        unit.knockedBack = true;
        terrain->addCharacter(&unit);
    }
    std::vector<TurnRecord> turns;
    for (int turn = 1; turn <= scenarioTurns; ++turn) {
        seams.turn = turn;
        const std::int32_t edits = syncedRandomInt(0, 3);
        for (std::int32_t e = 0; e < edits; ++e) {
            // The kind of edit and the cell are drawn before the switch, whatever the case. The
            // removal case draws its own height and leaves y unused.
            const std::int32_t what = syncedRandomInt(0, 5);
            const std::int32_t x = syncedRandomInt(0, gridX - 1);
            // Gives heights 1 to 10 in a grid of 12, which leaves out the bottom and top levels.
            const std::int32_t y = syncedRandomInt(1, gridY - 2);
            const std::int32_t z = syncedRandomInt(0, gridZ - 1);
            switch (what) {
            case 0: { // a bridge of walls from a column, some of them one structure
                // A bridge may run past the grid's edge: from x = 15 with length 6 it asks for
                // cells up to x = 20. That is why the created block is tested for null before it
                // joins the structure.
                const std::int32_t length = syncedRandomInt(2, 6);
                auto* structure = syncedRandomChance(0.3f) ? new BlockStructure(terrain.get(), length, 1, 1) : nullptr;
                for (std::int32_t i = 0; i < length; ++i) {
                    Block* block = terrain->createBlockAt(wall, x + i, y, z, 1 + (i % 2), 0);
                    if (structure != nullptr && block != nullptr) {
                        structure->addBlock(block);
                    }
                }
                // If no block could be placed, nothing belongs to the structure and it is
                // destroyed at once.
                if (structure != nullptr && structure->getBlockCount() == 0) {
                    structure->destroy(false);
                }
                break;
            }
            case 1:
                // About one in five of these is ice and the rest water.
                terrain->createBlockAt(syncedRandomChance(0.2f) ? ice : water, x, y, z, 0, -1);
                break;
            case 2:
            case 3:
                // Removals from the ground up make the most fall.
                terrain->removeBlockAt(x, syncedRandomInt(0, 3), z);
                break;
            case 4: {
                // The force is centred within 40 units of a unit's current position, in x and in
                // z. Since that position is itself simulated, a unit that drifted apart between
                // instances would also move the force.
                const FakeUnit& target = *units[static_cast<std::size_t>(syncedRandomInt(0, unitCount - 1))];
                terrain->applyForceToArea(syncedRandomInt(0, 3), syncedRandomChance(0.5f), syncedRandomChance(0.3f),
                    nullptr, target.position[0] + syncedRandomFloat(-40.0f, 40.0f), target.position[1],
                    target.position[2] + syncedRandomFloat(-40.0f, 40.0f), syncedRandomFloat(20.0f, 200.0f),
                    syncedRandomFloat(0.0f, 4.0f), syncedRandomFloat(0.0f, 80.0f));
                break;
            }
            default:
                // Puts a drain entry straight into the queue: the cell's coordinates followed by
                // the water type, all stored as floats.
                terrain->drainQueue.push_back(
                    { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(water) });
                break;
            }
        }
        terrain->update();
        TurnRecord record;
        // The record is taken after the update and before the deferred deletions, at the same
        // point of the turn in both instances.
        record.hash = stateHash(*terrain, units);
        record.lines = capture.take();
        record.falling = terrain->fallingBlocks.size();
        record.liquidQueued = terrain->liquidFlowQueue.size();
        deleteDeferredBlocks();
        Object::runPendingDeletions();
        turns.push_back(std::move(record));
    }
    // The terrain holds plain pointers to the units, so they are taken out before it goes. The
    // blocks its destruction defers are deleted after that, leaving none for the next run.
    for (auto& unit : units) {
        terrain->removeCharacter(unit.get());
    }
    terrain.reset();
    deleteDeferredBlocks();
    Object::runPendingDeletions();
    return turns;
}

// Lines are compared before hashes, so the first failure shows readable log text where there is
// any. A failed assertion returns from this helper, not from the test that called it.
void expectSameTurns(const std::vector<TurnRecord>& a, const std::vector<TurnRecord>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t turn = 0; turn < a.size(); ++turn) {
        ASSERT_EQ(a[turn].lines, b[turn].lines) << "turn " << turn + 1;
        ASSERT_EQ(a[turn].hash, b[turn].hash) << "turn " << turn + 1;
        ASSERT_EQ(a[turn].falling, b[turn].falling) << "turn " << turn + 1;
    }
}
} // namespace

class WorldDynamicsDeterminismTest : public WorldTest { };

TEST_F(WorldDynamicsDeterminismTest, TwoInstancesAgreeEveryTurnWhateverTheIdsAndTheCosmeticGenerator)
{
    const std::vector<TurnRecord> first = runScenario(4242, Twist::none);
    // The scenario really moves: blocks fall, forces are applied, hashes change.
    std::size_t forceLines = 0;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    for (const TurnRecord& record : first) {
        for (const std::string& line : record.lines) {
            forceLines += line.rfind(">> apply force", 0) == 0 ? 1 : 0;
        }
    }
    // These minimums keep the test meaningful: instances in which nothing fell or flowed would
    // agree just as well.
    EXPECT_GT(forceLines, 50u);
    std::size_t fallingTurns = 0;
    std::size_t flowingTurns = 0;
    for (const TurnRecord& record : first) {
        fallingTurns += record.falling > 0 ? 1 : 0;
        flowingTurns += record.liquidQueued > 0 ? 1 : 0;
    }
    EXPECT_GT(fallingTurns, 20u);
    EXPECT_GT(flowingTurns, 20u);
    EXPECT_NE(first.front().hash, first.back().hash);
    // The plain repeat comes first. If it fails, the scenario does not reproduce itself, and the
    // two disturbed runs after it say nothing about ids or the cosmetic generator.
    expectSameTurns(first, runScenario(4242, Twist::none));
    expectSameTurns(first, runScenario(4242, Twist::uniqueIdsAdvanced));
    expectSameTurns(first, runScenario(4242, Twist::cosmeticReseeded));
    // Another seed is another game.
    EXPECT_NE(first.back().hash, runScenario(4243, Twist::none).back().hash);
}

TEST_F(WorldDynamicsDeterminismTest, TheHashSeesVelocitiesQueuesAndStructures)
{
    // Each hash is compared with the one taken just before it, so a failure names the single piece
    // of state that was left out.
    auto terrain = floorTerrain(6, 5, 6);
    Block* a = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    Block* b = terrain->createBlockAt(wall, 2, 1, 1, 1, -1);
    const std::uint64_t plain = terrainStateHash(*terrain);
    // The walls stay as they were; joining them to a structure is the whole difference between
    // this hash and the plain one.
    auto* structure = new BlockStructure(terrain.get(), 2, 1, 1);
    structure->addBlock(a);
    structure->addBlock(b);
    const std::uint64_t joined = terrainStateHash(*terrain);
    EXPECT_NE(joined, plain);
    structure->hp -= 1.0f;
    const std::uint64_t hurt = terrainStateHash(*terrain);
    EXPECT_NE(hurt, joined);
    terrain->drainQueue.push_back({ 1.0f, 1.0f, 1.0f, 32.0f });
    const std::uint64_t draining = terrainStateHash(*terrain);
    EXPECT_NE(draining, hurt);
    terrain->startBlockFalling(1, 1, 1, -1.0f);
    const std::uint64_t falling = terrainStateHash(*terrain);
    // The block is already falling when the previous hash is taken, so its velocity is all that
    // differs here.
    a->fallVelocity = -2.0f;
    EXPECT_NE(terrainStateHash(*terrain), falling);
    // Marks drawn from the unique-id counter stay out.
    a->splitMark = nextUniqueId();
    const std::uint64_t marked = terrainStateHash(*terrain);
    // A second id gives the mark another value. Equal hashes show that the value is not fed in,
    // which it must not be, as ids may differ between instances that agree.
    a->splitMark = nextUniqueId();
    EXPECT_EQ(terrainStateHash(*terrain), marked);
    terrain->pause();
    EXPECT_NE(terrainStateHash(*terrain), marked);
    // Lets go of the two walls before the terrain is destroyed at the end of the test.
    structure->releaseBlocks();
}
