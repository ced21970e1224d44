/*
 * Replays a seeded 600-turn scenario of power and light and checks that its outcome follows the
 * synchronised seed alone. Each run resets the world and builds a terrain, then for each turn
 * draws an action, applies it, runs the acting turn, deletes deferred blocks and records the state
 * hash with the captured lines. Two tests compare the records of two runs. The last test builds a
 * small world per case, changes one value and expects the hash to move. Part of the state lives
 * outside the terrain, so a reset comes before each run and each case.
 */
#include "engine/core/FastMath.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/TerrainResourceBlock.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/WorldTestHarness.h"

namespace {

constexpr int scenarioTurns = 600;
constexpr std::int32_t size = 16;
constexpr std::int32_t height = 10;

// What one turn left behind: the hash stands for the world state, the lines for what the lockstep
// capture took down. A run can agree in one and differ in the other, so both are kept.
struct TurnRecord {
    std::uint64_t hash = 0;
    std::vector<std::string> lines;
    bool operator==(const TurnRecord&) const = default;
};

// How the second instance differs from the first in what must not matter.
struct Variation {
    // Unlike the two fields below, this one does matter: the second test changes it alone and
    // expects another final hash. The tests fill the struct by position, so the order of the
    // fields must stay.
    std::int32_t syncedSeed = 77;
    std::int32_t uniqueIdsSkipped = 0;
    std::uint32_t cosmeticSeed = 1234;
};

// The lowest free cell of the column, or -1.
std::int32_t freeY(const Terrain& terrain, std::int32_t x, std::int32_t z)
{
    for (std::int32_t y = 0; y < height; ++y) {
        if (terrain.blockAt(x, y, z) == nullptr) {
            return y;
        }
    }
    // A full column gives -1, which fails the y > 0 and y > 1 tests of the scenario, so no
    // separate check is needed there.
    return -1;
}

// A seeded scenario of power grids, mines on deposits, boosters, consumers in stacks, lights,
// stuns, damage and removals, its per-turn choices drawn from generator B.
std::vector<TurnRecord> runScenario(const Variation& variation)
{
    resetWorldForTests();
    for (std::int32_t i = 0; i < variation.uniqueIdsSkipped; ++i) {
        nextUniqueId();
    }
    cosmeticRandomGenerator().seed(variation.cosmeticSeed);
    setSyncedRandomSeed(variation.syncedSeed);
    // Has to follow the world reset, which clears the hooks.
    SeamRecorder seams;
    seams.gameType = GAME_TYPE_COOP;
    LockstepCapture capture;
    std::vector<TurnRecord> records;
    {
        // The terrain lives in an inner scope so that it is destroyed before the last
        // deleteDeferredBlocks() below.
        Terrain terrain(size, height, size);
        for (std::int32_t x = 0; x < size; ++x) {
            for (std::int32_t z = 0; z < size; ++z) {
                terrain.createBlockAt(42, x, 0, z, 0, -1);
            }
        }
        terrain.createBlockAt(BlockType::rareMineralDeposit, 3, 1, 3, 0, -1);
        terrain.createBlockAt(BlockType::rareMineralDeposit, 12, 1, 12, 0, -1);
        terrain.setBuildStage(Terrain::buildStageLive);
        for (std::int32_t x = 0; x < size; ++x) {
            for (std::int32_t z = 0; z < size; ++z) {
                terrain.updateColumnShade(x, z, nullptr);
            }
        }
        placeOfType(terrain, 27, 8, 1, 8, 1, 0);
        // The two mines go into the very cells of the deposits laid above, and so take over their
        // stock.
        placeOfType(terrain, PowerGridBlock::goblockMineType, 3, 1, 3, 2, 1, 3);
        placeOfType(terrain, PowerGridBlock::goblockMineType, 12, 1, 12, 2, 1, 3);
        std::vector<std::unique_ptr<TerrainLight>> lights;
        for (int turn = 0; turn < scenarioTurns; ++turn) {
            seams.turn = turn;
            // Four draws are made in each turn before the switch, one per statement, which fixes
            // their order. The cases draw more only when their conditions hold, so a difference in
            // the world between two runs also shifts the later draws and soon shows.
            const std::int32_t action = syncedRandomInt(0, 9);
            const std::int32_t x = syncedRandomInt(0, size - 1);
            const std::int32_t z = syncedRandomInt(0, size - 1);
            const std::int32_t y = freeY(terrain, x, z);
            // The race passed on is team - 1, so team 1 goes with race 0 and team 2 with race 1.
            // New blocks thus share the pools of the grid (key 100) and of the mines (key 201).
            const std::int32_t team = syncedRandomInt(1, 2);
            switch (action) {
            case 0:
            case 1:
                if (y > 0) {
                    if (FakeConsumer* block = placeConsumer(terrain, x, y, z, team, team - 1)) {
                        block->stackGroup = 3;
                        block->triggerInterval = 0.5f;
                    }
                }
                break;
            case 2:
                if (y > 0) {
                    placeOfType(terrain, PowerBlock::boosterType, x, y, z, team, team - 1);
                }
                break;
            case 3:
                // Spares the floor: with ground at 0 and one block at 1, y is 2 and the block at 1
                // goes, while a bare column has y 1 and is left alone.
                if (y > 1) {
                    terrain.removeBlockAt(x, y - 1, z);
                }
                break;
            case 4:
                if (y > 1) {
                    if (Block* block = terrain.blockAt(x, y - 1, z)) {
                        block->takeDamage(static_cast<float>(syncedRandomInt(1, 300)), 0, 0.0f);
                    }
                }
                break;
            case 5:
                // The size is tested before adding, so at most six lights exist at once. The
                // vector owns them, and erasing an entry destroys its light.
                if (y > 0 && lights.size() < 6) {
                    lights.emplace_back(terrain.addLightAtCell(x, y, z, syncedRandomFloat(0.3f, 1.0f), 150.0f));
                }
                break;
            case 6:
                if (!lights.empty()) {
                    // The emptiness test above keeps the upper bound of the draw from becoming -1.
                    const auto index = static_cast<std::size_t>(syncedRandomInt(0, static_cast<std::int32_t>(lights.size()) - 1));
                    lights.erase(lights.begin() + static_cast<std::ptrdiff_t>(index));
                }
                break;
            case 7:
                if (!terrain.activeBlocks.empty()) {
                    const auto index = static_cast<std::size_t>(
                        syncedRandomInt(0, static_cast<std::int32_t>(terrain.activeBlocks.size()) - 1));
                    static_cast<ActiveBlock*>(terrain.activeBlocks[index])->addStunTime(syncedRandomFloat(0.1f, 1.0f));
                }
                break;
            default:
                break;
            }
            runActingTurn(terrain);
            // Deleted before hashing, so that the record describes the world after the turn's
            // removals are complete.
            deleteDeferredBlocks();
            records.push_back({ terrainStateHash(terrain), capture.take() });
        }
        lights.clear();
    }
    // Clears what is still queued once the terrain is gone, so that nothing is carried into the
    // next run.
    deleteDeferredBlocks();
    return records;
}

} // namespace

class PowerAndLightDeterminismTest : public WorldTest { };

TEST_F(PowerAndLightDeterminismTest, TwoResetInstancesAgreeEveryTurn)
{
    const std::vector<TurnRecord> first = runScenario({});
    // The unique-id counter advanced and generator A reseeded change nothing compared.
    const std::vector<TurnRecord> second = runScenario({ 77, 5000, 99 });
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t turn = 0; turn < first.size(); ++turn) {
        // ASSERT stops at the first turn that differs, which is where the runs parted; later
        // differences would only be its consequences.
        ASSERT_EQ(first[turn].hash, second[turn].hash) << "turn " << turn;
        ASSERT_EQ(first[turn].lines, second[turn].lines) << "turn " << turn;
    }
    // The scenario does something: lines were written and the state moved.
    std::size_t lines = 0;
    for (const TurnRecord& record : first) {
        lines += record.lines.size();
    }
    EXPECT_GT(lines, 0u);
    EXPECT_NE(first.front().hash, first.back().hash);
}

TEST_F(PowerAndLightDeterminismTest, AnotherSynchronisedSeedDisagrees)
{
    const std::vector<TurnRecord> first = runScenario({});
    // The last two values equal the defaults, so the synchronised seed is the sole difference from
    // the first run.
    const std::vector<TurnRecord> other = runScenario({ 78, 0, 1234 });
    EXPECT_NE(first.back().hash, other.back().hash);
}

TEST_F(PowerAndLightDeterminismTest, TheHashSeesActingPowerAndLightState)
{
    struct Case {
        const char* name;
        void (*change)(Terrain&, FakeConsumer&, PowerGridBlock&, TerrainLight&);
    };
    // Each entry must set a value that the acting turn has not already produced, or the hashes
    // would match: the light is made at intensity 1.0 and set to 0.2. The stack revision and the
    // pool are reached through free functions and not through the terrain, yet the hash has to
    // cover them too.
    const Case cases[] = {
        { "stun", [](Terrain&, FakeConsumer& b, PowerGridBlock&, TerrainLight&) { b.stunTime = 0.5f; } },
        { "trigger count", [](Terrain&, FakeConsumer& b, PowerGridBlock&, TerrainLight&) { b.triggerCount = 3; } },
        { "stack revision", [](Terrain&, FakeConsumer&, PowerGridBlock&, TerrainLight&) { raiseStackRevision(); } },
        { "power supplied", [](Terrain&, FakeConsumer& b, PowerGridBlock&, TerrainLight&) { b.getPower()->setSupplied(0.0f); } },
        { "pool", [](Terrain&, FakeConsumer&, PowerGridBlock&, TerrainLight&) { powerPoolOf(1, 0).used = 9.0f; } },
        { "grid range", [](Terrain&, FakeConsumer&, PowerGridBlock& g, TerrainLight&) { g.rangeX += 1; } },
        { "stock", [](Terrain&, FakeConsumer&, PowerGridBlock& g, TerrainLight&) { g.stock = 2.0f; } },
        { "light intensity", [](Terrain&, FakeConsumer&, PowerGridBlock&, TerrainLight& l) { l.intensity = 0.2f; } },
        { "cell light", [](Terrain& t, FakeConsumer&, PowerGridBlock&, TerrainLight&) { t.cellRecordAt(0, 3, 0)->light = 0.1f; } },
        { "face shade", [](Terrain&, FakeConsumer& b, PowerGridBlock&, TerrainLight&) { b.getFace(0)->setShaded(1.0f); } },
        { "face light", [](Terrain&, FakeConsumer& b, PowerGridBlock&, TerrainLight&) { b.getFace(2)->setLight(0.4f); } },
        { "dirty cell", [](Terrain& t, FakeConsumer&, PowerGridBlock&, TerrainLight&) { t.dirtyLightCells.insert({ 1, 1, 1 }); } },
    };
    for (const Case& c : cases) {
        // A new world for each case keeps one change from hiding or causing the effect of the
        // next.
        resetWorldForTests();
        Terrain terrain(8, 5, 8);
        for (std::int32_t x = 0; x < 8; ++x) {
            for (std::int32_t z = 0; z < 8; ++z) {
                terrain.createBlockAt(42, x, 0, z, 0, -1);
            }
        }
        terrain.setBuildStage(Terrain::buildStageLive);
        auto* grid = static_cast<PowerGridBlock*>(placeOfType(terrain, 27, 4, 1, 4, 1, 0));
        // One cell from the grid, or 50 units, and of the same team and race, so it is in reach.
        // The "power supplied" case relies on that: setting the supply of an unpowered consumer to
        // 0 might change nothing.
        FakeConsumer* consumer = placeConsumer(terrain, 5, 1, 4, 1, 0);
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(consumer, nullptr);
        std::unique_ptr<TerrainLight> light(terrain.addLightAtCell(2, 1, 2, 1.0f, 100.0f));
        runActingTurn(terrain);
        const std::uint64_t before = terrainStateHash(terrain);
        c.change(terrain, *consumer, *grid, *light);
        EXPECT_NE(terrainStateHash(terrain), before) << c.name;
        // The light is let go while its terrain still exists.
        light.reset();
    }
    deleteDeferredBlocks();
}
