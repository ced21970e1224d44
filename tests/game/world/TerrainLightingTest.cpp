/*
 * Spreads lights through small terrains and compares the resulting cells, block faces and chunks
 * with values worked out by hand. A light writes its contributions into the cell records, and a
 * cell's light is then copied onto the block faces that look into it; ambient level, shade and
 * chunk culling are checked beside that path. Cells are 50 units wide, so radius / 50 gives the
 * reach in steps, and a plain light gives a cell its intensity times 1 - steps / reach. The
 * fixture owns both the terrain and the lights.
 */
#include "game/world/TerrainLight.h"

#include "engine/display/Light.h"
#include "tests/game/world/FakeActiveBlocks.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>
#include <map>

namespace {

using Cell = std::array<std::int32_t, 3>;

// The light's contributions by cell (only the records it wrote in its last spread).
std::map<Cell, float> contributionsOf(const TerrainLight& light)
{
    // Each record holds x, y, z and the amount as floats, so the coordinates are cut back to
    // integers for the key.
    std::map<Cell, float> out;
    for (const std::array<float, 4>& record : light.contributions) {
        out[{ static_cast<std::int32_t>(record[0]), static_cast<std::int32_t>(record[1]),
            static_cast<std::int32_t>(record[2]) }]
            = record[3];
    }
    return out;
}

// Reads the raw record, without the ambient floor that getCellLight applies. The pointer is used
// unchecked, so the cell must lie inside the terrain.
float cellLight(Terrain& terrain, std::int32_t x, std::int32_t y, std::int32_t z)
{
    return terrain.cellRecordAt(x, y, z)->light;
}

} // namespace

// Keeps the terrain and lights of one test. A terrain lists its lights but does not free them, so
// each new light has to go into `lights` or be deleted by the test.
class TerrainLightingTest : public WorldTest {
public:
    void TearDown() override
    {
        // Lights go before the terrain they were built with, and both before the base class tears
        // down the world.
        lights.clear();
        terrain.reset();
        WorldTest::TearDown();
    }
    // A light at the cell, spread now.
    TerrainLight* lightAt(std::int32_t x, std::int32_t y, std::int32_t z, float intensity, float radius)
    {
        TerrainLight* light = terrain->addLightAtCell(x, y, z, intensity, radius);
        lights.emplace_back(light);
        terrain->spreadLight(light, x, y, z, true);
        return light;
    }
    // Plain terrains: the recording terrain of the harness records shade and marks instead.
    static std::unique_ptr<Terrain> liveTerrain(std::int32_t w, std::int32_t h, std::int32_t d)
    {
        auto made = std::make_unique<Terrain>(w, h, d);
        made->setBuildStage(Terrain::buildStageLive);
        return made;
    }
    static std::unique_ptr<Terrain> floorTerrain(std::int32_t w, std::int32_t h, std::int32_t d)
    {
        auto made = std::make_unique<Terrain>(w, h, d);
        for (std::int32_t x = 0; x < w; ++x) {
            for (std::int32_t z = 0; z < d; ++z) {
                made->createBlockAt(42, x, 0, z, 0, -1);
            }
        }
        made->setBuildStage(Terrain::buildStageLive);
        return made;
    }
    std::unique_ptr<Terrain> terrain;
    std::vector<std::unique_ptr<TerrainLight>> lights;
};

// Radius 200 gives reach 4, so at intensity 1 a cell n steps away gets 1 - n / 4. A cell sharing
// the light's x or z counts one step more, once even when it shares both, and a total above 4 is
// not written.
TEST_F(TerrainLightingTest, TheReachAndTheAxisRuleBoundWhatALightWrites)
{
    terrain = liveTerrain(21, 21, 21);
    TerrainLight* light = lightAt(10, 10, 10, 1.0f, 200.0f);
    // The light's own records are needed here, because a cell written with 0 and a cell never
    // written both read 0 as cell light.
    const std::map<Cell, float> lit = contributionsOf(*light);
    struct Case {
        Cell cell;
        bool written;
        float amount;
    };
    const Case cases[] = {
        // The light's own cell lies in both its planes: one step farther.
        { { 10, 10, 10 }, true, 0.75f },
        // 4 steps, in neither plane: amount 0, still written.
        { { 11, 12, 11 }, true, 0.0f },
        // 2 steps, off the planes.
        { { 11, 10, 11 }, true, 0.5f },
        // 2 steps in the x plane: 3.
        { { 10, 12, 10 }, true, 0.25f },
        // 4 steps in the x plane: 5, passed over.
        { { 10, 14, 10 }, false, 0.0f },
        { { 12, 10, 12 }, true, 0.0f },
        // 5 steps: never visited.
        { { 12, 11, 12 }, false, 0.0f },
    };
    for (const Case& c : cases) {
        const auto found = lit.find(c.cell);
        EXPECT_EQ(found != lit.end(), c.written) << c.cell[0] << " " << c.cell[1] << " " << c.cell[2];
        if (found != lit.end()) {
            EXPECT_FLOAT_EQ(found->second, c.amount) << c.cell[0] << " " << c.cell[1] << " " << c.cell[2];
            EXPECT_FLOAT_EQ(cellLight(*terrain, c.cell[0], c.cell[1], c.cell[2]), c.amount);
        }
    }
    for (const auto& [cell, amount] : lit) {
        const std::int32_t steps = std::abs(cell[0] - 10) + std::abs(cell[1] - 10) + std::abs(cell[2] - 10);
        EXPECT_LE(steps, 4);
    }
}

TEST_F(TerrainLightingTest, AFalloffSubtractsPerStepNeverBelowZero)
{
    terrain = liveTerrain(9, 9, 9);
    auto* light = new TerrainLight(terrain.get(), 1.0f, 200.0f);
    lights.emplace_back(light);
    light->falloff = 10.0f;
    // Without the axis rule the light's own cell counts 0 steps and keeps the full 1.0, not the
    // 0.75 it would get at reach 4.
    light->axisFlag = 0;
    terrain->spreadLight(light, 4, 4, 4, true);
    EXPECT_FLOAT_EQ(cellLight(*terrain, 4, 4, 4), 1.0f);
    // One step leaves 0.75 at most, and a falloff of 10 takes that far below zero; the cell must
    // still hold exactly 0.
    EXPECT_EQ(cellLight(*terrain, 5, 5, 4), 0.0f);
    EXPECT_EQ(cellLight(*terrain, 5, 4, 4), 0.0f);
}

// Radius 10 is shorter than one cell, so 10 / 50 is cut to reach 0, and dividing the own cell's 0
// steps by it would give NaN. That cell is still visited: one record, amount 0.
TEST_F(TerrainLightingTest, AReachOfZeroWritesZeroNotADivisionByZero)
{
    terrain = liveTerrain(5, 5, 5);
    auto* light = new TerrainLight(terrain.get(), 1.0f, 10.0f);
    lights.emplace_back(light);
    light->axisFlag = 0;
    terrain->spreadLight(light, 2, 2, 2, true);
    ASSERT_EQ(light->contributions.size(), 1u);
    EXPECT_EQ(light->contributions[0][3], 0.0f);
    EXPECT_EQ(cellLight(*terrain, 2, 2, 2), 0.0f);
}

TEST_F(TerrainLightingTest, WallsStopLightIceHalvesItsReachWaterLetsItThrough)
{
    struct Case {
        const char* name;
        std::int32_t wallType;
        // Light of the cell just behind the wall, 2 steps away off the light's planes.
        float behind;
    };
    // Reach 4, no axis rule: 2 steps give 0.5, 3 steps (ice costs 2) give 0.25.
    const Case cases[] = {
        { "none", 0, 0.5f },
        { "rock", 42, 0.0f },
        { "ice", BlockType::ice, 0.25f },
        { "water", BlockType::water, 0.5f },
    };
    for (const Case& c : cases) {
        terrain = liveTerrain(9, 9, 9);
        terrain->neverFall = true;
        if (c.wallType != 0) {
            // The wall fills the whole 9 by 9 plane at x 5, between the light at x 4 and the probe
            // at x 6, so no path leads around it.
            for (std::int32_t y = 0; y < 9; ++y) {
                for (std::int32_t z = 0; z < 9; ++z) {
                    ASSERT_NE(terrain->createBlockAt(c.wallType, 5, y, z, 0, -1), nullptr) << c.name;
                }
            }
        }
        auto* light = new TerrainLight(terrain.get(), 1.0f, 200.0f);
        light->axisFlag = 0;
        terrain->spreadLight(light, 4, 4, 4, true);
        EXPECT_FLOAT_EQ(cellLight(*terrain, 6, 4, 4), c.behind) << c.name;
        // This light is not in `lights`, so it is deleted by hand while its terrain still exists;
        // the EXPECT above lets a failing case get here too.
        delete light;
        terrain.reset();
        deleteDeferredBlocks();
    }
}

// The lights sit two cells apart with reaches 5 and 3, so they share cells. A repeated spread has
// to take back the light's earlier contributions, or those cells would count it twice.
TEST_F(TerrainLightingTest, SpreadingAgainAtTheSameCellChangesNoCell)
{
    terrain = liveTerrain(12, 12, 12);
    TerrainLight* light = lightAt(5, 5, 5, 0.8f, 250.0f);
    lightAt(7, 5, 5, 0.6f, 150.0f);
    std::vector<float> before;
    for (const TerrainCellRecord& record : terrain->cellRecords) {
        before.push_back(record.light);
    }
    terrain->spreadLight(light, 5, 5, 5, true);
    terrain->spreadLight(light, 5, 5, 5, true);
    for (std::size_t i = 0; i < before.size(); ++i) {
        ASSERT_FLOAT_EQ(terrain->cellRecords[i].light, before[i]) << i;
    }
    // Removing the lights takes every contribution back.
    for (std::unique_ptr<TerrainLight>& owned : lights) {
        terrain->removeLight(owned.get());
    }
    EXPECT_TRUE(terrain->terrainLights.empty());
    for (const TerrainCellRecord& record : terrain->cellRecords) {
        // Adding and subtracting floats can leave a rounding residue, so the cells are compared
        // with a tolerance.
        ASSERT_NEAR(record.light, 0.0f, 1e-6f);
    }
}

TEST_F(TerrainLightingTest, APlacedLightWaitsForTheUpdateAndMarksItsCellsInOrder)
{
    terrain = liveTerrain(8, 8, 8);
    TerrainLight* light = terrain->addLightAtCell(3, 3, 3, 1.0f, 150.0f);
    lights.emplace_back(light);
    EXPECT_EQ(light->needsRespread, 1);
    EXPECT_EQ(cellLight(*terrain, 3, 3, 3), 0.0f);
    EXPECT_EQ(light->position, (std::array<float, 3> { 175.0f, 175.0f, 175.0f }));
    runActingTurn(*terrain);
    EXPECT_EQ(light->needsRespread, 0);
    // Radius 150 gives reach 3 and this cell is 2 steps off the planes, so it gets 1 - 2 / 3,
    // about 0.33.
    EXPECT_GT(cellLight(*terrain, 4, 3, 4), 0.0f);
    // A block placed near marks the light again; one out of its reach does not.
    light->needsRespread = 0;
    // (7, 7, 7) is 12 steps from the light, beyond its reach of 3; (4, 3, 3) below is 1 step away.
    terrain->markLightsNear(7, 7, 7);
    EXPECT_EQ(light->needsRespread, 0);
    terrain->markLightsNear(4, 3, 3);
    EXPECT_EQ(light->needsRespread, 1);
    terrain->spreadLight(light, 3, 3, 3, true);
    const std::vector<Cell> dirty(terrain->dirtyLightCells.begin(), terrain->dirtyLightCells.end());
    EXPECT_TRUE(std::is_sorted(dirty.begin(), dirty.end()));
    // An empty list counts as sorted, so the check above proves nothing without this one.
    EXPECT_FALSE(dirty.empty());
}

TEST_F(TerrainLightingTest, DirectionalLightsPayForTurningAway)
{
    terrain = liveTerrain(21, 21, 21);
    auto* down = new TerrainLight(terrain.get(), 1.0f, 400.0f);
    lights.emplace_back(down);
    down->axisFlag = 0;
    down->direction = 1;
    terrain->spreadLight(down, 10, 10, 10, true);
    // Reach 8: a step down costs 1, a step up 1 + 2.
    EXPECT_FLOAT_EQ(cellLight(*terrain, 10, 9, 10), 1.0f - 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(cellLight(*terrain, 10, 11, 10), 1.0f - 3.0f / 8.0f);
    // The first light has to go before the second spreads from the same cell, since a cell's light
    // is the sum of both.
    terrain->removeLight(down);
    // A sideways light (+x) takes the step down free too.
    auto* side = new TerrainLight(terrain.get(), 1.0f, 400.0f);
    lights.emplace_back(side);
    side->axisFlag = 0;
    side->direction = 3;
    terrain->spreadLight(side, 10, 10, 10, true);
    EXPECT_FLOAT_EQ(cellLight(*terrain, 11, 10, 10), 1.0f - 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(cellLight(*terrain, 10, 9, 10), 1.0f - 1.0f / 8.0f);
    EXPECT_FLOAT_EQ(cellLight(*terrain, 9, 10, 10), 1.0f - 3.0f / 8.0f);
}

// The ambient level is a floor applied on reading: a record of 0.3 reads 0.5, one of 0.7 stays
// 0.7, and a cell outside the terrain reads the floor.
TEST_F(TerrainLightingTest, CellLightNeverReadsBelowTheAmbientLevel)
{
    terrain = liveTerrain(4, 4, 4);
    terrain->setAmbientLevel(0.5f);
    terrain->cellRecordAt(1, 1, 1)->light = 0.3f;
    terrain->cellRecordAt(2, 1, 1)->light = 0.7f;
    EXPECT_EQ(terrain->getCellLight(1, 1, 1), 0.5f);
    EXPECT_EQ(terrain->getCellLight(2, 1, 1), 0.7f);
    EXPECT_EQ(terrain->getCellLight(-1, 1, 1), 0.5f);
    EXPECT_EQ(terrain->getPositionLight(110.0f, 60.0f, 99.0f), 0.7f);
    EXPECT_EQ(terrain->getPositionLight(-10.0f, 60.0f, 60.0f), 0.5f);
}

TEST_F(TerrainLightingTest, TheAmbientLevelColoursTheMainLightOnlyWhenItChanges)
{
    terrain = liveTerrain(4, 4, 4);
    Light* main = terrain->getMainLight();
    terrain->setAmbientColour(200, 100, 51, 0.5f);
    // Each channel is scaled by the level and cut to an integer: 51 * 0.5 = 25.5 becomes 25.
    EXPECT_EQ(main->color[0], 100);
    EXPECT_EQ(main->color[1], 50);
    EXPECT_EQ(main->color[2], 25);
    // A marker colour shows whether the light gets written: repeating the current level leaves the
    // 1 in place, while the change to 1.0 writes 200 again from the base colour kept since
    // setAmbientColour.
    main->setColor(1, 2, 3);
    terrain->setAmbientLevel(0.5f);
    EXPECT_EQ(main->color[0], 1);
    terrain->setAmbientLevel(1.0f);
    EXPECT_EQ(main->color[0], 200);
}

TEST_F(TerrainLightingTest, EverythingUnderAnOverhangIsShaded)
{
    terrain = floorTerrain(5, 6, 5);
    terrain->neverFall = true;
    // An overhang at y 3 over (2, 2), a see-through water cell over (3, 2).
    Block* roof = terrain->createBlockAt(42, 2, 3, 2, 0, -1);
    Block* water = terrain->createBlockAt(BlockType::water, 3, 3, 2, 0, -1);
    ASSERT_NE(roof, nullptr);
    ASSERT_NE(water, nullptr);
    for (std::int32_t x = 0; x < 5; ++x) {
        for (std::int32_t z = 0; z < 5; ++z) {
            terrain->updateColumnShade(x, z, nullptr);
        }
    }
    // Shade depends on what lies above: the roof's own top is open, its bottom and the floor under
    // it are covered. Water does not count as cover, so the floor at (3, 2) stays unshaded.
    EXPECT_EQ(roof->getFaces()[FaceIndex::top].shaded, 0);
    EXPECT_EQ(roof->getFaces()[FaceIndex::bottom].shaded, 1);
    EXPECT_EQ(terrain->blockAt(2, 0, 2)->getFaces()[FaceIndex::top].shaded, 1);
    EXPECT_EQ(terrain->blockAt(3, 0, 2)->getFaces()[FaceIndex::top].shaded, 0);
    EXPECT_EQ(terrain->blockAt(1, 0, 1)->getFaces()[FaceIndex::top].shaded, 0);
    // The neighbour faces looking into the shaded cells under the roof.
    Block* side = terrain->createBlockAt(42, 1, 1, 2, 0, -1);
    ASSERT_NE(side, nullptr);
    // Rescanning the roof's column also updates blocks in the next column: the +x face of `side`
    // looks into (2, 1, 2), which lies under the roof.
    terrain->updateColumnShade(2, 2, nullptr);
    EXPECT_EQ(side->getFaces()[FaceIndex::plusX].shaded, 1);
    // A block placed beside the roof's column, below it, gets its side shaded by the scan.
    Block* beside = terrain->createBlockAt(42, 1, 1, 1, 0, -1);
    ASSERT_NE(beside, nullptr);
    terrain->updateColumnShade(1, 1, beside);
    EXPECT_EQ(beside->getFaces()[FaceIndex::plusZ].shaded, 0);
    Block* low = terrain->createBlockAt(42, 2, 1, 1, 0, -1);
    ASSERT_NE(low, nullptr);
    terrain->updateColumnShade(2, 1, low);
    // This face looks into (2, 1, 2) under the roof, although the scan runs over the block's own
    // column (2, 1).
    EXPECT_EQ(low->getFaces()[FaceIndex::plusZ].shaded, 1);
}

TEST_F(TerrainLightingTest, AppliedLightReachesTheFacesLookingIntoTheCell)
{
    terrain = floorTerrain(5, 5, 5);
    terrain->neverFall = true;
    Block* east = terrain->createBlockAt(42, 3, 1, 2, 0, -1);
    ASSERT_NE(east, nullptr);
    terrain->cellRecordAt(2, 1, 2)->light = 0.6f;
    // Pushes one cell's light outward: `east` takes it on its -x face and the floor block on its
    // top. The +x face of `east` looks into (4, 1, 2) and is left alone.
    terrain->applyCellLight(2, 1, 2);
    EXPECT_EQ(east->getFaces()[FaceIndex::minusX].light, 0.6f);
    EXPECT_EQ(terrain->blockAt(2, 0, 2)->getFaces()[FaceIndex::top].light, 0.6f);
    EXPECT_EQ(east->getFaces()[FaceIndex::plusX].light, 0.0f);
    terrain->cellRecordAt(4, 1, 2)->light = 0.2f;
    // Works the other way round: one block gathers light from the cells its faces look into, 0.2
    // from (4, 1, 2) and 0.6 from (2, 1, 2).
    terrain->applyLightToBlock(east);
    EXPECT_EQ(east->getFaces()[FaceIndex::plusX].light, 0.2f);
    EXPECT_EQ(east->getFaces()[FaceIndex::minusX].light, 0.6f);
}

TEST_F(TerrainLightingTest, ChunksOutsideTheViewAreCulled)
{
    // Chunk centres lie at 250 + 500 k on each axis.
    terrain = liveTerrain(40, 10, 80);
    // The limit is 1200 + 300 = 1500. From the camera at z 1300, chunk (2, 3) has its centre at z
    // 1750, 450 ahead, and chunk (2, 6) at 3250, 1950 ahead.
    terrain->viewDistance = 1200.0f;
    HeadlessLayer3D layer;
    layer.aim({ 1250.0f, 250.0f, 1300.0f }, { 1250.0f, 250.0f, 3000.0f });
    terrain->cullChunks(layer.getCamera());
    struct Case {
        std::int32_t cx, cz;
        bool culled;
    };
    const Case cases[] = {
        { 2, 3, false }, // ahead
        { 2, 2, false }, // around the camera
        { 2, 0, true }, // behind
        { 2, 6, true }, // past the view distance plus 300
        { 0, 2, true }, // far to the side, level with the camera
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terrain->chunkAt(c.cx, 0, c.cz)->isCulled(), c.culled) << c.cx << " " << c.cz;
    }
    // Turning round brings the chunk behind into view.
    layer.aim({ 1250.0f, 250.0f, 1300.0f }, { 1250.0f, 250.0f, 0.0f });
    // Culling is decided anew on each call, in both directions: chunk z 0 is now 1050 ahead and
    // comes back, chunk z 4 is 950 behind and goes.
    terrain->cullChunks(layer.getCamera());
    EXPECT_FALSE(terrain->chunkAt(2, 0, 0)->isCulled());
    EXPECT_TRUE(terrain->chunkAt(2, 0, 4)->isCulled());
}
