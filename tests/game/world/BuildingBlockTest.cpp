/*
 * Checks the fixed properties of building blocks by their numeric code, then the behaviour that
 * depends on surroundings: ground tiles, the paint action and the bark model. Blocks made by
 * createBlock with a null terrain suffice for the fixed values. Those that react to neighbours or
 * show a model are placed through a terrain, and their faces or model are read afterwards.
 */
#include "game/world/BuildingBlock.h"

#include "game/world/BlockFactory.h"
#include "game/world/ItemBlock.h"
#include "game/world/TerrainModel.h"
#include "tests/game/data/TestModelFiles.h"
#include "tests/game/world/WorldTestHarness.h"

class BuildingBlockTest : public WorldTest { };

TEST_F(BuildingBlockTest, EveryRowSetsHitPointsTilesKindAndColour)
{
    // One row per block code. The tiles are in the order top, bottom, sides; hp is both the
    // starting and the maximum value.
    struct Case {
        std::int32_t code;
        float hp;
        std::array<std::uint8_t, 3> tiles;
        std::uint8_t kind;
        bool indestructible;
    };
    // Code 113 is the one row whose sides differ from its top and bottom (41 against 40), so it
    // alone would reveal a mix-up between the side tile and the others. Codes 53 and 62 are the
    // indestructible ones, but they still carry hit points.
    const Case cases[] = {
        { 20, 100, { 0, 0, 0 }, BlockKind::barracksPart, false },
        { 24, 10, { 63, 63, 63 }, BlockKind::colouredBuilding, false },
        { 25, 10, { 63, 63, 63 }, BlockKind::colouredBuilding, false },
        { 26, 10, { 63, 63, 63 }, BlockKind::colouredBuilding, false },
        { 53, 200, { 63, 63, 63 }, BlockKind::building, true },
        { 54, 200, { 24, 24, 24 }, BlockKind::building, false },
        { 55, 200, { 25, 25, 25 }, BlockKind::building, false },
        { 56, 500, { 26, 26, 26 }, BlockKind::building, false },
        { 57, 500, { 27, 27, 27 }, BlockKind::building, false },
        { 58, 500, { 28, 28, 28 }, BlockKind::building, false },
        { 59, 30, { 56, 56, 56 }, BlockKind::building, false },
        { 60, 500, { 30, 30, 30 }, BlockKind::building, false },
        { 61, 500, { 31, 31, 31 }, BlockKind::building, false },
        { 62, 500, { 29, 29, 29 }, BlockKind::building, true },
        { 63, 300, { 14, 14, 14 }, BlockKind::building, false },
        { 64, 500, { 22, 22, 22 }, BlockKind::building, false },
        { 65, 500, { 23, 23, 23 }, BlockKind::building, false },
        { 72, 200, { 32, 32, 32 }, BlockKind::building, false },
        { 73, 400, { 34, 34, 34 }, BlockKind::building, false },
        { 74, 600, { 35, 35, 35 }, BlockKind::building, false },
        { 87, 160, { 37, 37, 37 }, BlockKind::building, false },
        { 88, 320, { 39, 39, 39 }, BlockKind::building, false },
        { 89, 480, { 38, 38, 38 }, BlockKind::building, false },
        { 111, 180, { 40, 40, 40 }, BlockKind::building, false },
        { 112, 360, { 42, 42, 42 }, BlockKind::building, false },
        { 113, 540, { 40, 40, 41 }, BlockKind::building, false },
        { 123, 180, { 44, 44, 44 }, BlockKind::building, false },
        { 124, 360, { 47, 47, 47 }, BlockKind::building, false },
        { 125, 540, { 45, 45, 45 }, BlockKind::building, false },
    };
    for (const Case& c : cases) {
        auto block = createBlock(nullptr, c.code, 0, -1);
        // Every code in the table must come out of the factory as a BuildingBlock; a code mapped
        // to another class stops the test here, before its fields are read.
        ASSERT_NE(dynamic_cast<BuildingBlock*>(block.get()), nullptr) << c.code;
        EXPECT_EQ(block->hp, c.hp) << c.code;
        EXPECT_EQ(block->maxHp, c.hp) << c.code;
        EXPECT_EQ(block->kind, c.kind) << c.code;
        EXPECT_EQ(block->indestructible, c.indestructible) << c.code;
        EXPECT_EQ(block->liquidContact, Block::displacesLiquid);
        EXPECT_EQ(block->getFace(FaceIndex::top)->tile, c.tiles[0]) << c.code;
        EXPECT_EQ(block->getFace(FaceIndex::bottom)->tile, c.tiles[1]) << c.code;
        // One side on each horizontal axis stands for the four, which share a tile.
        EXPECT_EQ(block->getFace(FaceIndex::plusX)->tile, c.tiles[2]) << c.code;
        EXPECT_EQ(block->getFace(FaceIndex::minusZ)->tile, c.tiles[2]) << c.code;
    }
    struct Colour {
        std::int32_t code;
        std::array<std::uint8_t, 3> rgb;
    };
    const Colour colours[] = { { 24, { 102, 255, 0 } }, { 25, { 255, 255, 0 } }, { 26, { 0, 255, 255 } },
        { 53, { 68, 68, 68 } }, { 54, { 238, 238, 238 } } };
    for (const Colour& c : colours) {
        auto block = createBlock(nullptr, c.code, 0, -1);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((std::array<std::uint8_t, 3> { block->red, block->green, block->blue }), c.rgb) << c.code;
        // The block's colour must reach its faces too. Green is compared because it differs
        // between most of these rows: 255, 255, 255, 68 and 238 against the 0 or 255 a wrong
        // channel would give.
        EXPECT_EQ(block->getFace(FaceIndex::top)->green, c.rgb[1]) << c.code;
    }
    auto core = createBlock(nullptr, 20, 0, -1);
    // Code 20 shows none of its faces, but they still have strength: 255 on top and bottom, 3 on
    // the sides.
    EXPECT_EQ(core->facesVisible, 0);
    EXPECT_EQ(core->getFace(FaceIndex::top)->strength, 255);
    EXPECT_EQ(core->getFace(FaceIndex::bottom)->strength, 255);
    EXPECT_EQ(core->getFace(FaceIndex::minusX)->strength, 3);
    EXPECT_EQ(core->getFace(FaceIndex::plusZ)->strength, 3);
}

TEST_F(BuildingBlockTest, TheCappedBlockShowsItsGroundSidesOnlyOnNaturalGround)
{
    // Four layers high: the floor at 0, then room for two stacked blocks at 1 and 2.
    auto terrain = floorTerrain(3, 4, 3);
    Block* onGround = terrain->createBlockAt(72, 1, 1, 1, 1, -1);
    ASSERT_NE(onGround, nullptr);
    // Same code, but standing on the first block instead of the floor, so it keeps the plain side
    // tile 32 where the lower one shows 33.
    Block* onBuilding = terrain->createBlockAt(72, 1, 2, 1, 1, -1);
    ASSERT_NE(onBuilding, nullptr);
    // Relies on the side indices running without a gap from minusX to plusZ, with top and bottom
    // outside that range; those two are checked separately.
    for (std::int32_t side = FaceIndex::minusX; side <= FaceIndex::plusZ; ++side) {
        EXPECT_EQ(onGround->getFace(side)->tile, 33);
        EXPECT_EQ(onBuilding->getFace(side)->tile, 32);
    }
    EXPECT_EQ(onGround->getFace(FaceIndex::top)->tile, 32);
    EXPECT_EQ(onGround->getFace(FaceIndex::bottom)->tile, 32);
    // Other building blocks keep their tiles on any ground.
    Block* wall = terrain->createBlockAt(54, 0, 1, 0, 1, -1);
    EXPECT_EQ(wall->getFace(FaceIndex::plusX)->tile, 24);
}

TEST_F(BuildingBlockTest, PaintIsOfferedOnlyInTheBaseEditor)
{
    SeamRecorder seams;
    for (std::int32_t type : { GAME_TYPE_CAMPAIGN, GAME_TYPE_COOP, GAME_TYPE_SANDBOX, GAME_TYPE_EDITOR }) {
        // Set before the block is created, so the result holds whether the game type is read on
        // creation or in findAction.
        seams.gameType = type;
        auto owned = createBlock(nullptr, 54, 1, 0);
        const BlockAction* paint = owned->findAction(BlockActionType::paint);
        EXPECT_EQ(paint != nullptr, type == GAME_TYPE_EDITOR) << type;
        if (paint != nullptr) {
            EXPECT_EQ(paint->name, "Paint");
        }
        // Repair is offered in each of the four game types, which shows that a missing paint
        // action does not come from the block lacking actions altogether.
        EXPECT_NE(owned->findAction(BlockActionType::repair), nullptr);
        // A terrain block gets no paint action, even in the editor.
        EXPECT_EQ(createBlock(nullptr, 42, 1, 0)->findAction(BlockActionType::paint), nullptr);
    }
}

TEST_F(BuildingBlockTest, TheBarkBlockShowsItsWidenedModelOnlyWithATerrain)
{
    // The model file must exist before the block is placed, and the folder object stays in scope
    // until the test ends.
    const TestModelFolder models({ "tree_bark.pmb2" });
    auto terrain = floorTerrain(3, 3, 3);
    Block* bark = terrain->createBlockAt(63, 1, 1, 1, 1, -1);
    ASSERT_NE(bark, nullptr);
    TerrainModel* model = bark->getModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getName(), "tree_bark.pmb2");
    // The model is a child of the terrain, not of the block, so the block has to take it out again
    // when it is removed.
    EXPECT_EQ(model->getParent(), terrain.get());
    // Widened by a third in x and z and left at its own height in y.
    EXPECT_FLOAT_EQ(model->scaleX, 4.0f / 3.0f);
    EXPECT_FLOAT_EQ(model->scaleY, 1.0f);
    EXPECT_FLOAT_EQ(model->scaleZ, 4.0f / 3.0f);
    // The cube's own faces are hidden, as the model is shown in their place.
    EXPECT_EQ(bark->facesVisible, 0);
    // Placed at the centre of its cell, moved with the block.
    EXPECT_EQ(model->x, 75.0f);
    // Cells measure 50, so the centre of cell 1 is 1.5 * 50 = 75.
    EXPECT_EQ(model->y, 75.0f);
    // Without a terrain there is no parent to hold a model, so the block has none.
    auto loose = createBlock(nullptr, 63, 1, -1);
    EXPECT_EQ(loose->getModel(), nullptr);
    // Removing the block lets its model go from the terrain.
    const int children = terrain->getNumChildren();
    // Counted just before the removal, so the drop of one is the model alone.
    terrain->removeBlockAt(1, 1, 1);
    EXPECT_EQ(terrain->getNumChildren(), children - 1);
    // The block object is still readable after its removal and must no longer point to the model.
    EXPECT_EQ(bark->getModel(), nullptr);
}

TEST_F(BuildingBlockTest, TheItemBlockIsKind19With300HitPoints)
{
    // Code 28 has a class of its own, outside the table of building blocks above.
    auto item = createBlock(nullptr, 28, 0, -1);
    ASSERT_NE(dynamic_cast<ItemBlock*>(item.get()), nullptr);
    EXPECT_EQ(item->kind, BlockKind::item);
    EXPECT_EQ(item->hp, 300.0f);
    EXPECT_EQ(item->maxHp, 300.0f);
}
