// Two fully reset runs of one seeded battlefield - edits and forty units finding and walking
// paths with random step costs - give the same full-state hash and synchronised draw count
// after every turn.
#include "engine/core/FastMath.h"
#include "engine/core/RandomGenerator.h"
#include "game/world/Block.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeWalker.h"
#include "tests/game/world/WorldTestHarness.h"

#include <memory>
#include <vector>

namespace {

constexpr std::int32_t seed = 4711;
constexpr std::int32_t units = 40;
constexpr std::int32_t turns = 300;
// Turns 0, 7, 14 and so on up to 294 edit the terrain, 43 times in a run.
constexpr std::int32_t editEvery = 7;
constexpr std::int32_t width = 24;
constexpr std::int32_t height = 8;
constexpr std::int32_t depth = 24;
constexpr std::int32_t rock = 42;
constexpr std::int32_t ordinaryCap = 300;
constexpr float walkPerTurn = 12.0f;

// The draw count catches a run that drew once more or less even where the hashes still agree.
struct TurnRecord {
    std::uint64_t hash = 0;
    std::int32_t draws = 0;
    friend bool operator==(const TurnRecord&, const TurnRecord&) = default;
};

struct RunTotals {
    std::int32_t searches = 0;
    std::int32_t points = 0;
    std::int32_t edits = 0;
};

std::vector<TurnRecord> runBattlefield(RunTotals& totals)
{
    // Ids, world state or a generator position left over from the first run would carry into the
    // second, so all three are reset before the builder makes its first block.
    resetWorldForTests();
    resetUniqueIdsForTests();
    setSyncedRandomSeed(seed);
    std::unique_ptr<Terrain> terrain = SeededTerrainBuilder(seed).build(width, height, depth);
    buildWalkGraph(*terrain);
    buildPathReservationGrid(terrain.get());
    std::vector<std::unique_ptr<FakeWalker>> walkers;
    std::vector<std::unique_ptr<TerrainPath>> paths;
    for (std::int32_t i = 0; i < units; ++i) {
        auto walker = std::make_unique<FakeWalker>(100 + i, 1 + i % 2);
        // Every fifth walker, 8 of 40, climbs anything and keeps the path's default iteration cap.
        walker->mode = i % 5 == 0 ? ITerrainCharacter::MOVE_CLIMBS_ANYTHING : ITerrainCharacter::MOVE_ORDINARY;
        // x and z are drawn in separate statements because C++ leaves the evaluation order of
        // function arguments open, and swapped draws would change the run.
        const std::int32_t x = syncedRandomInt(0, width - 1);
        const std::int32_t z = syncedRandomInt(0, depth - 1);
        walker->standOn(terrain->findSurfaceBlock(x, height - 1, z));
        auto path = std::make_unique<TerrainPath>();
        path->randomiseCosts = 1;
        if (walker->mode == ITerrainCharacter::MOVE_ORDINARY) {
            path->iterationCap = ordinaryCap;
        }
        walkers.push_back(std::move(walker));
        paths.push_back(std::move(path));
    }
    std::vector<TurnRecord> records;
    for (std::int32_t turn = 0; turn < turns; ++turn) {
        if (turn % editEvery == 0) {
            // Raise or dig a column.
            const std::int32_t x = syncedRandomInt(0, width - 1);
            const std::int32_t z = syncedRandomInt(0, depth - 1);
            Block* top = terrain->findSurfaceBlock(x, height - 1, z);
            // The coin is drawn first, so an edit takes three draws whatever the column holds. A
            // top at y 7 cannot be raised, since 7 + 1 is not below 8, and falls through to
            // digging; a top at y 0 is never dug out.
            if (syncedRandomInt(0, 1) == 0 && top != nullptr && top->gridY + 1 < height) {
                terrain->createBlockAt(rock, x, top->gridY + 1, z, 0, -1);
            } else if (top != nullptr && top->gridY > 0) {
                terrain->removeBlockAt(x, top->gridY, z);
            }
            ++totals.edits;
        }
        for (std::size_t i = 0; i < walkers.size(); ++i) {
            FakeWalker& walker = *walkers[i];
            TerrainPath& path = *paths[i];
            // A walker without a usable route only searches this turn and walks from the next one.
            // An empty result has no points, so the next turn searches again with a new goal.
            if (path.getPointCount() == 0 || path.isFinished() || path.isFailed()) {
                const std::int32_t x = syncedRandomInt(0, width - 1);
                const std::int32_t z = syncedRandomInt(0, depth - 1);
                const Block* surface = terrain->findSurfaceBlock(x, height - 1, z);
                path.findPath(&walker, x, surface != nullptr ? surface->gridY : 0, z, -1, 0);
                ++totals.searches;
                totals.points += path.getPointCount();
                continue;
            }
            path.advance(walkPerTurn);
            walker.position = path.getCurrentPosition();
            const TerrainPath::Point& at = path.getPoints()[static_cast<std::size_t>(path.getCurrentIndex())];
            Block* block = terrain->blockAt(Terrain::truncateToInt(at.cell[0]), Terrain::truncateToInt(at.cell[1]),
                Terrain::truncateToInt(at.cell[2]));
            // An edit may have removed or replaced the block since the route was found. On a
            // mismatched id the walker keeps its previous attachment instead of taking a block the
            // route was not planned over.
            if (block != nullptr && block->id == at.blockId) {
                walker.attachTo(block, at.faceIndex);
            }
        }
        // Deferred blocks are deleted at one fixed point, after the walkers have moved and before
        // the hash is taken.
        deleteDeferredBlocks();
        records.push_back({ terrainStateHash(*terrain), syncedRandomCount() });
    }
    // Paths go while the walkers and the terrain they were found on still exist.
    paths.clear();
    return records;
}

} // namespace

class TerrainPathDeterminismTest : public WorldTest { };

TEST_F(TerrainPathDeterminismTest, TwoResetRunsAgreeOnEveryTurn)
{
    RunTotals first;
    const std::vector<TurnRecord> a = runBattlefield(first);
    RunTotals second;
    const std::vector<TurnRecord> b = runBattlefield(second);
    ASSERT_EQ(a.size(), static_cast<std::size_t>(turns));
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t turn = 0; turn < a.size(); ++turn) {
        // Stops at the first turn that differs, since the turns after it would build on a state
        // that has already split.
        ASSERT_EQ(a[turn], b[turn]) << "turn " << turn;
    }
    // The run did real work: searches with routes, random costs and edits.
    EXPECT_GT(first.searches, units);
    EXPECT_GT(first.points, first.searches);
    EXPECT_GT(a.back().draws, 10000);
    EXPECT_NE(a.front().hash, a.back().hash);
}
