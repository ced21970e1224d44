/*
 * Drives the terrain's turn update and checks its effect on active blocks, falling blocks, liquid
 * and support queues, and characters. A typical test builds a small terrain, adds blocks or a
 * FakeUnit, calls update and reads the result from those objects, the terrain's queues or captured
 * log lines. A few tests call flowLiquid, drainLiquid or pause directly. Falling blocks are
 * created while the terrain is still being built and set moving after it goes live. Cells are 50
 * units wide, which ties the float positions to the grid numbers. Units held by a test are taken
 * off the terrain before they go out of scope.
 */
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "tests/game/world/FakeUnit.h"
#include "tests/game/world/WorldTestHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {
constexpr std::int32_t wall = 54;
constexpr std::int32_t rock = 42;
constexpr std::int32_t water = 32;
constexpr std::int32_t otherLiquid = 33;
constexpr std::int32_t ice = 36;

// An active block whose update runs a script.
class ScriptedBlock : public Block {
public:
    explicit ScriptedBlock(Terrain* owner)
        : Block(owner, wall)
    {
        active = 1;
    }
    void update() override
    {
        // Counted before the script runs, so the number already includes this call when the script
        // changes the terrain.
        ++updates;
        // Calling an empty std::function throws, so a block without a script just counts.
        if (onUpdate) {
            onUpdate();
        }
    }
    std::function<void()> onUpdate;
    int updates = 0;
};

class EventCounter : public ReferenceObject {
public:
    explicit EventCounter(Terrain& terrain)
    {
        // The listener holds a pointer to this object, so the counter must stay alive and in place
        // while the terrain can still raise the event.
        terrain.addEventListener(TerrainEvent::changed, Functor(this, &EventCounter::hear));
    }
    void hear(Event* /*event*/) { ++count; }
    int count = 0;
};

class TerrainUpdateTest : public WorldTest {
protected:
    // Returns a pointer that does not own the block. The unique_ptr keeps the block until
    // placeBlock accepts it, so a refused block is freed here and the caller gets null; on success
    // release stops the pointer from deleting a block that the terrain now uses.
    static ScriptedBlock* placeScripted(Terrain& terrain, std::int32_t x, std::int32_t y, std::int32_t z)
    {
        auto made = std::make_unique<ScriptedBlock>(&terrain);
        if (terrain.placeBlock(made.get(), x, y, z) == nullptr) {
            return nullptr;
        }
        return made.release();
    }
    static std::string line(const char* text) { return formatString("%s: srands = 0, checksum = 0", text); }
    static std::string blockLine(const Block* block)
    {
        // Reads the id from the block itself, so the block must still exist, even if it has
        // already been taken out of the terrain.
        return formatString(">> block %d updated -- srands = 0, checksum = 0", block->id);
    }
    // A block in the air of a terrain without floor, made while building, falling at the velocity.
    static Block* fallingAt(RecordingTerrain& terrain, std::int32_t x, std::int32_t y, std::int32_t z, float velocity)
    {
        // The pointer is fetched first because a falling block is no longer found through its grid
        // cell; blockAt would not return it after the next call. The cell must hold a block.
        Block* block = terrain.blockAt(x, y, z);
        terrain.startBlockFalling(x, y, z, velocity);
        return block;
    }
};
} // namespace

// Block b removes a during its own update. The walk starts over, but blocks already updated this
// turn are skipped, so it moves on to c and both b and c end with one update.
TEST_F(TerrainUpdateTest, AnUpdateThatChangesTheTerrainRestartsTheWalkWithoutUpdatingTwice)
{
    SeamRecorder seams;
    LockstepCapture capture;
    auto terrain = floorTerrain(6, 4, 4);
    EventCounter events(*terrain);
    ScriptedBlock* a = placeScripted(*terrain, 1, 1, 1);
    ScriptedBlock* b = placeScripted(*terrain, 2, 1, 1);
    ScriptedBlock* c = placeScripted(*terrain, 3, 1, 1);
    ASSERT_NE(c, nullptr);
    b->onUpdate = [&] { terrain->removeBlock(a); };
    seams.turn = 1;
    // Throws away whatever building and placing logged, so the next take holds just the lines of
    // the update.
    capture.take();
    terrain->update();
    // There is no line for b: the walk restarts before b's line is written. The line for a is
    // present because a was updated before b removed it.
    EXPECT_EQ(capture.take(),
        (std::vector<std::string> { line(">> terrain update1"), blockLine(a), blockLine(c), line(">> terrain update2"),
            line(">> terrain update3"), line(">> terrain update4"), line(">> terrain update5"),
            line(">> terrain update6") }));
    EXPECT_EQ(b->updates, 1);
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(events.count, 1);
    // A turn in which nothing changes: every block line, no event.
    b->onUpdate = nullptr;
    // A block updates once per turn number, so the number must advance before b and c can run
    // again. The third update below keeps turn 2 and leaves b's count at 2.
    seams.turn = 2;
    terrain->update();
    EXPECT_EQ(capture.take(),
        (std::vector<std::string> { line(">> terrain update1"), blockLine(b), blockLine(c), line(">> terrain update2"),
            line(">> terrain update3"), line(">> terrain update4"), line(">> terrain update5"),
            line(">> terrain update6") }));
    EXPECT_EQ(events.count, 1);
    // The same turn again updates nobody.
    terrain->update();
    EXPECT_EQ(b->updates, 2);
}

TEST_F(TerrainUpdateTest, AFallingBlockGainsGravityAndDampingEachTurn)
{
    // The expected numbers hold for a step scale of 1, so the test stops here if the scale
    // differs.
    ASSERT_EQ(stepScale30(), 1.0f);
    auto terrain = std::make_unique<RecordingTerrain>(4, 8, 4);
    terrain->createBlockAt(wall, 1, 6, 1, 1, -1);
    terrain->setBuildStage(Terrain::buildStageLive);
    Block* block = fallingAt(*terrain, 1, 6, 1, -10.0f);
    terrain->update();
    // One turn takes 1.5 off the velocity and multiplies by 0.97: (-10 - 1.5) * 0.97 = -11.155.
    // The block then moves by the new velocity, from 300 to 288.845, which lies in cell 5 because
    // 288.845 / 50 is about 5.8.
    EXPECT_FLOAT_EQ(block->fallVelocity, -11.155f);
    EXPECT_FLOAT_EQ(block->cornerY, 300.0f - 11.155f);
    EXPECT_EQ(block->gridY, 5);
}

// With weight 3 the lower block takes the upper one's -20.855, and the upper then reads the
// lower's already replaced value, so both end at -20.855. It is not a true swap, which would leave
// the upper at -6.305. With weight 0 both keep their own velocity.
TEST_F(TerrainUpdateTest, CollidingBlocksExchangeVelocitiesUsingTheNewOne)
{
    struct Case {
        std::uint8_t weight;
        float lower;
        float upper;
    };
    // After the turn's gravity: -5 becomes -6.305 and -20 becomes -20.855.
    const Case cases[] = { { 3, -20.855f, -20.855f }, { 0, -6.305f, -20.855f } };
    for (const Case& c : cases) {
        auto terrain = std::make_unique<RecordingTerrain>(4, 12, 4);
        terrain->createBlockAt(wall, 1, 8, 1, 1, -1);
        terrain->createBlockAt(wall, 1, 9, 1, 1, -1);
        terrain->setBuildStage(Terrain::buildStageLive);
        Block* f = fallingAt(*terrain, 1, 8, 1, -5.0f);
        Block* o = fallingAt(*terrain, 1, 9, 1, -20.0f);
        f->weight = c.weight;
        o->weight = c.weight;
        terrain->update();
        EXPECT_FLOAT_EQ(f->fallVelocity, c.lower) << int(c.weight);
        EXPECT_FLOAT_EQ(o->fallVelocity, c.upper) << int(c.weight);
    }
}

TEST_F(TerrainUpdateTest, ABlockCrossingTheGroundLandsAndOneBelowItIsRemoved)
{
    struct Case {
        float lowered;
        bool lands;
        bool removed;
    };
    // Each block moves by -11.155 this turn. From 0 it crosses the ground and lands in cell 0;
    // from -20 it is already below, reaches -31.155 and keeps falling; from -70 it reaches -81.155
    // and is removed.
    const Case cases[] = { { 0.0f, true, false }, { -20.0f, false, false }, { -70.0f, false, true } };
    for (const Case& c : cases) {
        auto terrain = std::make_unique<RecordingTerrain>(4, 4, 4);
        terrain->createBlockAt(wall, 1, 0, 1, 1, -1);
        terrain->setBuildStage(Terrain::buildStageLive);
        Block* block = fallingAt(*terrain, 1, 0, 1, -10.0f);
        block->moveBy(0.0f, c.lowered, 0.0f);
        terrain->update();
        EXPECT_EQ(terrain->blockAt(1, 0, 1) == block, c.lands) << c.lowered;
        EXPECT_EQ(block->isRemoved(), c.removed) << c.lowered;
        // Landing and removal both take the block off the falling list; the one still on its way
        // down stays in it.
        EXPECT_EQ(terrain->fallingBlocks.size(), c.lands || c.removed ? 0u : 1u) << c.lowered;
    }
}

TEST_F(TerrainUpdateTest, ADeadBlockInTheFallingListLeavesIt)
{
    auto terrain = std::make_unique<RecordingTerrain>(4, 8, 4);
    terrain->createBlockAt(wall, 1, 6, 1, 1, -1);
    terrain->setBuildStage(Terrain::buildStageLive);
    Block* block = fallingAt(*terrain, 1, 6, 1, 0.0f);
    // Dead without having been taken out (an indestructible block's hp cut to 0 elsewhere).
    block->dead = true;
    terrain->update();
    EXPECT_TRUE(terrain->fallingBlocks.empty());
    EXPECT_TRUE(block->isRemoved());
}

// The block starts at height 150 with no velocity, and one turn of gravity carries it to 148.545,
// into cell 2, where the unit stands at 110.
TEST_F(TerrainUpdateTest, AFallingBlockCrushesTheCharacterInItsCell)
{
    struct Case {
        float unitMaxHp;
        float blockMaxHp;
        bool unitDies;
        bool blockDies;
        float blockHp;
    };
    // A maxHp of 0 makes that side indestructible, whatever its hp says. Two ordinary sides cost
    // the block the unit's hp, 200 - 10 = 190; an indestructible unit destroys the block; an
    // indestructible block kills the unit and keeps its 200.
    const Case cases[] = {
        { 10.0f, 200.0f, true, false, 190.0f },
        { 0.0f, 200.0f, false, true, 0.0f },
        { 10.0f, 0.0f, true, false, 200.0f },
    };
    for (const Case& c : cases) {
        auto terrain = std::make_unique<RecordingTerrain>(4, 6, 4);
        terrain->createBlockAt(wall, 2, 3, 2, 1, -1);
        terrain->setBuildStage(Terrain::buildStageLive);
        FakeUnit unit(7, 2);
        unit.maxHp = c.unitMaxHp;
        unit.hp = 10.0f;
        unit.position = { 125.0f, 110.0f, 125.0f };
        terrain->addCharacter(&unit);
        Block* block = fallingAt(*terrain, 2, 3, 2, 0.0f);
        block->maxHp = c.blockMaxHp;
        block->hp = 200.0f;
        terrain->update();
        EXPECT_EQ(unit.dead != 0, c.unitDies) << c.unitMaxHp << " " << c.blockMaxHp;
        EXPECT_EQ(block->dead, c.blockDies) << c.unitMaxHp << " " << c.blockMaxHp;
        if (!c.blockDies) {
            EXPECT_FLOAT_EQ(block->hp, c.blockHp);
        }
        terrain->removeCharacter(&unit);
    }
}

TEST_F(TerrainUpdateTest, TwentyQueuedLiquidCellsFlowEachTurnAndTheRestWait)
{
    auto terrain = liveTerrain(30, 3, 3);
    for (std::int32_t x = 0; x < 25; ++x) {
        terrain->liquidFlowQueue.push_back({ static_cast<float>(x), 1.0f, 1.0f });
    }
    // Counts the recorded steps that begin with "flow". Taking the record also empties it, so each
    // call reports just the turn before it.
    auto flows = [&] {
        const std::vector<std::string> steps = terrain->take();
        return std::count_if(steps.begin(), steps.end(), [](const std::string& s) { return s.rfind("flow", 0) == 0; });
    };
    terrain->update();
    EXPECT_EQ(flows(), 20);
    ASSERT_EQ(terrain->liquidFlowQueue.size(), 5u);
    // Cells leave the queue from the front: x 0 to 19 flow in the first turn, and x 20 leads the
    // five that wait.
    EXPECT_EQ(terrain->liquidFlowQueue.front()[0], 20.0f);
    terrain->update();
    EXPECT_EQ(flows(), 5);
    EXPECT_TRUE(terrain->liquidFlowQueue.empty());
}

TEST_F(TerrainUpdateTest, LiquidFallsBeforeItSpreadsAndIceFeedsWater)
{
    // A plain terrain: its liquids really flow.
    Terrain terrain(5, 5, 5);
    for (std::int32_t x = 0; x < 5; ++x) {
        for (std::int32_t z = 0; z < 5; ++z) {
            terrain.createBlockAt(rock, x, 0, z, 0, -1);
        }
    }
    terrain.createBlockAt(water, 2, 3, 2, 0, -1);
    Block* frozen = terrain.createBlockAt(ice, 0, 1, 0, 0, -1);
    terrain.setBuildStage(Terrain::buildStageLive);
    // With nothing below, the liquid only falls.
    terrain.flowLiquid(2, 3, 2);
    ASSERT_NE(terrain.blockAt(2, 2, 2), nullptr);
    EXPECT_EQ(terrain.blockAt(2, 2, 2)->typeCode, water);
    EXPECT_EQ(terrain.blockAt(3, 3, 2), nullptr);
    EXPECT_EQ(terrain.blockAt(2, 3, 3), nullptr);
    // An emptied cell with a solid floor beside ice fills with water of the ice's height.
    terrain.flowLiquid(1, 1, 0);
    Block* fed = terrain.blockAt(1, 1, 0);
    ASSERT_NE(fed, nullptr);
    EXPECT_EQ(fed->typeCode, water);
    EXPECT_EQ(fed->height, frozen->height);
    // On a floor it spreads to the four sides and their diagonals at its own height.
    Block* puddle = terrain.createBlockAt(water, 3, 1, 3, 0, -1);
    ASSERT_NE(puddle, nullptr);
    terrain.flowLiquid(3, 1, 3);
    for (std::int32_t dx = -1; dx <= 1; ++dx) {
        for (std::int32_t dz = -1; dz <= 1; ++dz) {
            // The nine cells run from 2 to 4 on both axes, inside the terrain of 5. The middle one
            // is the puddle itself.
            const Block* cell = terrain.blockAt(3 + dx, 1, 3 + dz);
            ASSERT_NE(cell, nullptr) << dx << " " << dz;
            EXPECT_EQ(cell->height, puddle->height);
        }
    }
}

TEST_F(TerrainUpdateTest, DrainingRemovesTheNeighbouringLiquidOfTheType)
{
    struct Case {
        std::int32_t type;
        std::size_t drained;
    };
    // The cell at (2, 1, 2) has water on two sides, the other liquid on a third and a wall on the
    // fourth. A type of -1 matches any liquid, which gives 2 + 1 = 3 entries.
    for (const Case c : { Case { water, 2 }, Case { otherLiquid, 1 }, Case { -1, 3 } }) {
        auto terrain = floorTerrain(5, 3, 5);
        terrain->createBlockAt(water, 3, 1, 2, 0, -1);
        terrain->createBlockAt(water, 1, 1, 2, 0, -1);
        terrain->createBlockAt(otherLiquid, 2, 1, 3, 0, -1);
        terrain->createBlockAt(wall, 2, 1, 1, 1, -1);
        terrain->drainLiquid(2, 1, 2, c.type);
        EXPECT_EQ(terrain->drainQueue.size(), c.drained) << c.type;
        for (const auto& entry : terrain->drainQueue) {
            // An entry carries the type that was asked for, not the type of the liquid found, so a
            // request for -1 stays -1 in the queue.
            EXPECT_EQ(entry[3], static_cast<float>(c.type));
        }
        EXPECT_NE(terrain->blockAt(2, 1, 1), nullptr);
    }
}

TEST_F(TerrainUpdateTest, ASupportCheckOverFullLiquidTakesItsTop)
{
    auto terrain = floorTerrain(4, 4, 4);
    Block* pool = terrain->createBlockAt(water, 1, 1, 1, 0, -1);
    pool->setLiquidLevel(50.0f);
    // The queued cell is the empty one directly above the pool; checking it is what lowers the
    // liquid beneath to 35.
    terrain->supportCheckQueue.push_back({ 1.0f, 2.0f, 1.0f });
    terrain->update();
    EXPECT_EQ(pool->height, 35.0f);
    EXPECT_TRUE(terrain->supportCheckQueue.empty());
}

TEST_F(TerrainUpdateTest, PausingAndResumingHappenOnce)
{
    auto terrain = floorTerrain(4, 3, 4);
    FakeUnit unit(3);
    terrain->addCharacter(&unit);
    // Resuming a terrain that is not paused must not reach the characters.
    terrain->resume();
    EXPECT_EQ(unit.resumes, 0);
    terrain->pause();
    terrain->pause();
    EXPECT_EQ(unit.pauses, 1);
    EXPECT_TRUE(terrain->paused);
    terrain->resume();
    terrain->resume();
    EXPECT_EQ(unit.resumes, 1);
    terrain->removeCharacter(&unit);
}

// The unit starts 2 units above the floor's top at 50 and moves down 5, so it would end inside the
// floor block. It is set at 50.1 instead, just above the surface, and attached to the top of cell
// (2, 0, 2), since 125 / 50 rounds down to 2.
TEST_F(TerrainUpdateTest, AKnockedBackCharacterLandsOnTopOfTheBlockItFallsOn)
{
    SeamRecorder seams;
    auto terrain = floorTerrain(5, 4, 5);
    FakeUnit unit(4);
    unit.position = { 125.0f, 52.0f, 125.0f };
    unit.velocity = { 0.0f, -5.0f, 0.0f };
    unit.knockedBack = true;
    terrain->addCharacter(&unit);
    terrain->update();
    EXPECT_FALSE(unit.knockedBack);
    EXPECT_FLOAT_EQ(unit.position[1], 50.1f);
    EXPECT_EQ(unit.attachedCell, (std::array<float, 3> { 2.0f, 0.0f, 2.0f }));
    EXPECT_EQ(unit.attachedFace, FaceIndex::top);
    EXPECT_EQ(unit.state, ITerrainCharacter::STATE_IDLE);
    EXPECT_EQ(unit.landings, 1);
    EXPECT_EQ(unit.velocity, (std::array<float, 3> { 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(seams.effects.size(), 1u);
    // Landing does not use up the turn: the unit still gets its tick.
    EXPECT_EQ(unit.ticks, 1);
    terrain->removeCharacter(&unit);
}

TEST_F(TerrainUpdateTest, AFlightWithANonFiniteOrHugeVelocityEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::array<float, 3> velocity;
        bool stops;
    };
    // A NaN velocity ends the flight. A huge but finite one leaves the unit flying, with its
    // position held inside the terrain.
    const Case cases[] = { { { nan, 0.0f, 0.0f }, true }, { { 1.0e30f, 0.0f, 0.0f }, false } };
    for (const Case& c : cases) {
        auto terrain = floorTerrain(5, 4, 5);
        terrain->createBlockAt(wall, 4, 1, 2, 1, -1);
        FakeUnit unit(5);
        unit.position = { 60.0f, 51.0f, 125.0f };
        unit.velocity = c.velocity;
        unit.knockedBack = true;
        terrain->addCharacter(&unit);
        terrain->update();
        EXPECT_EQ(!unit.knockedBack, c.stops);
        for (float value : unit.position) {
            EXPECT_TRUE(std::isfinite(value));
        }
        // The terrain is 5 * 50 = 250 units wide, and the position has to stay 5 units away from
        // either edge.
        EXPECT_GE(unit.position[0], 5.0f);
        EXPECT_LE(unit.position[0], 245.0f);
        terrain->removeCharacter(&unit);
    }
}

namespace {
// A unit whose tick takes another unit off the terrain and destroys it.
class RemovingUnit : public FakeUnit {
public:
    RemovingUnit(Terrain& terrain, FakeUnit& victim)
        : FakeUnit(1)
        , terrain(terrain)
        , victim(victim)
    {
    }
    void tick() override
    {
        FakeUnit::tick();
        terrain.removeCharacter(&victim);
        victim.destroy(true);
    }
    Terrain& terrain;
    FakeUnit& victim;
};
} // namespace

TEST_F(TerrainUpdateTest, ACharacterRemovedDuringTheWalkIsPassedOverAndTheRestStillTick)
{
    auto terrain = floorTerrain(4, 3, 4);
    // Allocated with new because destroy hands the object to the pending deletions; a unit on the
    // stack could not be deleted that way.
    auto* victim = new FakeUnit(2);
    FakeUnit last(3);
    RemovingUnit first(*terrain, *victim);
    // The braced list needs a single element type, hence the cast of the derived unit. The order
    // matters too: the removing unit is added first so that it ticks before its victim.
    for (FakeUnit* unit : { static_cast<FakeUnit*>(&first), victim, &last }) {
        unit->maxHp = 10.0f;
        unit->hp = 10.0f;
        terrain->addCharacter(unit);
    }
    terrain->update();
    EXPECT_EQ(first.ticks, 1);
    // The victim is read after its destroy call, which works because the deletion waits for
    // runPendingDeletions at the end of the test.
    EXPECT_EQ(victim->ticks, 0);
    EXPECT_EQ(last.ticks, 1);
    terrain->removeCharacter(&first);
    terrain->removeCharacter(&last);
    Object::runPendingDeletions();
}
