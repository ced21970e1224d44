// Two fully reset instances of one seeded battle of face add-ons - ladders, armour, mines,
// depth charges, coatings and lights laid, stepped on, renewed and removed - must agree on the
// state hash and every ">> " line each turn, whatever the unique-id counter or the cosmetic
// generator hold.
#include "engine/core/DelayObject.h"
#include "engine/core/FastMath.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/BuildableCatalogue.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/RadioactiveAddOn.h"
#include "game/world/Terrain.h"
#include "game/world/TrapAddOn.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

namespace {

// Thirty seconds at 30 turns a second: enough for mines to arm, which takes five, and for coatings
// to run out, which takes at most ten.
constexpr int scenarioTurns = 900;
constexpr std::int32_t gridX = 10;
constexpr std::int32_t gridY = 4;
constexpr std::int32_t gridZ = 10;
constexpr std::int32_t rock = 42;
constexpr std::int32_t water = 32;
// Picked by a drawn index from 0 to 6, so reordering the list changes the battle that a seed
// gives.
constexpr std::array<std::int32_t, 7> addOnTypes { 1, 2, 3, 4, 6, 7, 5 };

// What one turn leaves behind. The add-on count is kept apart from the hash so that the test can
// also show that the battle was a busy one.
struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
    std::size_t addOns = 0;
    bool operator==(const TurnRecord&) const = default;
};

// Disturbances that must not change the outcome; none is the run the others are measured against.
enum class Twist { none, uniqueIdsAdvanced, cosmeticReseeded };

std::size_t countAddOns(const Terrain& terrain)
{
    std::size_t count = 0;
    for (std::int32_t x = 0; x < gridX; ++x) {
        for (std::int32_t y = 0; y < gridY; ++y) {
            for (std::int32_t z = 0; z < gridZ; ++z) {
                if (const Block* block = terrain.blockAt(x, y, z)) {
                    for (const BlockFace& face : block->getFaces()) {
                        count += face.getAddOn() != nullptr ? 1 : 0;
                    }
                }
            }
        }
    }
    return count;
}

// Plays the battle from a full reset and returns one record per turn. Every choice comes from the
// synchronised generator, so the seed alone decides the battle.
std::vector<TurnRecord> runScenario(std::int32_t seed, Twist twist)
{
    resetWorldForTests();
    DelayObject::resetForTests();
    buildBuildableCatalogue();
    // Seeded after the resets and the catalogue, so nothing they do can move the sequence.
    setSyncedRandomSeed(seed);
    if (twist == Twist::uniqueIdsAdvanced) {
        // Shifts all later unique ids by 777. A hash or line that contained one, or an order that
        // depended on one, would differ from the plain run.
        for (int i = 0; i < 777; ++i) {
            nextUniqueId();
        }
    }
    if (twist == Twist::cosmeticReseeded) {
        cosmeticRandomGenerator().seed(98765);
    }
    // Made after the world reset, which clears the hooks and the line writer.
    SeamRecorder seams;
    LockstepCapture capture;
    auto terrain = std::make_unique<RecordingTerrain>(gridX, gridY, gridZ);
    terrain->neutralBlocksDamageable = true;
    for (std::int32_t x = 0; x < gridX; ++x) {
        for (std::int32_t z = 0; z < gridZ; ++z) {
            // Diagonals of water, (0,0), (1,3), (4,0) and so on, cover 25 of the 100 cells, so
            // depth charges find ground as well as mines.
            terrain->createBlockAt((x + z) % 4 == 0 ? water : rock, x, 0, z, 0, -1);
        }
    }
    // Set once the floor is laid. During building a trap is armed as soon as it is attached, and
    // the arming delay would go untested.
    terrain->setBuildStage(Terrain::buildStageLive);
    std::vector<std::unique_ptr<FakeCharacter>> walkers;
    for (std::int32_t i = 0; i < 4; ++i) {
        // Ids 1 to 4 with teams 0, 1, 2 and 0, so a trap of any team meets enemies.
        walkers.push_back(std::make_unique<FakeCharacter>(i + 1, i % 3));
    }
    std::vector<TurnRecord> turns;
    for (int turn = 1; turn <= scenarioTurns; ++turn) {
        seams.turn = turn;
        const std::int32_t x = syncedRandomInt(0, gridX - 1);
        const std::int32_t z = syncedRandomInt(0, gridZ - 1);
        Block* block = terrain->blockAt(x, 0, z);
        // Of ten values, 0 to 3 attach, 4 to 7 let a walker step on the top face (7 also renews a
        // coating there), 8 detaches and 9 moves the face by nothing.
        const std::int32_t what = syncedRandomInt(0, 9);
        if (block != nullptr && block->removed == 0) {
            BlockFace* face = block->getFace(syncedRandomInt(0, 5));
            if (what <= 3) {
                const std::int32_t type = addOnTypes[static_cast<std::size_t>(syncedRandomInt(0, 6))];
                // Traps and coatings mostly go on top.
                if (type >= 2 && type <= 4 && syncedRandomChance(0.8f)) {
                    face = block->getFace(FaceIndex::top);
                }
                face->attachAddOn(type, syncedRandomInt(0, 2), syncedRandomInt(-1, 3));
            } else if (what <= 7) {
                BlockFace* top = block->getFace(FaceIndex::top);
                top->onCharacterEnter(walkers[static_cast<std::size_t>(syncedRandomInt(0, 3))].get());
                if (auto* coating = dynamic_cast<RadioactiveAddOn*>(top->getAddOn()); coating != nullptr && what == 7) {
                    coating->renew();
                }
            } else if (what == 8) {
                face->detachAddOn();
            } else {
                face->moveBy(0.0f, 0.0f, 0.0f);
            }
        }
        // Delayed calls such as arming run before the terrain's update. The order is part of the
        // battle: swapping the two would change what a turn's record holds.
        DelayObject::defaultManager().tick();
        terrain->update();
        TurnRecord record;
        StateHasher hasher;
        addTerrainToStateHash(*terrain, hasher);
        record.hash = hasher.value();
        record.lines = capture.take();
        record.addOns = countAddOns(*terrain);
        // Deletion waits until the hash, the lines and the count are taken, and then happens at
        // the same point of every turn.
        deleteDeferredBlocks();
        Object::runPendingDeletions();
        turns.push_back(std::move(record));
    }
    // The terrain is destroyed before the deferred deletions run, so that blocks and objects it
    // hands over are cleared too and nothing leaks into the next run.
    terrain.reset();
    deleteDeferredBlocks();
    Object::runPendingDeletions();
    DelayObject::resetForTests();
    return turns;
}

// The lines are compared before the hash because they show what went differently, while a hash
// shows only that something did. The function returns nothing because the ASSERT macros leave it
// by a plain return.
void expectSameTurns(const std::vector<TurnRecord>& a, const std::vector<TurnRecord>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t turn = 0; turn < a.size(); ++turn) {
        ASSERT_EQ(a[turn].lines, b[turn].lines) << "turn " << turn + 1;
        ASSERT_EQ(a[turn].hash, b[turn].hash) << "turn " << turn + 1;
        ASSERT_EQ(a[turn].addOns, b[turn].addOns) << "turn " << turn + 1;
    }
}

} // namespace

class FaceAddOnDeterminismTest : public WorldTest {
public:
    void TearDown() override
    {
        DelayObject::resetForTests();
        WorldTest::TearDown();
    }
};

TEST_F(FaceAddOnDeterminismTest, TwoInstancesAgreeEveryTurnWhateverTheIdsAndTheCosmeticGenerator)
{
    const std::vector<TurnRecord> first = runScenario(5151, Twist::none);
    // The battle really happens: traps go off and add-ons come and go.
    std::size_t blasts = 0;
    std::size_t mostAddOns = 0;
    for (const TurnRecord& record : first) {
        for (const std::string& line : record.lines) {
            // rfind with position 0 tries the start of the line only, so this is a prefix test.
            blasts += line.rfind(">> apply force", 0) == 0 ? 1 : 0;
        }
        mostAddOns = std::max(mostAddOns, record.addOns);
    }
    EXPECT_GT(blasts, 3u);
    EXPECT_GT(mostAddOns, 10u);
    EXPECT_NE(first.front().hash, first.back().hash);
    expectSameTurns(first, runScenario(5151, Twist::none));
    expectSameTurns(first, runScenario(5151, Twist::uniqueIdsAdvanced));
    expectSameTurns(first, runScenario(5151, Twist::cosmeticReseeded));
    // Another seed must end in another hash; otherwise the agreement above would prove nothing.
    EXPECT_NE(first.back().hash, runScenario(5152, Twist::none).back().hash);
}

TEST_F(FaceAddOnDeterminismTest, TheHashSeesTheAddOnsAndTheirKindsFields)
{
    buildBuildableCatalogue();
    SeamRecorder seams;
    auto terrain = floorTerrain(4, 4, 4);
    Block* block = terrain->blockAt(1, 0, 1);
    ASSERT_NE(block, nullptr);
    const std::uint64_t bare = terrainStateHash(*terrain);
    auto* coating = dynamic_cast<RadioactiveAddOn*>(block->getFace(FaceIndex::top)->attachAddOn(4, 1, -1));
    ASSERT_NE(coating, nullptr);
    const std::uint64_t coated = terrainStateHash(*terrain);
    EXPECT_NE(coated, bare);
    // A life of 8 to 10 stays between 8 and 16 after the addition, where floats are evenly spaced,
    // so adding and taking away 1.0 restores the very same value and the same hash.
    coating->secondsLeft += 1.0f;
    EXPECT_NE(terrainStateHash(*terrain), coated);
    coating->secondsLeft -= 1.0f;
    EXPECT_EQ(terrainStateHash(*terrain), coated);
    Block* other = terrain->blockAt(2, 0, 2);
    auto* trap = dynamic_cast<TrapAddOn*>(other->getFace(FaceIndex::top)->attachAddOn(2, 1, 0));
    ASSERT_NE(trap, nullptr);
    const std::uint64_t unarmed = terrainStateHash(*terrain);
    trap->armed = 1;
    EXPECT_NE(terrainStateHash(*terrain), unarmed);
    other->getFace(FaceIndex::top)->detachAddOn();
    block->getFace(FaceIndex::top)->detachAddOn();
    // Cleared by hand so that the flag cannot make the two hashes differ.
    terrain->changed = false;
    // What stays is the serial counter's advance, not hashed here: the bare terrain again.
    EXPECT_EQ(terrainStateHash(*terrain), bare);
    // Drops the trap's pending arming while the terrain still exists.
    DelayObject::resetForTests();
}
