/*
 * Exercises route finding over block faces, the grid of cells that paths reserve, and progress
 * along a finished route. PathWorld lays a floor and takes extra blocks, then live() builds the
 * walk graph and the reservation grid that findPath() works on. A FakeWalker is the path's owner;
 * its position, team and movement mode decide where a search starts and which faces it may cross.
 * The reservation grid is shared by the paths alive at one time, so the order of searches and the
 * lifetime of a path change what a later search finds.
 */
#include "game/world/TerrainPath.h"

#include "engine/core/FastMath.h"
#include "engine/core/RandomGenerator.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/WorldStateHash.h"
#include "tests/game/world/FakeWalker.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>

namespace {

constexpr std::int32_t rock = 42;
constexpr std::int32_t wall = 54;

// A floor of rock at level 0 with extra blocks laid out while building, then live, with its
// walk graph and the reservation grid.
class PathWorld {
public:
    // Fills the w x d cells of level 0 and leaves the levels above empty for put(). A 6 x 3 x 6
    // world gets 36 floor blocks, with levels 1 and 2 free.
    PathWorld(std::int32_t w, std::int32_t h, std::int32_t d)
        : terrain(std::make_unique<Terrain>(w, h, d))
    {
        for (std::int32_t x = 0; x < w; ++x) {
            for (std::int32_t z = 0; z < d; ++z) {
                terrain->createBlockAt(rock, x, 0, z, 0, -1);
            }
        }
    }
    Block* put(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t team = 0)
    {
        return terrain->createBlockAt(type, x, y, z, team, -1);
    }
    // The graph and the grid come last because they are made from the blocks laid so far. Tests
    // call put() before this and afterwards change single faces, through strength or unlinkAll(),
    // without building the graph again.
    Terrain& live()
    {
        terrain->setBuildStage(Terrain::buildStageLive);
        buildWalkGraph(*terrain);
        buildPathReservationGrid(terrain.get());
        return *terrain;
    }
    Block* at(std::int32_t x, std::int32_t y, std::int32_t z) const { return terrain->blockAt(x, y, z); }
    std::unique_ptr<Terrain> terrain;
};

// Path points and claims hold cells as floats. Small whole numbers convert exactly, so EXPECT_EQ
// can compare them without a tolerance.
std::array<float, 3> cellOf(std::int32_t x, std::int32_t y, std::int32_t z)
{
    return { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
}

// The route as its points' cells and faces, "x y z/face" joined by spaces.
std::string route(const TerrainPath& path)
{
    std::string out;
    for (const TerrainPath::Point& p : path.getPoints()) {
        // The top face of cell (4, 0, 3) prints as "4 0 3/0". The separator depends on out being
        // empty, so the first point gets no leading space.
        out += formatString("%s%.0f %.0f %.0f/%d", out.empty() ? "" : " ", static_cast<double>(p.cell[0]),
            static_cast<double>(p.cell[1]), static_cast<double>(p.cell[2]), p.faceIndex);
    }
    return out;
}

} // namespace

class TerrainPathTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        resetUniqueIdsForTests();
    }
};

TEST_F(TerrainPathTest, ARouteOverTheFloorStartsAtTheOwnerAndEndsOnTheTarget)
{
    PathWorld world(6, 3, 6);
    world.live();
    FakeWalker walker(1);
    walker.standOn(world.at(0, 0, 0));
    TerrainPath path;
    // Has to be set before findPath(), which otherwise draws its costs from the synced generator.
    // With fixed costs the route below is a shortest one, 4 + 3 steps.
    path.randomiseCosts = 0;
    const std::int32_t draws = syncedRandomCount();
    path.findPath(&walker, 4, 0, 3, -1, 0);
    ASSERT_FALSE(path.isFailed());
    EXPECT_FALSE(path.isPartial());
    EXPECT_FALSE(path.isFinished());
    EXPECT_EQ(syncedRandomCount(), draws) << "fixed costs draw nothing";
    ASSERT_GE(path.getPointCount(), 3);
    const std::vector<TerrainPath::Point>& points = path.getPoints();
    EXPECT_EQ(points[0].position, walker.position) << "the first point is the owner's position";
    EXPECT_EQ(points[1].cell, cellOf(0, 0, 0)) << "the start face is added twice";
    EXPECT_EQ(points.back().cell, cellOf(4, 0, 3));
    EXPECT_EQ(points.back().faceIndex, FaceIndex::top);
    EXPECT_EQ(points.back().blockId, world.at(4, 0, 3)->id);
    // Seven faces from (0, 0) to (4, 3): four steps on x and three on z, plus the start twice.
    EXPECT_EQ(path.getPointCount(), 9);
    // The target's top face lies at y 50, where level 1 begins, so the reserved cell is the one
    // above the block and not the block's own.
    EXPECT_EQ(path.getClaimedCell(), cellOf(4, 1, 3)) << "the cell of the target's walking point";
    EXPECT_EQ(path.getTargetBlock(), world.at(4, 0, 3));
    EXPECT_FLOAT_EQ(path.getTotalLength(), points.back().cumulative);
    // Point i stores the length of the segment that leaves it, and cumulative is the distance
    // walked on reaching it. The last point's cumulative is therefore the whole length.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        EXPECT_FLOAT_EQ(points[i + 1].cumulative, points[i].cumulative + points[i].length) << i;
    }
    // Several routes of seven steps cost the same, so two straight steps along either axis are
    // accepted instead of one fixed tie-break.
    EXPECT_TRUE(path.containsCell(2, 0, 0) || path.containsCell(0, 0, 2));
    // Near means at most one cell off on each axis. (5, 1, 4) differs by one on all three from the
    // target (4, 0, 3), while (0, 0, 5) is at least two away on z because the route stays at z 3
    // or below.
    EXPECT_TRUE(path.isNearCell(5, 1, 4));
    EXPECT_FALSE(path.isNearCell(0, 0, 5));
    // Past the end: finished, fraction 0, at the last point.
    path.advance(path.getTotalLength() + 10.0f);
    EXPECT_TRUE(path.isFinished());
    EXPECT_EQ(path.getFraction(), 0.0f);
    EXPECT_EQ(path.getCurrentPosition(), path.getLastPoint());
    EXPECT_FLOAT_EQ(path.distanceToEnd(), 0.0f);
}

TEST_F(TerrainPathTest, TwoUnitsSentToOneCellEndOnNeighbouringFaces)
{
    PathWorld world(7, 3, 7);
    world.live();
    FakeWalker first(1);
    FakeWalker second(2);
    first.standOn(world.at(0, 0, 3));
    second.standOn(world.at(6, 0, 3));
    TerrainPath a;
    TerrainPath b;
    a.randomiseCosts = 0;
    b.randomiseCosts = 0;
    // The order matters: a searches first and keeps its claim while b searches, so b has to settle
    // elsewhere. Both start three cells from the target, on opposite sides.
    a.findPath(&first, 3, 0, 3, -1, TerrainPath::endBesideTarget);
    b.findPath(&second, 3, 0, 3, -1, TerrainPath::endBesideTarget);
    ASSERT_FALSE(a.isFailed());
    ASSERT_FALSE(b.isFailed());
    EXPECT_NE(a.getClaimedCell(), b.getClaimedCell());
    const std::array<float, 3> endA = a.getPoints().back().cell;
    const std::array<float, 3> endB = b.getPoints().back().cell;
    EXPECT_NE(endA, endB);
    // Distance in floor steps: a direct neighbour of (3, 3) gives 1 and a diagonal one such as (2,
    // 2) gives 1 + 1 = 2, the most allowed.
    EXPECT_LE(std::fabs(endB[0] - 3.0f) + std::fabs(endB[2] - 3.0f), 2.0f) << "next to the target";
    // Without the bit, the first takes the target itself and the second a face around it.
    TerrainPath c;
    TerrainPath d;
    c.randomiseCosts = 0;
    d.randomiseCosts = 0;
    c.findPath(&first, 1, 0, 1, -1, 0);
    d.findPath(&second, 1, 0, 1, -1, 0);
    EXPECT_EQ(c.getPoints().back().cell, cellOf(1, 0, 1));
    // The taken goal may leave d with a partial path, a failure or an end on another face; what
    // counts is that it does not end where c does.
    EXPECT_TRUE(d.isPartial() || d.isFailed() || d.getPoints().back().cell != cellOf(1, 0, 1))
        << "the target's one face is claimed";
    // The claim sits in the cell above the target block. The last argument names the path that
    // asks, whose own claim is left out of the answer.
    EXPECT_TRUE(isPathCellBlocked(1, 1, 1, &d));
    EXPECT_FALSE(isPathCellBlocked(1, 1, 1, &c)) << "a path's own claim does not block it";
}

TEST_F(TerrainPathTest, EnemyWallsStopOrdinaryUnitsButNotClimbersNeutralsOrLadders)
{
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t wallTeam;
        bool climbable;
        bool reaches;
    };
    const Case cases[] = {
        { "ordinary unit, enemy walls", ITerrainCharacter::MOVE_ORDINARY, 2, false, false },
        { "climbing hero, enemy walls", ITerrainCharacter::MOVE_CLIMBS_ANYTHING, 2, false, true },
        { "ordinary unit, neutral walls", ITerrainCharacter::MOVE_ORDINARY, 0, false, true },
        { "ordinary unit, own walls", ITerrainCharacter::MOVE_ORDINARY, 1, false, true },
        { "ordinary unit, climbable enemy walls", ITerrainCharacter::MOVE_ORDINARY, 2, true, true },
    };
    for (const Case& c : cases) {
        // The reservation grid lives outside PathWorld, so each case starts from a reset world.
        resetWorldForTests();
        PathWorld world(7, 4, 7);
        // Eight wall blocks ring the floor cell (3, 0, 3), whose own top stays open. The ring has
        // no gap, so the route must climb over a wall, and the wall's team, its climbable faces
        // and the movement mode decide whether it can.
        for (std::int32_t x = 2; x <= 4; ++x) {
            for (std::int32_t z = 2; z <= 4; ++z) {
                if (x != 3 || z != 3) {
                    Block* block = world.put(wall, x, 1, z, c.wallTeam);
                    for (std::int32_t f = 0; f < FaceIndex::count; ++f) {
                        // Set before live() builds the graph, and on the whole block, since a
                        // climb passes one side, the top and another side.
                        block->getFace(f)->climbable = c.climbable ? 1 : 0;
                    }
                }
            }
        }
        world.live();
        FakeWalker walker(1, 1);
        walker.mode = c.mode;
        walker.standOn(world.at(0, 0, 0));
        TerrainPath path;
        path.randomiseCosts = 0;
        path.findPath(&walker, 3, 0, 3, -1, 0);
        // A target out of reach is not a failure: the search settles for a partial path that ends
        // short of it, so this holds for the case that does not reach too.
        ASSERT_FALSE(path.isFailed()) << c.name;
        EXPECT_EQ(!path.isPartial(), c.reaches) << c.name;
        EXPECT_EQ(path.getPoints().back().cell == cellOf(3, 0, 3), c.reaches) << c.name;
    }
}

TEST_F(TerrainPathTest, FacesOfStrengthZeroAreAvoidedUnlessTheOwnerIgnoresStrength)
{
    for (const bool ignores : { false, true }) {
        resetWorldForTests();
        PathWorld world(5, 2, 3);
        world.live();
        // The graph is already built at this point, so the search itself has to turn the face down
        // by its strength.
        world.at(2, 0, 1)->getFace(FaceIndex::top)->strength = 0;
        FakeWalker walker(1);
        walker.ignoresFaceStrength = ignores;
        walker.standOn(world.at(0, 0, 1));
        TerrainPath path;
        path.randomiseCosts = 0;
        path.findPath(&walker, 4, 0, 1, -1, 0);
        ASSERT_FALSE(path.isFailed());
        EXPECT_EQ(path.containsCell(2, 0, 1), ignores) << route(path);
        // Straight along z 1 is four steps plus the start twice, 6 points. Going round (2, 0, 1)
        // adds a step aside and a step back, 8 points, as there are no diagonal steps.
        EXPECT_EQ(path.getPointCount(), ignores ? 6 : 8) << route(path);
    }
}

TEST_F(TerrainPathTest, RandomCostsFollowTheGeneratorAndFixedCostsDrawNothing)
{
    // One complete run from a fresh world. Ids and seed are reset before anything is built, so
    // that two runs with the same arguments can be compared.
    const auto run = [](bool randomise, std::int32_t seed, std::int32_t& draws) {
        resetWorldForTests();
        resetUniqueIdsForTests();
        setSyncedRandomSeed(seed);
        PathWorld world(8, 2, 8);
        world.live();
        FakeWalker walker(1);
        walker.standOn(world.at(0, 0, 0));
        TerrainPath path;
        path.randomiseCosts = randomise ? 1 : 0;
        path.findPath(&walker, 7, 0, 7, -1, 0);
        // The count starts again with the reset and the seeding, so this is the number of draws of
        // this run. A 0 with fixed costs shows that building the world draws nothing either.
        draws = syncedRandomCount();
        return route(path);
    };
    std::int32_t draws = 0;
    const std::string fixed = run(false, 5, draws);
    EXPECT_EQ(draws, 0);
    std::int32_t again = 0;
    EXPECT_EQ(run(false, 77, again), fixed) << "fixed costs: the same route whatever the generator";
    const std::string seeded = run(true, 5, draws);
    EXPECT_GT(draws, 0);
    std::int32_t drawsAgain = 0;
    EXPECT_EQ(run(true, 5, drawsAgain), seeded);
    // The count has to match as well as the route: one draw more or less would shift the generator
    // for whatever draws next.
    EXPECT_EQ(drawsAgain, draws);
    bool differs = false;
    // A single other seed could happen to give the same route, so up to 34 seeds, 6 to 39, are
    // tried until one differs. Corner to corner takes seven steps on each axis, which leaves
    // thousands of equally short routes.
    for (std::int32_t seed = 6; seed < 40 && !differs; ++seed) {
        std::int32_t other = 0;
        differs = run(true, seed, other) != seeded;
    }
    EXPECT_TRUE(differs) << "random costs: the route follows the generator's state";
}

TEST_F(TerrainPathTest, ClaimsAreBoundedByTheGridAndReleasedByTheirPath)
{
    TerrainPath path;
    // Has to run before buildPathReservationGrid(). Without a grid a claim is refused, yet no cell
    // counts as blocked.
    EXPECT_FALSE(claimPathCell(0, 0, 0, &path)) << "no grid";
    EXPECT_FALSE(isPathCellBlocked(0, 0, 0, nullptr));
    Terrain terrain(4, 3, 5);
    buildPathReservationGrid(&terrain);
    struct Case {
        std::int32_t x, y, z;
    };
    // Each of these read or wrote outside the grid's bits before.
    const Case outside[] = { { -1, 0, 0 }, { 4, 0, 0 }, { 0, 3, 0 }, { 0, 0, 5 }, { 0, -1, 0 }, { 3, 2, -1 } };
    // Each case is one cell too far on a single axis of the 4 x 3 x 5 grid. Not blocked does not
    // mean claimable: out there a claim is refused although the cell reports no block, and a
    // release does nothing.
    for (const Case& c : outside) {
        EXPECT_FALSE(claimPathCell(c.x, c.y, c.z, &path)) << c.x << " " << c.y << " " << c.z;
        EXPECT_FALSE(isPathCellBlocked(c.x, c.y, c.z, nullptr));
        releasePathCell(c.x, c.y, c.z, &path);
    }
    // One byte per cell, 4 * 3 * 5 = 60, all zero: the calls above left no trace in the grid.
    const std::vector<std::uint8_t> clear(4 * 3 * 5, 0);
    EXPECT_EQ(pathReservationBits(), clear);
    TerrainPath other;
    EXPECT_TRUE(claimPathCell(3, 2, 4, &path));
    EXPECT_EQ(path.getClaimedCell(), cellOf(3, 2, 4));
    EXPECT_FALSE(claimPathCell(3, 2, 4, &other));
    EXPECT_TRUE(isPathCellBlocked(3, 2, 4, &other));
    EXPECT_FALSE(isPathCellBlocked(3, 2, 4, &path));
    // A path holds one cell at a time, so claiming (1, 1, 1) gives up (3, 2, 4) without a release
    // call.
    EXPECT_TRUE(claimPathCell(1, 1, 1, &path)) << "a new claim releases the old one";
    EXPECT_FALSE(isPathCellBlocked(3, 2, 4, &other));
    releasePathCell(1, 1, 1, &path);
    // This value means that no claim is held. It cannot be mistaken for a real cell, since
    // negative cells are refused.
    EXPECT_EQ(path.getClaimedCell(), cellOf(-1, -1, -1));
    EXPECT_EQ(pathReservationBits(), clear);
    {
        // The inner scope makes the destructor run while the grid still exists. Without the
        // release there, the cell would stay blocked for later paths.
        TerrainPath dying;
        EXPECT_TRUE(claimPathCell(2, 0, 2, &dying));
    }
    EXPECT_FALSE(isPathCellBlocked(2, 0, 2, &other)) << "a dying path lets its cell go";
    EXPECT_TRUE(claimPathCell(2, 0, 2, &other));
}

TEST_F(TerrainPathTest, ModesTargetsAndStartsThatEndTheSearchAtOnce)
{
    PathWorld world(4, 3, 4);
    // Covers the top of (0, 0, 0), where the buried walker further down is attached.
    world.put(rock, 0, 1, 0);
    world.live();
    struct Case {
        const char* name;
        std::int32_t mode;
        std::int32_t x, y, z;
        bool failed;
        bool finished;
    };
    // Failed and finished are separate outcomes: MOVE_NO_PATH counts as arrived at once, while bad
    // modes and targets fail and stay unfinished. The grid is 4 x 3 x 4, so z 4 is just outside,
    // and (3, 2, 3) is inside but holds no block to end on.
    const Case cases[] = {
        { "mode 2: no search", ITerrainCharacter::MOVE_NO_PATH, 3, 0, 3, false, true },
        { "mode 3 fails", 3, 3, 0, 3, true, false },
        { "a negative mode fails", -1, 3, 0, 3, true, false },
        { "a target outside the grid fails", ITerrainCharacter::MOVE_ORDINARY, 3, 0, 4, true, false },
        { "a target below the grid fails", ITerrainCharacter::MOVE_ORDINARY, 1, -1, 1, true, false },
        { "an empty target cell fails", ITerrainCharacter::MOVE_ORDINARY, 3, 2, 3, true, false },
    };
    for (const Case& c : cases) {
        FakeWalker walker(1);
        walker.mode = c.mode;
        walker.standOn(world.at(1, 0, 1));
        TerrainPath path;
        path.findPath(&walker, c.x, c.y, c.z, -1, 0);
        EXPECT_EQ(path.isFailed(), c.failed) << c.name;
        EXPECT_EQ(path.isFinished(), c.finished) << c.name;
        // The finished case has no points either, so the point count must be looked at before
        // indexing getPoints().
        EXPECT_EQ(path.getPointCount(), 0) << c.name;
    }
    // Standing inside a block whose top is covered: the first uncovered top above is the start.
    FakeWalker buried(2);
    buried.attachTo(world.at(0, 0, 0), FaceIndex::top);
    buried.position = { 25.0f, 50.0f, 25.0f };
    TerrainPath path;
    path.randomiseCosts = 0;
    path.findPath(&buried, 3, 0, 0, -1, 0);
    ASSERT_FALSE(path.isFailed());
    // Index 0 holds the owner's own position and index 1 the start face, which has moved up from
    // the covered block to the rock at level 1.
    EXPECT_EQ(path.getPoints()[1].cell, cellOf(0, 1, 0)) << route(path);
    // No owner or no grid: nothing at all.
    TerrainPath idle;
    const std::int32_t id = idle.getPathId();
    idle.findPath(nullptr, 1, 0, 1, -1, 0);
    EXPECT_EQ(idle.getPathId(), id);
}

TEST_F(TerrainPathTest, AdvanceOverASegmentOfLengthZeroKeepsTheFractionAtZero)
{
    PathWorld world(5, 2, 1);
    world.live();
    FakeWalker walker(1);
    Block* start = world.at(0, 0, 0);
    walker.standOn(start);
    TerrainPath path;
    path.randomiseCosts = 0;
    // This first search serves to learn where the start face's point lies. It is not the cell's
    // centre, as points are moved toward the next one.
    path.findPath(&walker, 4, 0, 0, -1, 0);
    ASSERT_GE(path.getPointCount(), 3);
    // The owner stands exactly on the start face's point: the first segment is 0 long.
    walker.position = path.getPoints()[1].position;
    path.findPath(&walker, 4, 0, 0, -1, 0);
    ASSERT_GE(path.getPointCount(), 3);
    ASSERT_EQ(path.getPoints()[0].length, 0.0f);
    // Advancing by nothing still has to give a fraction of a segment of length 0, where dividing
    // by the length would yield NaN and spoil the position.
    path.advance(0.0f);
    EXPECT_EQ(path.getFraction(), 0.0f) << "0 / 0 before";
    const std::array<float, 3> p = path.getCurrentPosition();
    EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    // Points 1 to 4 stand 50 apart on x (each moved half a cell toward the next).
    path.advance(25.0f);
    // Point 1 is at x 50 and point 2 at x 100. The empty first segment is passed at once, and 25
    // of the next 50 units give fraction 0.5 and x 75.
    EXPECT_EQ(path.getCurrentIndex(), 1);
    EXPECT_NEAR(path.getFraction(), 0.5f, 1e-4f);
    EXPECT_NEAR(path.getCurrentPosition()[0], 75.0f, 1e-3f);
    EXPECT_NEAR(path.distanceToNextPoint(), 25.0f, 1e-3f);
    EXPECT_NEAR(path.distanceFromPreviousPoint(), 25.0f, 1e-3f);
    path.advance(50.0f);
    // 75 units in all: 50 use up the segment from point 1, and 25 lead halfway from x 100 to x
    // 150, hence 125 below.
    EXPECT_EQ(path.getCurrentIndex(), 2);
    path.smooth = 1;
    EXPECT_NEAR(path.getCurrentPosition()[0], 125.0f, 1e-3f) << "evenly spaced points: the spline runs straight";
}

TEST_F(TerrainPathTest, ASearchThatRunsOutOfRecordsEndsAsAtItsCap)
{
    // 110 x 110 open top faces and an unreachable target: the search would open more faces
    // than the record pool holds, and read past it.
    PathWorld world(110, 3, 110);
    // Stands at level 2 over an empty level 1, clear of the floor. Unlinking its faces below takes
    // it out of the walk graph as well.
    world.put(rock, 109, 2, 109);
    world.live();
    world.at(109, 2, 109)->getFace(FaceIndex::top)->unlinkAll();
    for (std::int32_t f = 0; f < FaceIndex::count; ++f) {
        world.at(109, 2, 109)->getFace(f)->unlinkAll();
    }
    FakeWalker walker(1);
    walker.standOn(world.at(0, 0, 0));
    TerrainPath path;
    path.randomiseCosts = 0;
    // Far above the 110 * 110 = 12100 floor tops, so that the pool and not the cap stops the
    // search.
    path.iterationCap = 1000000;
    path.findPath(&walker, 109, 2, 109, -1, 0);
    EXPECT_TRUE(path.isPartial());
    EXPECT_FALSE(path.isFailed());
    EXPECT_LT(path.getLastExpansions(), static_cast<std::int32_t>(pathNodePoolSize));
    // The search ends the same way, but the best face found so far may no longer serve as the end,
    // which turns the result into a failure.
    path.partialAllowed = 0;
    path.findPath(&walker, 109, 2, 109, -1, 0);
    EXPECT_TRUE(path.isFailed());
}

TEST_F(TerrainPathTest, TheCapEndsTheSearchWithAPartialPathOrAFailure)
{
    PathWorld world(10, 2, 10);
    world.live();
    FakeWalker walker(1);
    walker.standOn(world.at(0, 0, 0));
    TerrainPath path;
    path.randomiseCosts = 0;
    // The far corner is 18 steps away, so five expansions cannot get there.
    path.iterationCap = 5;
    path.findPath(&walker, 9, 0, 9, -1, 0);
    EXPECT_TRUE(path.isPartial());
    EXPECT_NE(path.getPoints().back().cell, cellOf(9, 0, 9));
    path.iterationCap = 0;
    path.findPath(&walker, 9, 0, 9, -1, 0);
    EXPECT_TRUE(path.isPartial()) << "the start face is expanded before the cap is tested";
    // The owner's position, the start face and one neighbour: expanding the start alone already
    // yields a best face to end on.
    EXPECT_EQ(path.getPointCount(), 3) << route(path);
    // A start whose every neighbour is closed: no best face, a failure.
    for (std::int32_t slot = 0; slot < BlockFace::linkSlots; ++slot) {
        // Unused link slots are null. Strength 0 closes the neighbours to this walker, which does
        // not ignore strength.
        if (BlockFace* n = world.at(0, 0, 0)->getFace(FaceIndex::top)->getLink(slot)) {
            n->strength = 0;
        }
    }
    path.findPath(&walker, 9, 0, 9, -1, 0);
    EXPECT_TRUE(path.isFailed());
    // The points of the search before are gone too: a failure leaves an empty route, not the old
    // one.
    EXPECT_EQ(path.getPointCount(), 0);
}

TEST_F(TerrainPathTest, EndAtNextPointKeepsTheCurrentAndTheNextPoint)
{
    PathWorld world(6, 2, 1);
    world.live();
    FakeWalker walker(1);
    walker.standOn(world.at(0, 0, 0));
    TerrainPath path;
    path.randomiseCosts = 0;
    path.findPath(&walker, 5, 0, 0, -1, 0);
    ASSERT_EQ(path.getPointCount(), 7);
    path.advance(60.0f);
    const std::int32_t index = path.getCurrentIndex();
    // Copied, not referenced: endAtNextPoint() rewrites the point list, and a reference into it
    // could dangle.
    const TerrainPath::Point next = path.getPoints()[static_cast<std::size_t>(index + 1)];
    EXPECT_FALSE(path.endAtNextPoint(FaceIndex::bottom)) << "the wrong face";
    const std::array<float, 3> here = path.getCurrentPosition();
    ASSERT_TRUE(path.endAtNextPoint(FaceIndex::top));
    ASSERT_EQ(path.getPointCount(), 2);
    EXPECT_EQ(path.getPoints()[0].position, here);
    // The new first point keeps the distance walked so far, less 0.01, so the 60 units of progress
    // lie just past it instead of starting again at 0.
    EXPECT_FLOAT_EQ(path.getPoints()[0].cumulative, 60.0f - 0.01f);
    EXPECT_EQ(path.getPoints()[1].cell, next.cell);
    EXPECT_EQ(path.targetCell, next.cell);
    // Just x is compared, because the claim sits one level above the point's cell and y differs by
    // one.
    EXPECT_EQ(path.getClaimedCell()[0], next.cell[0]);
    path.advance(100.0f);
    EXPECT_TRUE(path.isFinished());
    EXPECT_TRUE(path.endAtNextPoint(-1)) << "no next point";
}

TEST_F(TerrainPathTest, GoalRulesDecideWhichFaceEndsTheRoute)
{
    // A building block standing on the floor at (3, 1, 3); the walker far off at (0, 0, 0).
    struct Case {
        const char* name;
        std::int32_t flags;
        // wanted is the face asked for on the target, -1 for no preference. lastFace is the face
        // the route must end on, -1 where the case leaves it open.
        std::int32_t wanted;
        bool onTarget;
        std::int32_t lastFace;
    };
    const Case cases[] = {
        { "on the target, any face", 0, -1, true, -1 },
        { "on the target's top", 0, FaceIndex::top, true, FaceIndex::top },
        { "beside the target, any face", TerrainPath::endBesideTarget, -1, false, -1 },
        { "beside the target's -x face", TerrainPath::endBesideTarget, FaceIndex::minusX, false, -1 },
    };
    for (const Case& c : cases) {
        resetWorldForTests();
        PathWorld world(7, 3, 7);
        Block* target = world.put(wall, 3, 1, 3);
        world.live();
        FakeWalker walker(1);
        walker.standOn(world.at(0, 0, 0));
        TerrainPath path;
        path.randomiseCosts = 0;
        path.findPath(&walker, 3, 1, 3, c.wanted, c.flags);
        ASSERT_FALSE(path.isFailed()) << c.name;
        ASSERT_FALSE(path.isPartial()) << c.name << ": " << route(path);
        const TerrainPath::Point& last = path.getPoints().back();
        // Block ids tell the two rules apart: without endBesideTarget the last face belongs to the
        // target, with it to another block.
        EXPECT_EQ(last.blockId == target->id, c.onTarget) << c.name << ": " << route(path);
        if (c.lastFace >= 0) {
            EXPECT_EQ(last.faceIndex, c.lastFace) << c.name;
        }
        if (!c.onTarget) {
            // The last face links to the target block (to its -x face when that is wanted).
            Block* endBlock = world.at(static_cast<std::int32_t>(last.cell[0]), static_cast<std::int32_t>(last.cell[1]),
                static_cast<std::int32_t>(last.cell[2]));
            ASSERT_NE(endBlock, nullptr);
            const BlockFace* endFace = endBlock->getFace(last.faceIndex);
            bool touches = false;
            for (std::int32_t slot = 0; slot < BlockFace::linkSlots; ++slot) {
                const BlockFace* n = endFace->getLink(slot);
                // One touching link is enough. When the -x face is wanted, the link has to lead to
                // that very face; the floor top at (2, 0, 3), for example, meets it at its foot.
                touches = touches || (n != nullptr && n->block == target && (c.wanted < 0 || n->index == c.wanted));
            }
            EXPECT_TRUE(touches) << c.name << ": " << route(path);
        }
    }
}

TEST_F(TerrainPathTest, PathsAndClaimsJoinTheWorldsStateHash)
{
    PathWorld world(5, 2, 5);
    Terrain& terrain = world.live();
    // Taken before a TerrainPath exists, since constructing one is enough to change the hash.
    const std::uint64_t bare = terrainStateHash(terrain);
    TerrainPath path;
    const std::uint64_t withPath = terrainStateHash(terrain);
    EXPECT_NE(withPath, bare) << "a live path is hashed";
    ASSERT_TRUE(claimPathCell(1, 1, 1, &path));
    const std::uint64_t claimed = terrainStateHash(terrain);
    EXPECT_NE(claimed, withPath) << "a claim is hashed";
    FakeWalker walker(1);
    walker.standOn(world.at(0, 0, 0));
    path.randomiseCosts = 0;
    path.findPath(&walker, 4, 0, 4, -1, 0);
    const std::uint64_t routed = terrainStateHash(terrain);
    path.advance(10.0f);
    EXPECT_NE(terrainStateHash(terrain), routed) << "progress is hashed";
    world.at(4, 0, 4)->red = 1;
    // The baseline is taken again after the block change, so the last check sees nothing but the
    // effect of advance(0), which has to be none.
    const std::uint64_t recoloured = terrainStateHash(terrain);
    path.advance(0.0f);
    EXPECT_EQ(terrainStateHash(terrain), recoloured);
}
