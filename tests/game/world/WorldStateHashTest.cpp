/*
 * Checks that the state hash covers what the simulation depends on and leaves out what is only
 * drawn. One test feeds the hasher known bytes, and another changes single fields of a small
 * terrain, then undoes them. The rest play a seeded scenario several times and compare the hash
 * and log lines turn by turn. A run resets the process-wide world state before it seeds both
 * generators, so runs can follow one another in one process. Two runs must agree when the synced
 * seed is the same, whatever the cosmetic seed, and end apart when it is not.
 */
#include "game/world/WorldStateHash.h"

#include "game/world/Block.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

constexpr int scenarioTurns = 300;
constexpr std::int32_t gridX = 16;
constexpr std::int32_t gridY = 12;
constexpr std::int32_t gridZ = 16;

// What one turn of the scenario leaves: the full-state hash and the ">> " lines.
struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
    bool operator==(const TurnRecord&) const = default;
};

// Resets every process-wide piece of world state, then runs the seeded edit-and-damage
// scenario: each turn generator B picks edits (place, remove, damage) on a seeded terrain,
// the playable area tweens, and the removed blocks are deleted at the end of the turn.
std::vector<TurnRecord> runScenario(std::int32_t seed, std::uint32_t cosmeticSeed)
{
    resetWorldForTests();
    // Both generators are seeded after the reset and before the terrain is built, so the whole run
    // starts from known values.
    cosmeticRandomGenerator().seed(cosmeticSeed);
    setSyncedRandomSeed(seed);
    SeamRecorder seams;
    LockstepCapture capture;
    std::unique_ptr<Terrain> terrain
        = SeededTerrainBuilder(static_cast<std::uint32_t>(seed)).build(gridX, gridY, gridZ);
    // Fourteen block types, picked below by an index from 0 to 13. Changing the list means
    // changing that upper bound as well.
    const std::int32_t codes[] = { 54, 56, 24, 72, 28, 52, 32, 36, 42, 63, 20, 30, 76, 200 };
    std::vector<TurnRecord> turns;
    for (int turn = 1; turn <= scenarioTurns; ++turn) {
        seams.turn = turn;
        // Starts the change of the playable area in mid-run, so the hash is tested with the area
        // at rest and with it moving.
        if (turn == 100) {
            terrain->setPlayableArea(2, 14, 3, 13, Terrain::automaticSeconds);
        }
        const std::int32_t edits = syncedRandomInt(1, 4);
        for (std::int32_t e = 0; e < edits; ++e) {
            const std::int32_t what = syncedRandomInt(0, 2);
            // The range reaches one cell past the grid on both sides, -1 and 16, so edits outside
            // the grid are part of the scenario and must also come out the same in both runs.
            const std::int32_t x = syncedRandomInt(-1, gridX);
            const std::int32_t y = syncedRandomInt(0, 6);
            const std::int32_t z = syncedRandomInt(-1, gridZ);
            if (what == 0) {
                const std::int32_t code = codes[syncedRandomInt(0, 13)];
                const std::int32_t team = syncedRandomInt(0, 3);
                // Teams run from 0 to 3 and the last argument from -1 to 2.
                terrain->createBlockAt(code, x, y, z, team, team - 1);
            } else if (what == 1) {
                terrain->removeBlockAt(x, y, z);
            } else if (Block* block = terrain->blockAt(x, y, z)) {
                // These draws happen only if the cell holds a block, so the number of draws
                // depends on the terrain. If two instances once differ in a cell, their later
                // draws shift too, and the difference grows instead of fading.
                const float damage = syncedRandomFloat(0.0f, 300.0f);
                block->takeDamage(damage, 0, syncedRandomFloat(0.0f, 1.0f));
            }
        }
        terrain->advancePlayableArea();
        TurnRecord record;
        // Hashed while the blocks removed this turn still await deletion; they are deleted just
        // after, before the next turn's edits.
        record.hash = terrainStateHash(*terrain);
        record.lines = capture.take();
        deleteDeferredBlocks();
        turns.push_back(std::move(record));
    }
    // The terrain goes first, and the blocks its destruction defers are deleted next, so none are
    // left for the following run.
    terrain.reset();
    deleteDeferredBlocks();
    return turns;
}

void expectSameTurns(const std::vector<TurnRecord>& a, const std::vector<TurnRecord>& b)
{
    // Without equal lengths the loop below could read past the end of the shorter vector.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t turn = 0; turn < a.size(); ++turn) {
        ASSERT_EQ(a[turn].hash, b[turn].hash) << "turn " << turn + 1;
        ASSERT_EQ(a[turn].lines, b[turn].lines) << "turn " << turn + 1;
    }
}

} // namespace

class WorldStateHashTest : public WorldTest { };

TEST_F(WorldStateHashTest, TheHasherFeedsLittleEndianBytesAndFloatBits)
{
    StateHasher empty;
    // With nothing fed in, the value is the starting constant.
    EXPECT_EQ(empty.value(), StateHasher::offsetBasis);
    StateHasher one;
    // The integer 1 must count as the bytes 1, 0, 0, 0, lowest first. Big-endian feeding would
    // give 0, 0, 0, 1 and another hash.
    one.addInt(1);
    StateHasher bytes;
    bytes.addByte(1);
    bytes.addByte(0);
    bytes.addByte(0);
    bytes.addByte(0);
    EXPECT_EQ(one.value(), bytes.value());
    StateHasher zero;
    // 0.0 and -0.0 compare equal as floats but differ in the sign bit, so unequal hashes show that
    // the bits are fed in and not the numeric value.
    zero.addFloat(0.0f);
    StateHasher negativeZero;
    negativeZero.addFloat(-0.0f);
    EXPECT_NE(zero.value(), negativeZero.value());
    // FNV-1a of the single byte 'a'.
    StateHasher letter;
    letter.addByte('a');
    EXPECT_EQ(letter.value(), 0xaf63dc4c8601ec8cull);
}

TEST_F(WorldStateHashTest, SimulatedFieldsChangeTheHashColoursDoNot)
{
    auto terrain = floorTerrain(3, 3, 3);
    Block* block = terrain->createBlockAt(54, 1, 1, 1, 1, -1);
    const std::uint64_t start = terrainStateHash(*terrain);
    // Kept so that the light change in the table below can be undone exactly.
    const float startLight = block->getFace(FaceIndex::top)->light;
    // Block colour, face colour and corner light are for drawing and must leave the hash alone,
    // while a face's own light is simulated and appears among the changes below.
    block->setColour(1, 2, 3);
    block->getFace(FaceIndex::top)->setColour(9, 9, 9);
    block->getFace(FaceIndex::top)->cornerLight = { 190, 190, 190, 190 };
    EXPECT_EQ(terrainStateHash(*terrain), start);
    // Pairs a change with the step that takes it back, and with a name for the failure message.
    struct Change {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const Change changes[] = {
        { "hit points", [block] { block->hp -= 1.0f; }, [block] { block->hp += 1.0f; } },
        { "team", [block] { block->team = 2; }, [block] { block->team = 1; } },
        { "disabled", [block] { block->disabled = 1; }, [block] { block->disabled = 0; } },
        { "a face strength", [block] { block->getFace(3)->strength = 2; },
            [block] { block->getFace(3)->strength = 255; } },
        { "a face's covered flag", [block] { block->getFace(2)->covered = 1; },
            [block] { block->getFace(2)->covered = 0; } },
        { "a walk link", [block] { block->getFace(0)->link(block->getFace(1), false); },
            [block] { block->getFace(0)->unlink(block->getFace(1), false); } },
        { "a face's light", [block] { block->getFace(FaceIndex::top)->setLight(0.5f); },
            [block, startLight] { block->getFace(FaceIndex::top)->setLight(startLight); } },
        { "an action", [block] { block->addAction(18, ""); }, [block] { block->removeAction(18); } },
        { "the playable area", [&terrain] { terrain->playableMinX = 1.0f; },
            [&terrain] { terrain->playableMinX = 0.0f; } },
    };
    // The hash must return to its starting value after every undo. That keeps the entries
    // independent and also shows that an undo restores the full state, so an incomplete one is
    // reported under its own name.
    for (const Change& change : changes) {
        change.apply();
        EXPECT_NE(terrainStateHash(*terrain), start) << change.name;
        change.undo();
        EXPECT_EQ(terrainStateHash(*terrain), start) << change.name;
    }
    // The slot a link sits in counts: the path search expands links in slot order.
    BlockFace* top = block->getFace(FaceIndex::top);
    top->link(block->getFace(2), false);
    top->link(block->getFace(3), false);
    const std::uint64_t oneOrder = terrainStateHash(*terrain);
    // Clears both links so that the same two can be made again in the other order; the set of
    // links is equal and only their slots differ.
    top->unlinkAll();
    top->link(block->getFace(3), false);
    top->link(block->getFace(2), false);
    EXPECT_NE(terrainStateHash(*terrain), oneOrder);
    top->unlinkAll();
    // Moving a block to another cell changes the hash.
    terrain->removeBlockAt(1, 1, 1);
    EXPECT_NE(terrainStateHash(*terrain), start);
}

TEST_F(WorldStateHashTest, TwoInstancesOfOneSeededScenarioAgreeEveryTurn)
{
    const std::vector<TurnRecord> first = runScenario(20240611, 1);
    const std::vector<TurnRecord> second = runScenario(20240611, 1);
    expectSameTurns(first, second);
    // The scenario does work: it logs damage and its state moves.
    std::size_t lines = 0;
    // Adds up the log lines of the whole run. Agreement between two silent runs would prove
    // little, hence the minimum below.
    for (const TurnRecord& turn : first) {
        lines += turn.lines.size();
    }
    EXPECT_GT(lines, 20u);
    EXPECT_NE(first.front().hash, first.back().hash);
}

TEST_F(WorldStateHashTest, InstancesDifferingOnlyInTheCosmeticSeedAgreeEveryTurn)
{
    const std::vector<TurnRecord> first = runScenario(777, 1);
    // Only the cosmetic seed differs from the run above. A simulated value drawn from the cosmetic
    // generator by mistake would part the two runs.
    const std::vector<TurnRecord> second = runScenario(777, 987654321);
    expectSameTurns(first, second);
}

TEST_F(WorldStateHashTest, InstancesOfAnotherSyncedSeedDisagree)
{
    const std::vector<TurnRecord> first = runScenario(777, 1);
    const std::vector<TurnRecord> other = runScenario(778, 1);
    // Compares the last turn, when the two seeds have had 300 turns of edits to lead the terrains
    // apart.
    EXPECT_NE(first.back().hash, other.back().hash);
}
