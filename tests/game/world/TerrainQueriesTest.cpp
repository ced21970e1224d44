/*
 * Checks what a Terrain answers about its blocks and characters: searches along rows and columns,
 * stack and ground heights, rays, free cells, lookups and selection, drops, and picking from the
 * screen. Builder lays the blocks and live() hands over the finished terrain; several tests then
 * run a table of named cases. World positions turn into cells of 50 units, and centre() goes the
 * other way. A terrain holds its characters by pointer, so tests that add FakeWalkers from the
 * stack also remove them before they go.
 */
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "tests/game/world/FakeWalker.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t rock = 42;
constexpr std::int32_t water = 32;
constexpr std::int32_t wall = 54;
// Compares false with everything, itself included, so a plain check such as step <= 0 lets it
// through.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// A terrain laid out while building (no attachment checks), then made live.
class Builder {
public:
    Builder(std::int32_t w, std::int32_t h, std::int32_t d)
        : terrain(std::make_unique<Terrain>(w, h, d))
    {
    }
    // The returned pointer stays good through live(), which moves the owning pointer and not the
    // blocks, so tests can compare later results with it.
    Block* put(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t team = 0)
    {
        return terrain->createBlockAt(type, x, y, z, team, -1);
    }
    std::unique_ptr<Terrain> live()
    {
        // The move below empties the builder: terrain is null afterwards, so blocks have to be put
        // before live(), and live() is called once.
        terrain->setBuildStage(Terrain::buildStageLive);
        return std::move(terrain);
    }
    std::unique_ptr<Terrain> terrain;
};

std::array<float, 3> centre(std::int32_t x, std::int32_t y, std::int32_t z)
{
    // Cell (4, 1, 2) gives (225, 75, 125). A centre is 25 units from its cell's borders, so
    // rounding cannot push it into a neighbour.
    return { x * 50.0f + 25.0f, y * 50.0f + 25.0f, z * 50.0f + 25.0f };
}

std::string describe(const BlockFace* face)
{
    if (face == nullptr) {
        // A miss gets a text of its own, so one column of the ray table can hold both hits and
        // misses.
        return "none";
    }
    // Face numbers as the ray cases use them: 0 top, 1 bottom, 2 -x, 3 +x and 5 +z.
    return formatString("%d %d %d face %d", face->block->gridX, face->block->gridY, face->block->gridZ, face->index);
}

} // namespace

class TerrainQueriesTest : public WorldTest { };

TEST_F(TerrainQueriesTest, RowAndColumnSearchesFindTheFirstBlockFromTheCell)
{
    // A 5 x 5 x 5 grid with blocks at (2, 1, 2), (2, 3, 2), (0, 1, 2) and (2, 1, 4).
    Builder b(5, 5, 5);
    Block* low = b.put(rock, 2, 1, 2);
    Block* high = b.put(rock, 2, 3, 2);
    Block* west = b.put(rock, 0, 1, 2);
    Block* south = b.put(rock, 2, 1, 4);
    auto t = b.live();
    struct Case {
        const char* name;
        Block* got;
        Block* want;
    };
    // The calls run while the table is built, and the loop compares their results. A search begins
    // with the given cell, so (2, 1, 2) finds its own block. Looking down from level 9 starts at
    // the top layer, while a negative level finds nothing. Position forms divide by 50 first:
    // (125, 149, 120) is the empty cell (2, 2, 2), and the block below it is low.
    const Case cases[] = {
        { "below from the top layer", t->findBlockBelow(2, 4, 2), high },
        { "below from the block itself", t->findBlockBelow(2, 1, 2), low },
        { "below from under everything", t->findBlockBelow(2, 0, 2), nullptr },
        { "below from a negative level", t->findBlockBelow(2, -1, 2), nullptr },
        { "below from above the grid", t->findBlockBelow(2, 9, 2), high },
        { "above from level 0", t->findBlockAbove(2, 0, 2), low },
        { "above from level 2", t->findBlockAbove(2, 2, 2), high },
        { "above from the top layer", t->findBlockAbove(2, 4, 2), nullptr },
        { "toward -x", t->findBlockTowardMinusX(1, 1, 2), west },
        { "toward +x", t->findBlockTowardPlusX(1, 1, 2), low },
        { "toward -z", t->findBlockTowardMinusZ(2, 1, 3), low },
        { "toward +z", t->findBlockTowardPlusZ(2, 1, 3), south },
        { "toward +z past the border", t->findBlockTowardPlusZ(2, 1, 5), nullptr },
        { "below, position form", t->findBlockBelowPosition(125.0f, 149.0f, 120.0f), low },
        { "above, position form", t->findBlockAbovePosition(140.0f, 60.0f, 101.0f), low },
        { "toward -x, position form", t->findBlockTowardMinusXPosition(99.0f, 70.0f, 110.0f), west },
        { "toward +x, position form", t->findBlockTowardPlusXPosition(60.0f, 70.0f, 110.0f), low },
        { "toward -z, position form", t->findBlockTowardMinusZPosition(110.0f, 70.0f, 199.0f), low },
        { "toward +z, position form", t->findBlockTowardPlusZPosition(110.0f, 70.0f, 160.0f), south },
        { "surface, position form", t->findSurfaceBlockPosition(110.0f, 110.0f, 110.0f), low },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.got, c.want) << c.name;
    }
}

TEST_F(TerrainQueriesTest, SurfaceIsTheTopOfTheUnbrokenStack)
{
    Builder b(3, 4, 3);
    Block* column[4] {};
    for (std::int32_t y = 0; y < 4; ++y) {
        // No empty cell ends this stack, so the climb has to stop at the grid's top level, 3.
        column[y] = b.put(rock, 0, y, 0);
    }
    Block* base = b.put(rock, 1, 0, 0);
    Block* stackTop = b.put(rock, 1, 1, 0);
    // Lies above the gap at level 2 and must not be taken for the top of the stack.
    b.put(rock, 1, 3, 0);
    auto t = b.live();
    EXPECT_EQ(t->findSurfaceBlock(0, 0, 0), column[3]) << "a column filled to the top layer";
    EXPECT_EQ(t->findSurfaceBlock(1, 0, 0), stackTop) << "the gap at level 2 ends the stack";
    EXPECT_EQ(t->findSurfaceBlock(1, 2, 0), stackTop) << "an empty cell gives the block below";
    EXPECT_EQ(t->findSurfaceBlock(2, 3, 2), nullptr);
    (void)base;
}

TEST_F(TerrainQueriesTest, GroundLevelStopsAtTheFirstBlockThatIsNotTerrain)
{
    Builder b(5, 5, 1);
    // Column 0: empty. Column 1: rock at 0. Column 2: rock 0-2. Column 3: rock 0, wall 1,
    // rock 2. Column 4: rock 0, gap, rock 2.
    b.put(rock, 1, 0, 0);
    for (std::int32_t y = 0; y < 3; ++y) {
        b.put(rock, 2, y, 0);
    }
    b.put(rock, 3, 0, 0);
    b.put(wall, 3, 1, 0);
    b.put(rock, 3, 2, 0);
    b.put(rock, 4, 0, 0);
    b.put(rock, 4, 2, 0);
    auto t = b.live();
    // Rock up to level 2 gives 2. A wall on rock gives the wall's own level, 1, and the rock above
    // it is not reached. A gap gives the level beneath it, 0. An empty column gives 0 as well, so
    // 0 does not prove that there is ground.
    const std::int32_t want[] = { 0, 0, 2, 1, 0 };
    for (std::int32_t x = 0; x < 5; ++x) {
        EXPECT_EQ(t->getGroundLevel(x, 0), want[x]) << "column " << x;
    }
}

TEST_F(TerrainQueriesTest, InsideBoundsTestsTheGridOnXAndZOnly)
{
    Terrain t(4, 2, 3);
    // Smaller than the grid, so that the last check can tell the two apart: the bounds test looks
    // at the 4 x 3 cells and ignores this area.
    t.setPlayableArea(1, 2, 1, 1, 0.0f);
    struct Case {
        std::int32_t x, z;
        bool inside;
    };
    // The size itself is the first index outside: x 4 and z 3 fail, while x 3 and z 2 pass.
    const Case cases[] = { { 0, 0, true }, { 3, 2, true }, { 4, 0, false }, { 0, 3, false }, { -1, 1, false },
        { 1, -1, false } };
    for (const Case& c : cases) {
        EXPECT_EQ(t.isInsideBounds(c.x, c.z), c.inside) << c.x << " " << c.z;
    }
    EXPECT_TRUE(t.isInsideBounds(0, 0)) << "outside the playable area, inside the grid";
}

TEST_F(TerrainQueriesTest, CastRayStrikesTheFaceTowardTheCellItCameFrom)
{
    // A row along x at y 1, z 2: rock at x 4, water at x 2, a see-through wall at x 3; a
    // building block at (2, 3, 2); rock under (2, 1, 2) at (2, 0, 2).
    Builder b(7, 5, 5);
    b.put(rock, 4, 1, 2);
    b.put(water, 2, 1, 2);
    // Lies in row z 4, apart from the water and rock of row z 2, so the see-through cases meet
    // this block alone.
    Block* glass = b.put(wall, 3, 1, 4);
    glass->seeThrough = 1;
    b.put(wall, 2, 3, 2);
    b.put(rock, 2, 0, 0);
    auto t = b.live();
    struct Case {
        const char* name;
        bool terrainOnly, liquid, seeThrough;
        std::array<float, 3> from, to;
        const char* want;
    };
    // Water is struck only when liquid and see-through blocks both count, and it passes for
    // terrain when buildings are left out. A block that holds the ray's end is not struck. Cells
    // come from cutting z / 50 toward zero: -75 gives -1, past the rock in cell 0, while -25 gives
    // 0, so that ray ends inside the rock.
    const Case cases[] = {
        { "water passed, rock's -x face", false, false, false, centre(0, 1, 2), centre(6, 1, 2), "4 1 2 face 2" },
        { "liquid but not see-through: water passed", false, true, false, centre(0, 1, 2), centre(6, 1, 2),
            "4 1 2 face 2" },
        { "water struck from -x", false, true, true, centre(0, 1, 2), centre(6, 1, 2), "2 1 2 face 2" },
        { "rock's +x face from +x", false, false, false, centre(6, 1, 2), centre(0, 1, 2), "4 1 2 face 3" },
        { "end inside the block: no hit", false, false, false, centre(0, 1, 2), centre(4, 1, 2), "none" },
        { "see-through passed", false, false, false, centre(0, 1, 4), centre(6, 1, 4), "none" },
        { "see-through struck", false, false, true, centre(0, 1, 4), centre(6, 1, 4), "3 1 4 face 2" },
        { "from above: the top face", false, false, false, centre(2, 4, 2), centre(2, 0, 2), "2 3 2 face 0" },
        { "from below: the bottom face", false, false, false, centre(2, 2, 2), centre(2, 4, 2), "2 3 2 face 1" },
        { "terrain only passes the building", true, true, true, centre(2, 4, 2), centre(2, 0, 2), "2 1 2 face 0" },
        { "along -z: the +z face", false, false, false, centre(2, 0, 4), centre(2, 0, 0), "none" },
        { "along -z into rock: the +z face", false, false, false, centre(2, 0, 3), { 125.0f, 25.0f, -75.0f }, "2 0 0 face 5" },
        { "an end at z -25 lies in cell 0: no hit", false, false, false, centre(2, 0, 3), { 125.0f, 25.0f, -25.0f },
            "none" },
    };
    for (const Case& c : cases) {
        std::array<float, 3> hit { -1.0f, -1.0f, -1.0f };
        const BlockFace* face = t->castRay(hit, c.terrainOnly, c.liquid, c.seeThrough, false, c.from, c.to, 10.0f);
        EXPECT_EQ(describe(face), c.want) << c.name;
    }
    // The hit point is the last step outside the struck cell.
    std::array<float, 3> hit {};
    ASSERT_NE(t->castRay(hit, false, false, false, false, centre(0, 1, 2), centre(6, 1, 2), 10.0f), nullptr);
    // The samples are 10 apart from x 25 on: 185, 195, 205. The rock begins at x 200, so 195 is
    // the last one before it.
    EXPECT_FLOAT_EQ(hit[0], 195.0f);
    EXPECT_FLOAT_EQ(hit[1], 75.0f);
}

TEST_F(TerrainQueriesTest, CastRayRefinesAPointThatJumpedACorner)
{
    // A diagonal ray with a coarse step jumps from (0, 0, 0) straight into (1, 1, 1): the hit
    // point is moved on until it shares an axis with the struck cell.
    Builder b(3, 3, 3);
    b.put(rock, 1, 1, 1);
    auto t = b.live();
    std::array<float, 3> hit {};
    // The ray is about 173.2 long, so a step of 34.64 moves 20 on each axis: from 40 in cell 0 to
    // 60 in cell 1, on x, y and z together.
    const BlockFace* face
        = t->castRay(hit, false, false, false, false, { 40.0f, 40.0f, 40.0f }, { 140.0f, 140.0f, 140.0f }, 34.64f);
    ASSERT_NE(face, nullptr);
    // The three axes change in the same step, so the choice of face needs a fixed order, and x
    // comes first.
    EXPECT_EQ(face->index, FaceIndex::minusX) << "x differs first";
    const std::int32_t cx = Terrain::worldToCell(hit[0]);
    const std::int32_t cy = Terrain::worldToCell(hit[1]);
    const std::int32_t cz = Terrain::worldToCell(hit[2]);
    // A point at 40 on each axis shares none with the struck cell. It has to move along the ray to
    // about 50, where the cell begins.
    EXPECT_TRUE(cx == 1 || cy == 1 || cz == 1) << hit[0] << " " << hit[1] << " " << hit[2];
    EXPECT_GT(hit[0], 40.0f);
}

TEST_F(TerrainQueriesTest, CastRayGivesNoneForBadStepsAndPointsAndWalksOnlyTheGrid)
{
    Builder b(4, 2, 4);
    b.put(rock, 2, 0, 2);
    auto t = b.live();
    std::array<float, 3> hit {};
    const std::array<float, 3> from = centre(0, 0, 2);
    const std::array<float, 3> to = centre(3, 0, 2);
    // Each of these marched forever or without end before.
    EXPECT_EQ(t->castRay(hit, false, false, false, false, from, to, 0.0f), nullptr);
    EXPECT_EQ(t->castRay(hit, false, false, false, false, from, to, -5.0f), nullptr);
    EXPECT_EQ(t->castRay(hit, false, false, false, false, from, to, notANumber), nullptr);
    EXPECT_EQ(t->castRay(hit, false, false, false, false, { notANumber, 25.0f, 125.0f }, to, 10.0f), nullptr);
    // 1e30 is finite but far too large for a cell index, so a check for finite values alone would
    // let it pass.
    EXPECT_EQ(t->castRay(hit, false, false, false, false, from, { 1e30f, 25.0f, 125.0f }, 10.0f), nullptr);
    EXPECT_EQ(t->castRay(hit, false, false, false, false, from, { std::numeric_limits<float>::infinity(), 25.0f, 125.0f },
                  10.0f),
        nullptr);
    // A ray from far outside strikes the same face as one from the border, with the same
    // point: the march skips the part outside the grid.
    std::array<float, 3> farHit {};
    // Ten million units at 10 a step would take a million samples before the border.
    const BlockFace* far
        = t->castRay(farHit, false, false, false, false, { -1.0e7f + 25.0f, 25.0f, 125.0f }, to, 10.0f);
    const BlockFace* near = t->castRay(hit, false, false, false, false, from, to, 10.0f);
    ASSERT_NE(near, nullptr);
    EXPECT_EQ(far, near);
    // The march from afar may take its samples at other offsets, so the two points may lie up to
    // one step of 10 apart.
    EXPECT_NEAR(farHit[0], hit[0], 10.0f);
    // With a last argument of 0 this still reports the rock, where castRay() with a step of 0
    // gives none. The second segment runs on level 1, over the rock at level 0.
    EXPECT_TRUE(t->isSegmentBlocked(false, false, false, from, to, 0.0f));
    EXPECT_FALSE(t->isSegmentBlocked(false, false, false, centre(0, 1, 0), centre(3, 1, 3), 1.0f));
}

TEST_F(TerrainQueriesTest, CellsAreTakenByStandingAndClimbingCharactersAndFallingBlocks)
{
    Builder b(4, 5, 4);
    Block* ground = b.put(rock, 1, 0, 1);
    Block* other = b.put(rock, 3, 0, 3);
    auto t = b.live();
    FakeWalker standing(1);
    standing.standOn(ground); // feet at y 50: level 1
    FakeWalker tall(2);
    tall.position = { 175.0f, 100.0f, 25.0f }; // column (3, 0); feet level 2
    FakeWalker fixed(3);
    fixed.attachTo(other, FaceIndex::top);
    fixed.position = { 190.0f, 50.0f, 190.0f };
    // An immovable character does not take up its block, so (3, 0, 3) counts as free although this
    // one is attached there.
    fixed.immovable = true;
    t->addCharacter(&standing);
    t->addCharacter(&tall);
    t->addCharacter(&fixed);
    struct Case {
        const char* name;
        std::int32_t x, y, z;
        bool free;
    };
    // A body reaches 47.5 above its feet and takes the levels it touches, as well as the block it
    // stands on. Feet at 50 end at 97.5, short of level 2 at 100; the tall unit's feet at 100 end
    // at 147.5, short of level 3 at 150.
    const Case cases[] = {
        { "the block a unit stands on", 1, 0, 1, false },
        { "the unit's foot level", 1, 1, 1, false },
        { "two levels up: 47.5 does not reach 100", 1, 2, 1, true },
        { "the tall unit's feet", 3, 2, 0, false },
        { "a level its body does not reach", 3, 3, 0, true },
        { "an immovable unit's block", 3, 0, 3, true },
        { "an empty cell", 0, 0, 0, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(t->isCellFree(c.x, c.y, c.z), c.free) << c.name;
    }
    tall.position[1] = 60.0f; // feet at level 1, head at 107.5 reaches level 2
    // Occupancy follows the current position at the time of the query, so a move needs no new
    // addCharacter().
    EXPECT_FALSE(t->isCellFree(3, 2, 0)) << "the body reaches into the level above";
    // The walkers are declared after the terrain and destroyed before it, so they have to leave
    // its list while their pointers are still good.
    t->removeCharacter(&standing);
    t->removeCharacter(&tall);
    t->removeCharacter(&fixed);
}

TEST_F(TerrainQueriesTest, CharacterLookupsCountingAndSelectionFollowTheList)
{
    Terrain t(4, 4, 4);
    FakeWalker a(10, 1);
    FakeWalker b(11, 2);
    FakeWalker c(12, 1);
    a.position = { 60.0f, 10.0f, 60.0f };
    // The same cell as a, (1, 0, 1), so the order of adding decides which of the two a lookup
    // finds.
    b.position = { 60.0f, 10.0f, 60.0f };
    c.position = { 160.0f, 10.0f, 60.0f };
    for (FakeWalker* w : { &a, &b, &c }) {
        t.addCharacter(w);
    }
    EXPECT_EQ(t.findCharacterAtCell(1, 0, 1), &a) << "the first in the list wins";
    // The cell is what has to match: (170, 20, 99) and c's position both lie in (3, 0, 1).
    EXPECT_EQ(t.findCharacterAtPosition(170.0f, 20.0f, 99.0f), &c);
    EXPECT_EQ(t.findCharacterAtPositionCell(10.0f, 20.0f, 99.0f), nullptr);
    EXPECT_EQ(t.findCharacterById(11), &b);
    EXPECT_EQ(t.countCharacters(1), 2);
    EXPECT_EQ(t.countCharacters(3), 0);
    // -1 stands for every team, here and in selectCharacters().
    EXPECT_EQ(t.countCharacters(-1), 3);
    b.selected = true;
    t.selectCharacters(1, false);
    EXPECT_TRUE(a.selected && b.selected && c.selected) << "not exclusive: the others stay selected";
    t.selectCharacters(2, true);
    EXPECT_TRUE(!a.selected && b.selected && !c.selected);
    t.selectCharacters(-1, true);
    EXPECT_TRUE(a.selected && b.selected && c.selected);
    // The argument does not work as a team filter: b of team 2 loses its selection too.
    t.deselectCharacters(1);
    EXPECT_TRUE(!a.selected && !b.selected && !c.selected) << "every team";
    for (FakeWalker* w : { &a, &b, &c }) {
        t.removeCharacter(w);
    }
}

TEST_F(TerrainQueriesTest, DropCharacterSettlesOnTheStackOfItsColumn)
{
    // Column (1, 1): rock at 0 and 1, then a gap. Column (2, 1): water at 0.
    Builder b(4, 6, 4);
    b.put(rock, 1, 0, 1);
    Block* top = b.put(rock, 1, 1, 1);
    Block* pool = b.put(water, 2, 0, 1);
    auto t = b.live();
    // standY is where the feet end up. Two blocks of 50 and a margin of 0.1 make 100.1, while a
    // liquid is entered at its base and an empty column ends at level 0, both 0.1. Levels -7 and
    // 40 are first brought into the grid's range of 0 to 5.
    struct Case {
        const char* name;
        std::int32_t x, y, z;
        Block* attached;
        float standY;
    };
    const Case cases[] = {
        { "above a pit: down to the block, up its stack", 1, 4, 1, top, 100.1f },
        { "inside the stack: up to its top", 1, 0, 1, top, 100.1f },
        { "below the grid: from level 0 up", 1, -7, 1, top, 100.1f },
        { "above the grid", 1, 40, 1, top, 100.1f },
        { "x and z clamped", 1, 3, 1, top, 100.1f },
        { "a liquid: its base", 2, 3, 1, pool, 0.1f },
        { "no block: level 0", 0, 3, 0, nullptr, 0.1f },
    };
    const std::array<float, 3> noCell { -1.0f, -1.0f, -1.0f };
    for (const Case& c : cases) {
        FakeWalker walker(1);
        // Gives the drop a knock-back to end; settling has to clear it and leave the character
        // idle.
        walker.knockedBack = true;
        t->dropCharacterAt(&walker, c.x, c.y, c.z);
        // With no block in the column the character stands on level 0 of its cell.
        const std::array<float, 3> cell = c.attached != nullptr
            ? c.attached->getPosition()
            : std::array<float, 3> { static_cast<float>(c.x), 0.0f, static_cast<float>(c.z) };
        EXPECT_EQ(walker.attachedCell, cell) << c.name;
        EXPECT_NEAR(walker.position[1], c.standY, 1e-3f) << c.name;
        EXPECT_TRUE(walker.knockBackZeroed && walker.knockBackEnded) << c.name;
        EXPECT_EQ(walker.characterState, ITerrainCharacter::STATE_IDLE) << c.name;
    }
    FakeWalker clamped(2);
    // x 9 is brought to 3 and z -3 to 0, so the character lands in the middle of that cell: 3 * 50
    // + 25 = 175 on x and 25 on z.
    t->dropCharacterAt(&clamped, 9, 2, -3);
    EXPECT_FLOAT_EQ(clamped.position[0], 175.0f);
    EXPECT_FLOAT_EQ(clamped.position[2], 25.0f);
    FakeWalker fixed(3);
    fixed.immovable = true;
    t->dropCharacterAt(&fixed, 1, 4, 1);
    EXPECT_EQ(fixed.attachedCell, noCell) << "an immovable character is only placed";
    // The middle of the cell it was given, 4 * 50 + 25 = 225: it does not sink to the stack at
    // 100.1.
    EXPECT_FLOAT_EQ(fixed.position[1], 225.0f);
}

TEST_F(TerrainQueriesTest, PickBlockFaceTakesTheNearestUncoveredFace)
{
    HeadlessLayer3D layer;
    SeamRecorder seams;
    seams.useLayer(&layer);
    // Two blocks in a row toward the camera; the nearer one's top is covered.
    Builder b(6, 3, 6);
    Block* nearBlock = b.put(rock, 2, 0, 3);
    Block* farBlock = b.put(rock, 2, 0, 2);
    // The layer owns the terrain: its chunks find the layer's camera.
    Terrain* t = b.live().release();
    layer.addChild(t);
    layer.aim({ 125.0f, 400.0f, 500.0f }, { 125.0f, 25.0f, 100.0f });
    Camera* camera = layer.getCamera();
    // The middle of the near block's top: cell (2, 0, 3) has its centre at (125, 25, 175), and the
    // top is 25 higher.
    const std::array<float, 2> nearScreen = camera->worldToScreen(125.0f, 50.0f, 175.0f, false);
    std::array<float, 3> hit {};
    BlockFace* face = t->pickBlockFace(hit, false, nearScreen[0], nearScreen[1], 10000.0f);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->block, nearBlock);
    EXPECT_EQ(face->index, FaceIndex::top);
    EXPECT_NEAR(hit[1], 50.0f, 0.5f);
    // The whole block is covered, not just its top, or the pick could end on one of its sides.
    for (std::int32_t index = 0; index < FaceIndex::count; ++index) {
        nearBlock->getFace(index)->covered = 1;
    }
    face = t->pickBlockFace(hit, false, nearScreen[0], nearScreen[1], 10000.0f);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->block, farBlock) << "covered faces are never picked, however near";
    EXPECT_EQ(t->pickBlockFace(hit, true, nearScreen[0], nearScreen[1], 1.0f), nullptr) << "beyond the distance";
    t->alpha = 0.0f;
    // Opens the near top again so that a pickable face lies under the point, and the alpha of 0 is
    // what gives none.
    nearBlock->getFace(FaceIndex::top)->covered = 0;
    EXPECT_EQ(t->pickBlockFace(hit, false, nearScreen[0], nearScreen[1], 10000.0f), nullptr) << "invisible terrain";
}

TEST_F(TerrainQueriesTest, PickCharacterFiltersByTeamAndTakesTheNearest)
{
    HeadlessLayer3D layer;
    SeamRecorder seams;
    seams.useLayer(&layer);
    Terrain t(6, 3, 6);
    // The eye is at z 1000 and looks toward -z, so the walkers are 500, 1000 and 200 away. The
    // dead one is the nearest and still has to be passed over.
    layer.aim({ 0.0f, 0.0f, 1000.0f }, { 0.0f, 0.0f, 0.0f });
    FakeWalker mineNear(1, 1);
    FakeWalker theirsFar(2, 2);
    FakeWalker theirsDead(3, 2);
    mineNear.position = { 0.0f, 0.0f, 500.0f };
    theirsFar.position = { 0.0f, 0.0f, 0.0f };
    theirsDead.position = { 0.0f, 0.0f, 800.0f };
    theirsDead.dead = true;
    for (FakeWalker* w : { &mineNear, &theirsFar, &theirsDead }) {
        // The fake's own answer to whether it lies under the point, so the outcome turns on team,
        // distance and death.
        w->underPoint = true;
        t.addCharacter(w);
    }
    struct Case {
        std::int32_t filter;
        float maxDistance;
        ITerrainCharacter* want;
    };
    // The filter is relative to the team passed after it, 1: filter 0 takes either team, 1 that
    // team and -1 the others. The last case finds none because theirsFar is 1000 away, past the
    // limit of 900, and theirsDead does not count.
    const Case cases[] = { { 0, 5000.0f, &mineNear }, { -1, 5000.0f, &theirsFar }, { 1, 5000.0f, &mineNear },
        { -1, 900.0f, nullptr } };
    for (const Case& c : cases) {
        std::array<float, 3> out {};
        EXPECT_EQ(t.pickCharacter(out, c.filter, 1, 240.0f, 160.0f, c.maxDistance), c.want) << c.filter;
    }
    std::array<float, 3> out {};
    t.pickCharacter(out, 0, 1, 240.0f, 160.0f, 5000.0f);
    // The walker's feet are at y 0, so its centre is half the standing height up.
    EXPECT_FLOAT_EQ(out[1], ITerrainCharacter::standingHeight / 2.0f) << "the character's centre";
    mineNear.underPoint = false;
    EXPECT_EQ(t.pickCharacter(out, 0, 1, 240.0f, 160.0f, 5000.0f), &theirsFar);
    for (FakeWalker* w : { &mineNear, &theirsFar, &theirsDead }) {
        t.removeCharacter(w);
    }
}
