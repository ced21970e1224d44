/*
 * Checks block type 52, first made alone by createBlock with a null terrain, then put into a
 * terrain. The lone block shows its fixed properties and how its amount runs down. Placement is
 * where the model, its turn and the icon are settled, so those tests work through a recording
 * terrain and look at the steps it logged. The turn comes from the synced random generator, so the
 * tests also count how many numbers a placement draws.
 */
#include "game/world/TerrainResourceBlock.h"

#include "game/world/BlockFactory.h"
#include "game/world/TerrainModel.h"
#include "tests/game/data/TestModelFiles.h"
#include "tests/game/world/WorldTestHarness.h"

class TerrainResourceBlockTest : public WorldTest { };

namespace {

TerrainResourceBlock* asDeposit(Block* block)
{
    return dynamic_cast<TerrainResourceBlock*>(block);
}

} // namespace

TEST_F(TerrainResourceBlockTest, TheDepositIsASeeThroughModelBlockThatCannotBeDestroyed)
{
    auto block = createBlock(nullptr, 52, 0, -1);
    TerrainResourceBlock* deposit = asDeposit(block.get());
    ASSERT_NE(deposit, nullptr);
    EXPECT_EQ(deposit->kind, BlockKind::terrain);
    EXPECT_TRUE(deposit->indestructible);
    EXPECT_EQ(deposit->facesVisible, 0);
    EXPECT_EQ(deposit->seeThrough, 1);
    EXPECT_EQ(deposit->height, 40.0f);
    EXPECT_EQ(deposit->hp, 10000.0f);
    EXPECT_EQ(deposit->getAmount(), 50);
    for (std::int32_t index = 0; index < FaceIndex::count; ++index) {
        EXPECT_EQ(deposit->getFace(index)->tile, 16);
        // Top and bottom faces have strength 255, the four sides 1.
        const std::uint8_t strength = index == FaceIndex::top || index == FaceIndex::bottom ? 255 : 1;
        EXPECT_EQ(deposit->getFace(index)->strength, strength) << index;
    }
    // The damage is a hundred times the block's 10000 hp and is still refused.
    EXPECT_FALSE(deposit->takeDamage(1.0e6f, 0, 1.0f));
}

TEST_F(TerrainResourceBlockTest, TakeAmountTakesAtMostWhatIsLeft)
{
    auto block = createBlock(nullptr, 52, 0, -1);
    TerrainResourceBlock* deposit = asDeposit(block.get());
    // Asking for 80 of 50 yields 50 and leaves 0, so the next request yields 0 and the amount
    // never goes negative.
    EXPECT_EQ(deposit->takeAmount(80), 50);
    EXPECT_EQ(deposit->getAmount(), 0);
    EXPECT_EQ(deposit->takeAmount(5), 0);
    deposit->setAmount(30);
    EXPECT_EQ(deposit->takeAmount(12), 12);
    EXPECT_EQ(deposit->getAmount(), 18);
}

TEST_F(TerrainResourceBlockTest, AddedToTheTerrainItTakesItsModelTurnedByGeneratorBAndItsIcon)
{
    const TestModelFolder models({ "rare4.pmb2" });
    auto terrain = floorTerrain(3, 3, 3);
    terrain->giveIcons = true;
    setSyncedRandomSeed(4242);
    // This separate generator is taken after seeding and before the block is made, so its next
    // number is the one the placement will draw.
    RandomGenerator expected = syncedRandomGenerator();
    // A draw of 0 gives -10 degrees, 0.5 gives 0 and 0.75 gives 5.
    const float turn = -10.0f + 20.0f * static_cast<float>(expected.nextFloat());
    Block* block = terrain->createBlockAt(52, 1, 1, 1, 0, -1);
    TerrainResourceBlock* deposit = asDeposit(block);
    ASSERT_NE(deposit, nullptr);
    EXPECT_EQ(syncedRandomCount(), 1);
    EXPECT_FLOAT_EQ(deposit->getModelTurn(), turn);
    TerrainModel* model = deposit->getModel();
    ASSERT_NE(model, nullptr);
    // Without a map the kind is unknown: the model of any other map.
    EXPECT_EQ(model->getName(), "rare4.pmb2");
    EXPECT_FLOAT_EQ(model->rotationY, turn);
    EXPECT_FLOAT_EQ(model->scaleX, 0.8f);
    // On the floor of its cell.
    EXPECT_EQ(model->y, 50.0f);
    DisplayObject* icon = deposit->getIcon();
    ASSERT_NE(icon, nullptr);
    // The icon turns opposite to the model but shares its 0.8 scale, giving a width of 1.92.
    EXPECT_FLOAT_EQ(icon->rotationY, -turn);
    EXPECT_FLOAT_EQ(icon->width, 2.4f * 0.8f);
    EXPECT_EQ(terrain->take().back(), formatString("icon 4 for %d", block->id));
}

TEST_F(TerrainResourceBlockTest, AnEmptyDepositGetsNoModelAndNoIcon)
{
    auto terrain = floorTerrain(3, 3, 3);
    auto made = createBlock(terrain.get(), 52, 0, -1);
    // The amount must be zero before placeBlock, since placement decides on model and icon.
    asDeposit(made.get())->amount = 0;
    Block* block = terrain->placeBlock(made.release(), 1, 1, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getModel(), nullptr);
    EXPECT_EQ(asDeposit(block)->getIcon(), nullptr);
    // An empty deposit draws no random number, so the synced sequence stays where it was.
    EXPECT_EQ(syncedRandomCount(), 0);
    for (const std::string& step : terrain->take()) {
        // With start position 0, rfind can match only at the beginning, which makes this a prefix
        // test.
        EXPECT_EQ(step.rfind("icon", 0), std::string::npos) << step;
    }
}

TEST_F(TerrainResourceBlockTest, TheModelFollowsTheMapsRareMineralKind)
{
    EXPECT_EQ(rareMineralModelFor("rare_blue"), "rare1.pmb2");
    EXPECT_EQ(rareMineralModelFor("rare_white"), "rare3.pmb2");
    EXPECT_EQ(rareMineralModelFor("rare_green"), "rare4.pmb2");
    EXPECT_EQ(rareMineralModelFor(""), "rare4.pmb2");
}
