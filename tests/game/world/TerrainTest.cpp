/*
 * Tests the block terrain of a game world: its grid and chunks, the placing, moving and removing
 * of blocks, the playable area and the lists the terrain keeps. Most tests build a small terrain,
 * act on one or two cells, then compare the cells, the indexes and the recorded event and step
 * lines with exact values. A terrain starts in a building stage, where placing skips checks and
 * raises nothing, and behaves differently once it is live, so the stage a test begins in decides
 * what it may expect. Recorders are emptied with take() after the setup, so that the lines
 * compared later come from the action under test.
 */
#include "game/world/Terrain.h"

#include "game/data/Destructable.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "game/world/ITerrainPickup.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>
#include <limits>

namespace {

// Block type codes as createBlock and createBlockAt take them; a placed block reports its code in
// typeCode.
constexpr std::int32_t rock = 42;
constexpr std::int32_t wall = 54;
constexpr std::int32_t water = 32;
constexpr std::int32_t ice = 36;
constexpr std::int32_t deposit = 52;

// Keeps the order of the list, so comparing the result also checks the order in which blocks
// joined an index.
std::vector<std::int32_t> ids(const std::vector<Block*>& list)
{
    std::vector<std::int32_t> out;
    for (const Block* block : list) {
        out.push_back(block->id);
    }
    return out;
}

// Whether the block is listed anywhere in the terrain's indexes.
bool isListed(const Terrain& terrain, const Block* block)
{
    // Compares pointers and never reads the block. Cells and chunk lists are not searched, so
    // tests that care about those check them separately.
    auto contains
        = [block](const std::vector<Block*>& list) { return std::find(list.begin(), list.end(), block) != list.end(); };
    for (const auto& [team, list] : terrain.blocksByTeam) {
        if (contains(list)) {
            return true;
        }
    }
    for (const auto& [kind, list] : terrain.blocksByKind) {
        if (contains(list)) {
            return true;
        }
    }
    return contains(terrain.activeBlocks) || contains(terrain.fallingBlocks);
}

} // namespace

// Adds nothing to WorldTest; it gives these tests a suite name of their own.
class TerrainTest : public WorldTest { };

TEST_F(TerrainTest, ConstructorAttachesTheMainAndFifteenLevelLightsToTheGameLayer)
{
    // The layer must be in place before the terrain is constructed, because the constructor is
    // what attaches the lights. Being declared first, it also outlives the terrain.
    HeadlessLayer3D layer;
    SeamRecorder seams;
    seams.useLayer(&layer);
    // Sizes of zero make no grid, so lights and children are checked on their own; hasGrid() is
    // false further down for the same reason.
    Terrain terrain(0, 0, 0);
    // One main light plus fifteen level lights. The main light is first, so level light i sits at
    // index i + 1 in the layer.
    ASSERT_EQ(layer.getLights().size(), 16u);
    EXPECT_EQ(layer.getLights()[0], terrain.getMainLight());
    EXPECT_EQ(terrain.getMainLight()->categories, 1u);
    EXPECT_EQ(terrain.getMainLight()->dirZ, -1.0f);
    ASSERT_EQ(terrain.getLevelLights().size(), 15u);
    for (std::size_t i = 0; i < 15; ++i) {
        const Light* light = terrain.getLevelLights()[i];
        EXPECT_EQ(light, layer.getLights()[i + 1]);
        // Each light has a category bit of its own. The main light holds bit 0, level light 0 has
        // 1 << 1 = 2 and level light 14 has 1 << 15 = 32768.
        EXPECT_EQ(light->categories, 1u << (i + 1));
        // Brightness rises in equal steps, from 1/15 for the first level light to 15/15 = 1 for
        // the last.
        EXPECT_FLOAT_EQ(light->brightness, static_cast<float>(i + 1) / 15.0f);
        EXPECT_EQ(light->dirX, 0.5f);
    }
    // The shadow, icon and highlight children come in that order, the highlight hidden.
    ASSERT_EQ(terrain.getNumChildren(), 3);
    EXPECT_EQ(terrain.getChildAt(0), terrain.getShadowSystem());
    EXPECT_EQ(terrain.getChildAt(1), terrain.getIconSystem());
    EXPECT_EQ(terrain.getChildAt(2), terrain.getBlockHighlight());
    EXPECT_EQ(terrain.getBlockHighlight()->alpha, 0.0f);
    EXPECT_FALSE(terrain.hasGrid());
    EXPECT_EQ(terrain.getBuildStage(), 2);
}

TEST_F(TerrainTest, ChunksFollowTheGridSizeRoundedUp)
{
    struct Case {
        std::array<std::int32_t, 3> size;
        std::array<std::int32_t, 3> chunks;
    };
    // A chunk spans 10 cells along each axis and a partly filled chunk counts as a whole one: 65
    // cells need 7 chunks, 255 need 26, 11 need 2 and 9 need 1.
    const Case cases[] = {
        { { 60, 30, 25 }, { 6, 3, 3 } },
        { { 65, 10, 10 }, { 7, 1, 1 } },
        { { 1, 1, 1 }, { 1, 1, 1 } },
        { { 255, 11, 9 }, { 26, 2, 1 } },
    };
    for (const Case& c : cases) {
        Terrain terrain(c.size[0], c.size[1], c.size[2]);
        EXPECT_EQ(terrain.chunkCountX, static_cast<float>(c.chunks[0]));
        EXPECT_EQ(terrain.chunkCountY, static_cast<float>(c.chunks[1]));
        EXPECT_EQ(terrain.chunkCountZ, static_cast<float>(c.chunks[2]));
        EXPECT_EQ(terrain.chunkList.size(), static_cast<std::size_t>(c.chunks[0] * c.chunks[1] * c.chunks[2]));
        // There is one cell slot per grid cell, whatever the chunk rounding gives: 60 x 30 x 25
        // makes 45000 slots in 6 x 3 x 3 = 54 chunks.
        EXPECT_EQ(terrain.cells.size(), static_cast<std::size_t>(c.size[0] * c.size[1] * c.size[2]));
    }
}

TEST_F(TerrainTest, ChunksAreMadeInCxCyCzOrderWithTheirCentres)
{
    Terrain terrain(20, 10, 20);
    ASSERT_EQ(terrain.chunkList.size(), 4u);
    // 20 x 10 x 20 cells make 2 x 1 x 2 chunks. The z index changes fastest and the x index
    // slowest.
    const std::array<std::array<std::int32_t, 3>, 4> order { { { 0, 0, 0 }, { 0, 0, 1 }, { 1, 0, 0 }, { 1, 0, 1 } } };
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(terrain.chunkList[i]->getChunkCoords(), order[i]);
        EXPECT_EQ(terrain.chunkAt(order[i][0], order[i][1], order[i][2]), terrain.chunkList[i]);
    }
    // A cell is 50 units wide and a chunk 10 cells, so a chunk covers 500 units. Chunk index 1
    // runs from 500 to 1000 with its centre at 750, and index 0 has its centre at 250.
    EXPECT_EQ(terrain.chunkList[3]->getChunkCentre(), (std::array<float, 3> { 750.0f, 250.0f, 750.0f }));
    // Cell 19 lies in chunk 1, cell 9 in chunk 0 and cell 10 in chunk 1, which is the last entry
    // of the order above.
    EXPECT_EQ(terrain.chunkAtCell(19, 9, 10), terrain.chunkList[3]);
    // Integer division gives -1 / 10 = 0, so a lookup that only divided would answer with chunk 0
    // here. Negative cells have to be refused before the division.
    EXPECT_EQ(terrain.chunkAtCell(-1, 0, 0), nullptr);
    EXPECT_EQ(terrain.chunkAt(2, 0, 0), nullptr);
    // The cell records know their own cells.
    const TerrainCellRecord* record = terrain.cellRecordAt(19, 9, 10);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->x, 19);
    EXPECT_EQ(record->y, 9);
    EXPECT_EQ(record->z, 10);
}

TEST_F(TerrainTest, CreateGridActsOnceAndOnlyOnSizesOfOneTo255)
{
    struct Case {
        std::array<std::int32_t, 3> size;
        bool made;
    };
    // The limit holds for each axis by itself, not for the cell count: 256 x 5 x 5 is refused
    // though it is only 6400 cells. 255 is the largest size accepted.
    const Case cases[] = {
        { { 0, 5, 5 }, false },
        { { 5, -1, 5 }, false },
        { { 256, 5, 5 }, false },
        { { 5, 5, 1000000 }, false },
        { { std::numeric_limits<std::int32_t>::max(), 1, 1 }, false },
        { { 255, 1, 1 }, true },
        { { 3, 4, 5 }, true },
    };
    for (const Case& c : cases) {
        Terrain terrain(0, 0, 0);
        terrain.createGrid(c.size[0], c.size[1], c.size[2]);
        EXPECT_EQ(terrain.hasGrid(), c.made) << c.size[0] << " " << c.size[1] << " " << c.size[2];
    }
    // The constructor already made a 3 x 4 x 5 grid, so the later call with 8 x 8 x 8 must leave
    // the sizes as they are.
    Terrain terrain(3, 4, 5);
    terrain.createGrid(8, 8, 8);
    EXPECT_EQ(terrain.gridWidth(), 3);
    EXPECT_EQ(terrain.gridHeight(), 4);
    EXPECT_EQ(terrain.gridDepth(), 5);
    // The area is listed as min x, max x, min z, max z in cells, and starts out covering the whole
    // grid.
    EXPECT_EQ(terrain.getPlayableArea(), (std::array<float, 4> { 0.0f, 3.0f, 0.0f, 5.0f }));
    // Sizes in world units are cells times 50: 3 cells give a width of 150 and 4 cells a top
    // height of 200.
    EXPECT_EQ(terrain.width, 150.0f);
    EXPECT_EQ(terrain.getTopHeight(), 200.0f);
}

TEST_F(TerrainTest, BuildStagesGoDownAndALiveTerrainIsNeverBuiltAgain)
{
    Terrain terrain(4, 4, 4);
    EXPECT_FALSE(terrain.isBuilt());
    terrain.setBuildStage(Terrain::buildStageAdditions);
    EXPECT_EQ(terrain.getBuildStage(), 1);
    // 7 is higher than the current stage 1. Stages only count down, so the call is ignored.
    terrain.setBuildStage(7);
    EXPECT_EQ(terrain.getBuildStage(), 1);
    terrain.setBuildStage(Terrain::buildStageLive);
    EXPECT_TRUE(terrain.isBuilt());
    // Going back would let blocks be placed without checks and events in a running game, so a live
    // terrain stays live.
    terrain.setBuildStage(Terrain::buildStageNatural);
    EXPECT_TRUE(terrain.isBuilt());
}

TEST_F(TerrainTest, PlacingWhileBuildingSkipsChecksEventsAndDynamics)
{
    // No stage is set here, so the terrain is still building for the whole test.
    RecordingTerrain terrain(4, 4, 4);
    HudRecorder hud(terrain);
    // Floating in the air: no attachment check while building.
    Block* block = terrain.createBlockAt(wall, 2, 3, 2, 1, -1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(terrain.blockAt(2, 3, 2), block);
    EXPECT_TRUE(hud.lines.empty());
    EXPECT_TRUE(terrain.steps.empty());
    // Placing while building leaves the changed flag alone, unlike the removal below.
    EXPECT_FALSE(terrain.changed);
    terrain.removeBlockAt(2, 3, 2);
    EXPECT_TRUE(hud.lines.empty());
    EXPECT_TRUE(terrain.steps.empty());
    EXPECT_TRUE(terrain.supportCheckQueue.empty());
    // Removal marks the terrain changed in every stage.
    EXPECT_TRUE(terrain.changed);
}

TEST_F(TerrainTest, LivePlacementNeedsAnAttachedCell)
{
    auto terrain = floorTerrain(4, 4, 4);
    // The floor fills y = 0, so the cell below this one, at y = 1, is empty, and so are the other
    // neighbours. Nothing holds the wall.
    EXPECT_EQ(terrain->createBlockAt(wall, 1, 2, 1, 1, -1), nullptr);
    Block* onFloor = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    ASSERT_NE(onFloor, nullptr);
    // A block beside a held one is held through its side faces.
    EXPECT_NE(terrain->createBlockAt(wall, 2, 1, 1, 1, -1), nullptr);
    // The refused block was queued for deletion; it is in no cell and no list.
    ASSERT_EQ(deferredBlocks().size(), 1u);
    // A refused block is marked removed at once but stays in memory until the deferred blocks are
    // deleted, which is why it can still be read here.
    EXPECT_EQ(deferredBlocks()[0]->removed, 1);
    EXPECT_FALSE(isListed(*terrain, deferredBlocks()[0]));
}

TEST_F(TerrainTest, AttachmentFollowsFaceStrengthWeightAndLiquids)
{
    struct Case {
        const char* name;
        std::int32_t belowType;
        std::uint8_t belowTopStrength;
        std::uint8_t weight;
        std::uint8_t liquidContact;
        bool liquidBlock;
        bool attached;
    };
    // A face holds a block when its strength is at least the block's weight: 2 against 3 fails, 3
    // against 3 and 2 against 2 hold. Both water rows use strength 1 against weight 3, so there
    // the liquidContact value alone decides.
    const Case cases[] = {
        { "full faces hold", rock, 255, 3, 0, false, true },
        { "strength 2 does not hold weight 3", rock, 2, 3, 0, false, false },
        { "strength 3 holds weight 3", rock, 3, 3, 0, false, true },
        { "weight 2 hangs on strength 2", rock, 2, 2, 0, false, true },
        { "water does not hold a sinking block", water, 1, 3, 1, false, false },
        { "water holds a block that rests on liquid", water, 1, 3, 2, false, true },
    };
    for (const Case& c : cases) {
        auto terrain = liveTerrain(3, 3, 3);
        terrain->setBuildStage(Terrain::buildStageLive);
        auto below = createBlock(terrain.get(), c.belowType, 0, -1);
        below->getFace(FaceIndex::top)->strength = c.belowTopStrength;
        Block* placedBelow = below.release();
        // setCell writes the cell without any attachment check or event, so the neighbour can be
        // set up by hand. The block tested goes above it at y = 1, because at y = 0 the ground
        // would hold it in any case.
        terrain->setCell(placedBelow, 1, 0, 1);
        auto block = createBlock(terrain.get(), wall, 1, -1);
        block->weight = c.weight;
        block->liquidContact = c.liquidContact;
        EXPECT_EQ(terrain->isBlockAttached(block.get(), 1, 1, 1), c.attached) << c.name;
        // The cell is emptied before the block is removed, so the grid keeps no pointer to it. The
        // block was released from its unique_ptr, so the test has to end its life itself.
        terrain->setCell(nullptr, 1, 0, 1);
        placedBelow->remove(false);
    }
}

TEST_F(TerrainTest, LiquidNeighboursHoldALiquidBlockAndTheGroundHoldsEverything)
{
    auto terrain = liveTerrain(3, 3, 3);
    auto left = createBlock(terrain.get(), water, 0, -1);
    Block* side = left.release();
    // The water at (0, 1, 1) is the only block in the grid and touches (1, 1, 1) from the side.
    terrain->setCell(side, 0, 1, 1);
    auto poured = createBlock(terrain.get(), water, 0, -1);
    // Water faces have strength 1: only the both-liquid rule holds it.
    EXPECT_TRUE(terrain->isBlockAttached(poured.get(), 1, 1, 1));
    auto solid = createBlock(terrain.get(), wall, 0, -1);
    // The same water does not hold a wall, because the liquid rule needs both blocks to be liquid.
    EXPECT_FALSE(terrain->isBlockAttached(solid.get(), 1, 1, 1));
    // The bottom layer counts as attached to the ground even with no neighbours.
    EXPECT_TRUE(terrain->isBlockAttached(solid.get(), 2, 0, 2));
    terrain->neverFall = true;
    // (2, 2, 2) has no neighbours and is above the ground, so neverFall alone makes this true.
    EXPECT_TRUE(terrain->isBlockAttached(solid.get(), 2, 2, 2));
    terrain->setCell(nullptr, 0, 1, 1);
    side->remove(false);
}

TEST_F(TerrainTest, PlacingIntoAWaterCellDependsOnTheNewBlock)
{
    struct Case {
        const char* name;
        std::int32_t type;
        std::uint8_t liquidContact;
        std::uint8_t replaceOnPlace;
        bool placed;
    };
    // A liquidContact of 1 pushes the water out, while 0 and 2 leave it in place. replaceOnPlace
    // overrides that, as the row with contact 0 shows, and a liquid block gets in with neither
    // value set.
    const Case cases[] = {
        { "a liquid block", 33, 0, 0, true },
        { "a block that displaces liquid", wall, 1, 0, true },
        { "a block that does not", wall, 0, 0, false },
        { "a block that replaces anything", wall, 0, 1, true },
        { "a block resting on liquid", wall, 2, 0, false },
    };
    for (const Case& c : cases) {
        auto terrain = floorTerrain(3, 3, 3);
        Block* pool = terrain->createBlockAt(water, 1, 1, 1, 0, -1);
        ASSERT_NE(pool, nullptr);
        auto block = createBlock(terrain.get(), c.type, 1, -1);
        block->liquidContact = c.liquidContact;
        block->replaceOnPlace = c.replaceOnPlace;
        Block* offered = block.release();
        // placeBlock leaves a refused block with its caller, whereas createBlockAt queues it for
        // deletion. That is why the refused cases remove the offered block themselves below.
        Block* placed = terrain->placeBlock(offered, 1, 1, 1);
        EXPECT_EQ(placed != nullptr, c.placed) << c.name;
        // The cell holds one block or the other, never both: either the new block is in and the
        // pool is marked removed, or the pool is untouched.
        EXPECT_EQ(terrain->blockAt(1, 1, 1), c.placed ? offered : pool) << c.name;
        EXPECT_EQ(pool->removed, c.placed ? 1 : 0) << c.name;
        if (!c.placed) {
            offered->remove(false);
        }
    }
}

TEST_F(TerrainTest, IndexesKeepNaturalTerrainOutExceptTheDeposit)
{
    auto terrain = floorTerrain(4, 3, 4);
    // The floor blocks are already in their cells, so the empty maps show that natural terrain is
    // left out of both indexes.
    EXPECT_TRUE(terrain->blocksByTeam.empty());
    EXPECT_TRUE(terrain->blocksByKind.empty());
    Block* wallBlock = terrain->createBlockAt(wall, 0, 1, 0, 2, -1);
    Block* depositBlock = terrain->createBlockAt(deposit, 1, 1, 0, 0, -1);
    Block* item = terrain->createBlockAt(28, 2, 1, 0, 2, -1);
    ASSERT_NE(depositBlock, nullptr);
    // Blocks are listed in the order they were placed, so the wall comes before the item.
    EXPECT_EQ(ids(terrain->blocksByTeam[2]), (std::vector<std::int32_t> { wallBlock->id, item->id }));
    EXPECT_EQ(ids(terrain->blocksByTeam[0]), (std::vector<std::int32_t> { depositBlock->id }));
    EXPECT_EQ(ids(terrain->blocksByKind[BlockKind::terrain]), (std::vector<std::int32_t> { depositBlock->id }));
    EXPECT_EQ(ids(terrain->blocksByKind[BlockKind::building]), (std::vector<std::int32_t> { wallBlock->id }));
    EXPECT_EQ(ids(terrain->blocksByKind[BlockKind::item]), (std::vector<std::int32_t> { item->id }));
    // Every block is in its chunk's list in the order it joined.
    const std::vector<Block*>& inChunk = terrain->chunkBlocksOf(terrain->chunkAtCell(0, 0, 0));
    // A 4 x 3 x 4 grid fits in a single chunk, so its list holds all 4 x 4 = 16 floor blocks plus
    // the three placed above. Natural blocks are left out of the indexes but not out of the chunk
    // lists.
    EXPECT_EQ(inChunk.size(), 16u + 3u);
    EXPECT_EQ(inChunk.back(), item);
    // The removal must reach the team index, the kind index and the chunk list alike; the chunk
    // list drops from 19 to 18.
    terrain->removeBlockAt(0, 1, 0);
    EXPECT_TRUE(terrain->blocksByTeam[2].size() == 1 && terrain->blocksByTeam[2][0] == item);
    EXPECT_TRUE(terrain->blocksByKind[BlockKind::building].empty());
    EXPECT_EQ(terrain->chunkBlocksOf(terrain->chunkAtCell(0, 0, 0)).size(), 18u);
}

TEST_F(TerrainTest, EventsCarryTheBlockIdAndCellOnlyWhileLive)
{
    auto terrain = floorTerrain(4, 4, 4);
    HudRecorder hud(*terrain);
    Block* block = terrain->createBlockAt(wall, 1, 1, 2, 1, -1);
    // The id is copied before the removal, so the expected text does not depend on reading a
    // removed block.
    const std::int32_t id = block->id;
    terrain->removeBlockAt(1, 1, 2);
    // The placement line comes first and the removal line second, each with the block's id
    // followed by its x, y and z.
    EXPECT_EQ(hud.take(),
        (std::vector<std::string> { formatString("7283 %d 1 1 2", id), formatString("7284 %d 1 1 2", id) }));
    // An empty cell raises nothing.
    terrain->removeBlockAt(1, 1, 2);
    EXPECT_TRUE(hud.lines.empty());
}

TEST_F(TerrainTest, LiveRemovalRunsTheDynamicsStepsInOrder)
{
    struct Case {
        std::int32_t type;
        std::vector<std::string> steps;
        bool queued;
    };
    // The faces and lights steps name x, y and z, while the shade step names the x and z column
    // and then what now stands there, "none" after a removal.
    const Case cases[] = {
        { wall, { "faces 1 1 1", "shade 1 1 none", "lights 1 1 1", "flow 1 1 1" }, true },
        // Liquid and see-through: no support check, no light, no flow.
        { water, { "faces 1 1 1", "shade 1 1 none" }, false },
    };
    for (const Case& c : cases) {
        auto terrain = floorTerrain(3, 3, 3);
        ASSERT_NE(terrain->createBlockAt(c.type, 1, 1, 1, 1, -1), nullptr);
        // The placement recorded steps of its own and may have queued a support check. Both are
        // cleared so that what follows comes from the removal alone.
        terrain->take();
        terrain->supportCheckQueue.clear();
        terrain->removeBlockAt(1, 1, 1);
        EXPECT_EQ(terrain->take(), c.steps);
        EXPECT_EQ(terrain->supportCheckQueue.size(), c.queued ? 1u : 0u);
    }
}

TEST_F(TerrainTest, LivePlacementRunsTheDynamicsStepsOfTheNewCell)
{
    auto terrain = floorTerrain(3, 3, 3);
    // Cleared first, so that the true value checked below can only come from the placement.
    terrain->changed = false;
    ASSERT_NE(terrain->createBlockAt(wall, 2, 1, 0, 1, -1), nullptr);
    // Placing differs from removing in two ways: the shade step now names a block, and there is no
    // flow step.
    EXPECT_EQ(terrain->take(), (std::vector<std::string> { "faces 2 1 0", "shade 2 0 block", "lights 2 1 0" }));
    EXPECT_TRUE(terrain->changed);
    ASSERT_NE(terrain->createBlockAt(water, 1, 1, 0, 0, -1), nullptr);
    // Water waits in a queue to flow later. The wall placed before it adds nothing, so there is a
    // single entry.
    EXPECT_EQ(terrain->liquidFlowQueue.size(), 1u);
    // A liquid block in the open is 70 percent full.
    EXPECT_EQ(terrain->blockAt(1, 1, 0)->height, 35.0f);
}

TEST_F(TerrainTest, RemovingIceOnALiveTerrainLeavesWater)
{
    auto terrain = floorTerrain(3, 3, 3);
    HudRecorder hud(*terrain);
    Block* frozen = terrain->createBlockAt(ice, 1, 1, 1, 0, -1);
    ASSERT_NE(frozen, nullptr);
    const std::int32_t iceId = frozen->id;
    terrain->removeBlockAt(1, 1, 1);
    Block* left = terrain->blockAt(1, 1, 1);
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->typeCode, water);
    // The water is placed while the ice is still being removed, so its placement line comes
    // between the ice's placement and the ice's removal. Listeners must not expect the removal
    // first.
    EXPECT_EQ(hud.take(),
        (std::vector<std::string> { formatString("7283 %d 1 1 1", iceId), formatString("7283 %d 1 1 1", left->id),
            formatString("7284 %d 1 1 1", iceId) }));
    // While building, ice leaves nothing.
    RecordingTerrain building(3, 3, 3);
    building.createBlockAt(ice, 0, 0, 0, 0, -1);
    building.removeBlockAt(0, 0, 0);
    EXPECT_EQ(building.blockAt(0, 0, 0), nullptr);
}

TEST_F(TerrainTest, SharedInteriorBlocksOnlyFillCells)
{
    auto terrain = floorTerrain(3, 3, 3);
    HudRecorder hud(*terrain);
    Block* shared = terrain->sharedInteriorBlock(rock);
    ASSERT_NE(shared, nullptr);
    // The terrain keeps one shared block per type and hands out the same pointer again; a type
    // without one, as in the next line, gives null.
    EXPECT_EQ(terrain->sharedInteriorBlock(rock), shared);
    EXPECT_EQ(terrain->sharedInteriorBlock(30), nullptr);
    // The same block now stands in two cells, so it has no single position of its own.
    terrain->setCell(shared, 0, 1, 0);
    terrain->setCell(shared, 1, 1, 0);
    terrain->take();
    // Removal by cell empties just this cell. The block must survive because other cells still
    // point to it, and nothing is announced because it is not a placed block.
    terrain->removeBlockAt(0, 1, 0);
    EXPECT_EQ(terrain->blockAt(0, 1, 0), nullptr);
    EXPECT_EQ(terrain->blockAt(1, 1, 0), shared);
    EXPECT_EQ(shared->removed, 0);
    EXPECT_TRUE(hud.lines.empty());
    EXPECT_TRUE(terrain->take().empty());
    // removeBlock ignores it too, and it takes no damage.
    terrain->removeBlock(shared);
    // Given only the block, the terrain cannot tell which of its cells is meant, so the call
    // changes nothing.
    EXPECT_EQ(terrain->blockAt(1, 1, 0), shared);
    EXPECT_FALSE(shared->takeDamage(1000.0f, 0, 1.0f));
    EXPECT_FALSE(isListed(*terrain, shared));
}

TEST_F(TerrainTest, RemovingAFallingBlockRaisesTheRemovalWithNoCell)
{
    auto terrain = floorTerrain(3, 3, 3);
    HudRecorder hud(*terrain);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    hud.take();
    // The block came loose: out of its cell and its indexes, in the falling list.
    terrain->setCell(nullptr, 1, 1, 1);
    terrain->blocksByTeam[1].clear();
    terrain->blocksByKind[BlockKind::building].clear();
    block->falling = 1;
    terrain->fallingBlocks.push_back(block);
    const std::int32_t id = block->id;
    terrain->removeBlock(block);
    // A falling block still gets its removal event, with -1 for each coordinate since it stands in
    // no cell.
    EXPECT_EQ(hud.take(), (std::vector<std::string> { formatString("7284 %d -1 -1 -1", id) }));
    EXPECT_TRUE(terrain->fallingBlocks.empty());
    EXPECT_EQ(block->removed, 1);
    EXPECT_FALSE(isListed(*terrain, block));
}

TEST_F(TerrainTest, RemovingABlockOutsideTheGridUnlistsItWithoutAnEvent)
{
    auto terrain = floorTerrain(3, 3, 3);
    HudRecorder hud(*terrain);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    hud.take();
    // Only the cell is emptied: the block is not falling and is still listed by team and kind.
    // removeBlock therefore has to unlist it, yet with neither a cell nor a fall there is no
    // event.
    terrain->setCell(nullptr, 1, 1, 1);
    terrain->removeBlock(block);
    EXPECT_TRUE(hud.lines.empty());
    EXPECT_EQ(block->removed, 1);
    EXPECT_FALSE(isListed(*terrain, block));
    // A second removal does nothing.
    terrain->removeBlock(block);
    // One entry shows that the second call did not queue the block again, which would lead to
    // deleting it twice.
    EXPECT_EQ(deferredBlocks().size(), 1u);
}

TEST_F(TerrainTest, ARefusedMoveWhileBuildingUnlistsTheBlockAndGivesNone)
{
    // While building there is no occupancy check before the move: the move itself refuses.
    RecordingTerrain terrain(3, 3, 3);
    Block* first = terrain.createBlockAt(wall, 1, 1, 1, 4, -1);
    ASSERT_NE(first, nullptr);
    auto second = createBlock(&terrain, wall, 4, -1);
    Block* offered = second.release();
    // The block is taken into the indexes before the move is tried, so a failed move has to take
    // it out again. The caller still owns it afterwards.
    EXPECT_EQ(terrain.placeBlock(offered, 1, 1, 1), nullptr);
    EXPECT_EQ(ids(terrain.blocksByTeam[4]), (std::vector<std::int32_t> { first->id }));
    EXPECT_FALSE(isListed(terrain, offered));
    offered->remove(false);
    // Through createBlockAt the refused block is queued for deletion.
    EXPECT_EQ(terrain.createBlockAt(wall, 1, 1, 1, 4, -1), nullptr);
    // The block offered above was removed directly, so the single entry is the one createBlockAt
    // made and gave up.
    ASSERT_EQ(deferredBlocks().size(), 1u);
    EXPECT_FALSE(isListed(terrain, deferredBlocks()[0]));
    EXPECT_EQ(terrain.blocksByTeam[4].size(), 1u);
}

TEST_F(TerrainTest, PlaceBlockRefusesCellsOutsideAndBlocksItDoesNotOwn)
{
    auto terrain = floorTerrain(3, 3, 3);
    auto other = std::make_unique<Terrain>(3, 3, 3);
    // One cell just past each of the six sides of the 3 x 3 x 3 grid.
    const std::array<std::array<std::int32_t, 3>, 6> outside { { { -1, 1, 1 }, { 3, 1, 1 }, { 1, -1, 1 }, { 1, 3, 1 },
        { 1, 1, -1 }, { 1, 1, 3 } } };
    for (const auto& cell : outside) {
        EXPECT_EQ(terrain->createBlockAt(wall, cell[0], cell[1], cell[2], 1, -1), nullptr);
    }
    EXPECT_EQ(terrain->placeBlock(nullptr, 1, 1, 1), nullptr);
    // The refused block stays with its unique_ptr, which is declared after the other terrain and
    // so is destroyed before it.
    auto foreign = createBlock(other.get(), wall, 1, -1);
    EXPECT_EQ(terrain->placeBlock(foreign.get(), 1, 1, 1), nullptr);
    // A block already in a cell is not placed twice.
    Block* placed = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    // The target cell is free and stands on the floor, so the refusal comes from the block already
    // having a cell. A second placing would also list it twice.
    EXPECT_EQ(terrain->placeBlock(placed, 2, 1, 1), nullptr);
    EXPECT_EQ(terrain->blocksByTeam[1].size(), 1u);
}

TEST_F(TerrainTest, SetCellIgnoresCellsOutsideTheGrid)
{
    auto terrain = liveTerrain(2, 2, 2);
    // The terrain's own address serves as a pointer that is not null and is never read as a block.
    // If a write were not refused, it could land in another cell, so the loop below looks at all
    // of them.
    terrain->setCell(reinterpret_cast<Block*>(terrain.get()), 2, 0, 0);
    terrain->setCell(reinterpret_cast<Block*>(terrain.get()), 0, -1, 0);
    for (Block* cell : terrain->cells) {
        EXPECT_EQ(cell, nullptr);
    }
}

TEST_F(TerrainTest, ReplaceOperationsRemoveFirstThenPlace)
{
    auto terrain = floorTerrain(3, 3, 3);
    Block* old = terrain->blockAt(1, 0, 1);
    // The cell still holds the floor block, so the old block has to leave before the new one can
    // go in.
    Block* sand = terrain->replaceBlock(old, 40);
    ASSERT_NE(sand, nullptr);
    EXPECT_EQ(sand->typeCode, 40);
    EXPECT_EQ(sand->team, 0);
    EXPECT_EQ(sand->player, -1);
    EXPECT_EQ(old->removed, 1);
    Block* dirt = terrain->replaceCellWithType(39, 2, 0, 2);
    ASSERT_NE(dirt, nullptr);
    EXPECT_EQ(terrain->blockAt(2, 0, 2), dirt);
    auto made = createBlock(terrain.get(), wall, 3, -1);
    Block* offered = made.release();
    // This variant takes a finished block and returns the same pointer, so the caller's block is
    // what ends up in the cell.
    EXPECT_EQ(terrain->replaceCellWithBlock(offered, 0, 0, 0), offered);
    EXPECT_EQ(terrain->blockAt(0, 0, 0), offered);
    EXPECT_EQ(terrain->replaceBlock(nullptr, 40), nullptr);
}

TEST_F(TerrainTest, PlayableAreaIsClampedAndTweenedOverTurns)
{
    auto terrain = floorTerrain(60, 3, 60);
    // The arguments are min x, max x, min z and max z. After clamping, 10, 5, 0, 999 becomes 10,
    // 10, 0, 60.
    terrain->setPlayableArea(10, 5, 0, 999, Terrain::automaticSeconds);
    // maxX is raised to minX, maxZ lowered to the depth; the largest change is 50 cells.
    ASSERT_TRUE(terrain->isPlayableAreaTweening());
    // The automatic duration is 0.034 seconds for each cell of the largest change: 50 cells take
    // 1.7 seconds, which at 30 turns a second is 51. Rounding absorbs the small error of 0.034f.
    const int turns = static_cast<int>(std::lround(0.034f * 50.0f * frameRate()));
    EXPECT_EQ(turns, 51);
    terrain->advancePlayableArea();
    const std::array<float, 4> first = terrain->getPlayableArea();
    // Each edge moves by 1/51 of its own distance per turn, so all edges arrive together: min x
    // covers 10 cells and max x 50 in the same 51 turns.
    EXPECT_FLOAT_EQ(first[0], 10.0f / 51.0f);
    EXPECT_FLOAT_EQ(first[1], 60.0f - 50.0f / 51.0f);
    // Counting starts at 1 because one turn has already been advanced above.
    for (int turn = 1; turn < turns; ++turn) {
        terrain->advancePlayableArea();
    }
    EXPECT_FALSE(terrain->isPlayableAreaTweening());
    EXPECT_EQ(terrain->getPlayableArea(), (std::array<float, 4> { 10.0f, 10.0f, 0.0f, 60.0f }));
    // Everything lies outside an empty x range now.
    EXPECT_EQ(terrain->blockAt(10, 0, 5)->disabled, 1);
    EXPECT_FALSE(terrain->isInPlayableArea(10, 5));
}

TEST_F(TerrainTest, PlayableAreaAtOnceDisablesTheBlocksOutside)
{
    auto terrain = floorTerrain(6, 3, 6);
    // A duration of 0 applies the area within the call, with no turns to advance.
    terrain->setPlayableArea(1, 4, 2, 5, 0.0f);
    EXPECT_FALSE(terrain->isPlayableAreaTweening());
    // Pairs of x and z. The lower edges count as inside and the upper ones do not, so x may be 1
    // to 3 and z 2 to 4: (1, 2) and (3, 4) are in, (4, 3) and (2, 5) are out.
    const std::array<std::array<std::int32_t, 2>, 6> cells { { { 0, 3 }, { 1, 2 }, { 3, 4 }, { 4, 3 }, { 2, 1 },
        { 2, 5 } } };
    const std::array<bool, 6> inside { false, true, true, false, false, false };
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(terrain->blockAt(cells[i][0], 0, cells[i][1])->disabled, inside[i] ? 0 : 1) << i;
        EXPECT_EQ(terrain->isInPlayableArea(cells[i][0], cells[i][1]), inside[i]) << i;
    }
    // While building, the area judges the blocks moved in, but it is not applied to the
    // blocks already there.
    RecordingTerrain building(4, 2, 4);
    building.setPlayableArea(1, 4, 1, 4, 0.0f);
    EXPECT_EQ(building.createBlockAt(rock, 0, 0, 0, 0, -1)->disabled, 1);
    EXPECT_EQ(building.createBlockAt(rock, 2, 0, 2, 0, -1)->disabled, 0);
    building.setPlayableArea(0, 4, 0, 4, 0.0f);
    // The wider area now covers this cell, but while building the block keeps the state it was
    // given when it was moved in.
    EXPECT_EQ(building.blockAt(0, 0, 0)->disabled, 1);
}

TEST_F(TerrainTest, ABlockPlacedDuringTheTweenIsJudgedByTheAreaOfThatMoment)
{
    auto terrain = floorTerrain(20, 3, 20);
    // Ten turns' worth of seconds moves min x from 0 to 10, one cell per turn, so after five turns
    // it stands at 5.
    terrain->setPlayableArea(10, 20, 0, 20, 10.0f / frameRate());
    for (int turn = 0; turn < 5; ++turn) {
        terrain->advancePlayableArea();
    }
    EXPECT_EQ(terrain->getPlayableArea()[0], 5.0f);
    // With min x at 5, cell 4 is outside and cell 5 is the first one inside.
    EXPECT_EQ(terrain->createBlockAt(wall, 4, 1, 0, 1, -1)->disabled, 1);
    EXPECT_EQ(terrain->createBlockAt(wall, 5, 1, 0, 1, -1)->disabled, 0);
    // Only the last turn applies the area to the blocks already placed.
    EXPECT_EQ(terrain->blockAt(7, 0, 0)->disabled, 0);
    for (int turn = 0; turn < 5; ++turn) {
        terrain->advancePlayableArea();
    }
    // Cell 7 was inside while min x was 5 but is outside the final range from 10 to 20.
    EXPECT_EQ(terrain->blockAt(7, 0, 0)->disabled, 1);
}

TEST_F(TerrainTest, AStructureWithoutBlocksCannotBePlaced)
{
    auto terrain = floorTerrain(4, 4, 4);
    BlockStructure empty(terrain.get(), 1, 1, 1);
    // The target cell is free and directly above the floor, so the refusal is due to the structure
    // having no block that could be attached.
    EXPECT_FALSE(terrain->canPlaceStructure(&empty, 1, 1, 1));
    EXPECT_EQ(terrain->placeStructure(&empty, 1, 1, 1), nullptr);
    EXPECT_FALSE(terrain->canPlaceStructure(nullptr, 1, 1, 1));
}

TEST_F(TerrainTest, AStructureIsPlacedWholeWhenOneBlockIsAttached)
{
    auto terrain = floorTerrain(5, 5, 5);
    HudRecorder hud(*terrain);
    auto* structure = new BlockStructure(terrain.get(), 1, 2, 1);
    Block* lower = createBlock(terrain.get(), wall, 1, -1).release();
    Block* upper = createBlock(terrain.get(), wall, 1, -1).release();
    // These cells are relative to the structure. Placing it at an anchor adds the anchor, so the
    // upper block lands one cell above the lower.
    structure->addBlockAt(lower, 0, 0, 0);
    structure->addBlockAt(upper, 0, 1, 0);
    // Outside the grid at the top, or blocked by a block in a target cell.
    EXPECT_FALSE(terrain->canPlaceStructure(structure, 2, 4, 2));
    terrain->createBlockAt(wall, 2, 2, 2, 1, -1);
    terrain->createBlockAt(wall, 2, 1, 2, 1, -1);
    hud.take();
    EXPECT_FALSE(terrain->canPlaceStructure(structure, 2, 1, 2));
    // Held by the floor through its lower block.
    ASSERT_EQ(terrain->placeStructure(structure, 3, 1, 3), structure);
    EXPECT_EQ(terrain->blockAt(3, 1, 3), lower);
    EXPECT_EQ(terrain->blockAt(3, 2, 3), upper);
    EXPECT_EQ(structure->gridAnchor, (std::array<float, 3> { 3.0f, 1.0f, 3.0f }));
    // One placement event for each block, none for the structure as a whole.
    EXPECT_EQ(hud.take().size(), 2u);
    // A block of a structure sharing its hit points leaves: the whole group goes free.
    terrain->removeBlockAt(3, 2, 3);
    // The lower block stays in its cell as an ordinary block. Its structure pointer must be
    // cleared, because the structure itself is destroyed.
    EXPECT_EQ(structure->getBlockCount(), 0);
    EXPECT_EQ(lower->structure, nullptr);
    EXPECT_EQ(terrain->blockAt(3, 1, 3), lower);
    EXPECT_TRUE(structure->isDestroyed());
}

TEST_F(TerrainTest, LookupsRefuseCellsAndPositionsOutsideTheGrid)
{
    auto terrain = floorTerrain(4, 3, 5);
    struct Case {
        std::array<float, 3> position;
        bool found;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The grid is 200 x 150 x 250 units and only the floor, y below 50, holds blocks. -0.5 would
    // truncate to cell 0, so it must be refused as a position. NaN, infinities and 3.0e38 do not
    // fit an integer and must not reach a plain cast.
    const Case cases[] = {
        { { 25.0f, 25.0f, 25.0f }, true },
        { { 199.9f, 49.9f, 249.9f }, true },
        { { -0.5f, 25.0f, 25.0f }, false },
        { { 200.0f, 25.0f, 25.0f }, false },
        { { 25.0f, 25.0f, 250.0f }, false },
        { { nan, 25.0f, 25.0f }, false },
        { { inf, 25.0f, 25.0f }, false },
        { { 25.0f, 25.0f, -inf }, false },
        { { 3.0e38f, 25.0f, 25.0f }, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terrain->blockAtPosition(c.position[0], c.position[1], c.position[2]) != nullptr, c.found)
            << c.position[0] << " " << c.position[1] << " " << c.position[2];
        EXPECT_EQ(terrain->blockAtPositionDefault(c.position[0], c.position[1], c.position[2]) != nullptr, c.found);
    }
    EXPECT_EQ(terrain->blockAt(4, 0, 0), nullptr);
    EXPECT_EQ(terrain->blockAt(0, 0, 5), nullptr);
    EXPECT_TRUE(terrain->isCellInside(3, 2, 4));
    EXPECT_FALSE(terrain->isCellInside(3, 3, 4));
    EXPECT_TRUE(terrain->isPositionInside(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(terrain->isPositionInside(200.0f, 0.0f, 0.0f));
    EXPECT_FALSE(terrain->isPositionInside(nan, 0.0f, 0.0f));
    // This conversion clamps to the grid instead of refusing: -100 gives 0, 75 / 50 = 1.5 gives 1,
    // and 1.0e9 gives the last z cell, 4. In the next line NaN gives 0 and the infinities give the
    // nearest edge.
    EXPECT_EQ(terrain->positionToCell(-100.0f, 75.0f, 1.0e9f), (std::array<float, 3> { 0.0f, 1.0f, 4.0f }));
    EXPECT_EQ(terrain->positionToCell(nan, inf, -inf), (std::array<float, 3> { 0.0f, 2.0f, 0.0f }));
    // A cell's position is its low corner, index times 50; the centre below adds half a cell, 25,
    // on each axis.
    EXPECT_EQ(terrain->cellToPosition(1, 2, 3), (std::array<float, 3> { 50.0f, 100.0f, 150.0f }));
    EXPECT_EQ(terrain->cellCentre(1, 2, 3), (std::array<float, 3> { 75.0f, 125.0f, 175.0f }));
}

TEST_F(TerrainTest, WorldPositionsConvertToCellsForEveryFloat)
{
    struct Case {
        float position;
        std::int32_t cell;
    };
    // The division by 50 truncates towards zero, so -0.5 still gives cell 0 and -50 is the first
    // value here to give -1. NaN gives -1, and quotients beyond the int32 range stop at its
    // limits: 1.0e12 / 50 is 2.0e10, above the maximum of 2147483647.
    const Case cases[] = {
        { 0.0f, 0 },
        { 49.99f, 0 },
        { 50.0f, 1 },
        { -0.5f, 0 },
        { -50.0f, -1 },
        { std::numeric_limits<float>::quiet_NaN(), -1 },
        { std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::max() },
        { -std::numeric_limits<float>::infinity(), std::numeric_limits<std::int32_t>::min() },
        { 1.0e12f, std::numeric_limits<std::int32_t>::max() },
        { -1.0e12f, std::numeric_limits<std::int32_t>::min() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Terrain::worldToCell(c.position), c.cell) << c.position;
    }
}

TEST_F(TerrainTest, CharactersPickupsAndDestructablesKeepTheirOrder)
{
    auto terrain = liveTerrain(3, 3, 3);
    FakeCharacter first(7);
    FakeCharacter second(9);
    // Shares id 7 with the first character on purpose: duplicates are judged by pointer, not by
    // id, so both are kept.
    FakeCharacter again(7);
    terrain->addCharacter(&first);
    terrain->addCharacter(&second);
    terrain->addCharacter(&again);
    terrain->addCharacter(&first);
    EXPECT_EQ(terrain->characters.size(), 3u);
    // With two characters of the same id, the one added earlier is found; once it is removed, the
    // later one answers.
    EXPECT_EQ(terrain->findCharacterById(7), &first);
    EXPECT_EQ(terrain->findCharacterById(9), &second);
    EXPECT_EQ(terrain->findCharacterById(8), nullptr);
    terrain->removeCharacter(&first);
    EXPECT_EQ(terrain->findCharacterById(7), &again);
    // These characters are declared after the terrain and so are destroyed before it. Taking them
    // out leaves the terrain no pointers to them.
    terrain->removeCharacter(&second);
    terrain->removeCharacter(&again);

    Destructable<EventDispatcher> first1;
    Destructable<EventDispatcher> second1;
    Destructable<EventDispatcher> other2;
    terrain->addDestructable(1, &second1);
    terrain->addDestructable(2, &other2);
    terrain->addDestructable(1, &first1);
    terrain->addDestructable(1, &second1);
    terrain->addDestructable(1, nullptr);
    // The order is that of adding, not of names. Adding second1 again and adding null change
    // nothing, and the entry for team 2 stays out of this list.
    EXPECT_EQ(terrain->destructablesOfTeam(1),
        (std::vector<IDestructable*> { static_cast<IDestructable*>(&second1), static_cast<IDestructable*>(&first1) }));
    EXPECT_EQ(terrain->destructablesOfTeam(2).size(), 1u);
    EXPECT_TRUE(terrain->destructablesOfTeam(5).empty());
    terrain->removeDestructable(1, &second1);
    EXPECT_EQ(terrain->destructablesOfTeam(1).size(), 1u);

    // All pickups of this type report the same values, so the checks below rest on the pointers
    // alone.
    struct Pickup : ITerrainPickup {
        std::array<float, 3> pickupPosition() const override { return { 1.0f, 2.0f, 3.0f }; }
        bool isTaken() const override { return false; }
        float pickupRadius() const override { return 60.0f; }
    };
    Pickup near;
    Pickup far;
    terrain->addPickup(&far);
    terrain->addPickup(&near);
    // Adding a pickup again neither lists it twice nor moves it to the end.
    terrain->addPickup(&far);
    EXPECT_EQ(terrain->pickups, (std::vector<ITerrainPickup*> { &far, &near }));
    terrain->removePickup(&far);
    EXPECT_EQ(terrain->pickups, (std::vector<ITerrainPickup*> { &near }));
}

TEST_F(TerrainTest, TheDestructorRemovesEveryBlockAndLetsTheCharactersGo)
{
    // Declared outside the inner block, so that the character and the list can still be read after
    // the terrain is gone.
    FakeCharacter unit(5);
    std::vector<Block*> placed;
    {
        auto terrain = floorTerrain(3, 3, 3);
        terrain->addCharacter(&unit);
        placed.push_back(terrain->createBlockAt(wall, 1, 1, 1, 1, -1));
        Block* shared = terrain->sharedInteriorBlock(rock);
        // The shared block stands in two cells, so a destructor that simply queued what each cell
        // holds would queue it twice.
        terrain->setCell(shared, 0, 2, 0);
        terrain->setCell(shared, 2, 2, 2);
        Block* falling = terrain->createBlockAt(wall, 2, 1, 2, 1, -1);
        // Out of its cell but still in the team and kind indexes as well as the falling list, this
        // block can be met by several routes and must still be queued once.
        terrain->setCell(nullptr, 2, 1, 2);
        falling->falling = 1;
        terrain->fallingBlocks.push_back(falling);
        placed.push_back(falling);
        placed.push_back(shared);
    }
    EXPECT_TRUE(unit.terrainCleared);
    EXPECT_TRUE(unit.destroyedWithTerrain);
    // Nine floor blocks, the wall, the falling block and the shared block wait for deletion,
    // each once.
    EXPECT_EQ(deferredBlocks().size(), 12u);
    for (const Block* block : placed) {
        EXPECT_EQ(std::count(deferredBlocks().begin(), deferredBlocks().end(), block), 1);
        // The blocks outlive the terrain until they are deleted, so their pointer back to it has
        // to be cleared.
        EXPECT_EQ(block->terrain, nullptr);
    }
    // After this the pointers in placed must not be read any more.
    deleteDeferredBlocks();
    EXPECT_TRUE(deferredBlocks().empty());
}

TEST_F(TerrainTest, MoveBlockToCellRefusesOutsideAndOccupiedCellsAndLeavesTheBlock)
{
    auto terrain = floorTerrain(12, 3, 3);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    terrain->take();
    // Past the x side, below the ground, past the z side, and a cell taken by a floor block.
    const std::array<std::array<std::int32_t, 3>, 4> refused { { { 12, 1, 1 }, { 1, -1, 1 }, { 1, 1, 3 },
        { 1, 0, 1 } } };
    for (const auto& cell : refused) {
        EXPECT_FALSE(terrain->moveBlockToCell(block, cell[0], cell[1], cell[2]));
        EXPECT_EQ(terrain->blockAt(1, 1, 1), block);
        // getPosition counts in cells here, not in world units. A refused move must leave it as it
        // was.
        EXPECT_EQ(block->getPosition(), (std::array<float, 3> { 1.0f, 1.0f, 1.0f }));
    }
    EXPECT_TRUE(terrain->take().empty());
    // Into the next chunk: the old cell empties, the chunk lists follow, both cells refresh.
    terrain->supportCheckQueue.clear();
    // Nothing holds a block at (11, 2, 1), yet the move succeeds: it checks bounds and occupancy
    // but not attachment. Cell 11 lies in the second chunk along x.
    ASSERT_TRUE(terrain->moveBlockToCell(block, 11, 2, 1));
    EXPECT_EQ(terrain->blockAt(1, 1, 1), nullptr);
    EXPECT_EQ(terrain->blockAt(11, 2, 1), block);
    EXPECT_EQ(block->getShape(), terrain->chunkAtCell(11, 2, 1));
    // The corner is in world units: 11 x 50 = 550.
    EXPECT_EQ(block->cornerX, 550.0f);
    const std::vector<Block*>& first = terrain->chunkBlocksOf(terrain->chunkAtCell(1, 1, 1));
    EXPECT_EQ(std::count(first.begin(), first.end(), block), 0);
    const std::vector<Block*>& second = terrain->chunkBlocksOf(terrain->chunkAtCell(11, 2, 1));
    EXPECT_EQ(std::count(second.begin(), second.end(), block), 1);
    // The old cell is refreshed completely before the new one, as a removal followed by a
    // placement would be, which is why only the first half has a flow step.
    EXPECT_EQ(terrain->take(),
        (std::vector<std::string> { "faces 1 1 1", "shade 1 1 none", "lights 1 1 1", "flow 1 1 1", "faces 11 2 1",
            "shade 11 1 block", "lights 11 2 1" }));
    // Only the cell left behind is queued, since blocks around it may have lost their hold.
    EXPECT_EQ(terrain->supportCheckQueue, (std::vector<std::array<float, 3>> { { 1.0f, 1.0f, 1.0f } }));
}

TEST_F(TerrainTest, AMovedBlockIsDisabledOutsideThePlayableArea)
{
    auto terrain = floorTerrain(6, 3, 6);
    terrain->setPlayableArea(0, 3, 0, 6, 0.0f);
    Block* block = terrain->createBlockAt(wall, 1, 1, 1, 1, -1);
    EXPECT_EQ(block->disabled, 0);
    // The area covers x from 0 to 2, so cell 4 is outside. The move back to cell 2 must clear the
    // flag again.
    ASSERT_TRUE(terrain->moveBlockToCell(block, 4, 2, 1));
    EXPECT_EQ(block->disabled, 1);
    ASSERT_TRUE(terrain->moveBlockToCell(block, 2, 2, 1));
    EXPECT_EQ(block->disabled, 0);
}

TEST_F(TerrainTest, ALiquidBlockIsFullUnderLiquidAndSeventyPercentInTheOpen)
{
    auto terrain = floorTerrain(3, 4, 3);
    Block* upper = terrain->createBlockAt(water, 1, 1, 1, 0, -1);
    Block* lower = createBlock(terrain.get(), water, 0, -1).release();
    // Moving the water up needs no attachment and frees (1, 1, 1) for the lower block.
    ASSERT_TRUE(terrain->moveBlockToCell(upper, 1, 2, 1));
    EXPECT_EQ(upper->height, 35.0f);
    ASSERT_TRUE(terrain->moveBlockToCell(lower, 1, 1, 1));
    // With liquid directly above it, the block fills the whole cell height of 50 instead of 35.
    EXPECT_EQ(lower->height, 50.0f);
}
