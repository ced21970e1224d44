// The painting window: the 27-colour palette in its loop order, one "Paint" record with the
// swatch's (red, green, blue, 0, 0) per tap although the button reports release and click,
// touches in the gaps and the margin that change nothing, and a window without a block or an
// action that closes without queuing.
#include "game/hud/BlockPaintingWindow.h"

#include "ReferenceWindowFixture.h"
#include "engine/core/Event.h"
#include "engine/display/Fill.h"
#include "engine/ui/Button.h"
#include "game/multiplayer/KMGameAction.h"
#include "game/world/Block.h"

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t rockType = 42;

// The window gets raw pointers to the block and the action, which the fixture keeps alive. Touches
// go straight to onSwatchTouched, so what is tested is how the window maps a position to a swatch.
class BlockPaintingWindowTest : public HudWindowTest {
protected:
    void SetUp() override
    {
        HudWindowTest::SetUp();
        terrain = std::make_unique<Terrain>(4, 2, 4);
        terrain->setBuildStage(Terrain::buildStageLive);
        block = terrain->createBlockAt(rockType, 1, 0, 1, 0, -1);
        ASSERT_NE(block, nullptr);
        paint = newKMGameAction(KMGameAction::TYPE_PAINT);
        paint->category = GameAction::CATEGORY_BLOCK;
        // The queued record must name the block through this id; the one-tap test compares the
        // two.
        paint->subjectId = block->id;
        window = host(std::make_unique<BlockPaintingWindow>());
    }
    void show(Window* shown)
    {
        HudWindowTest::show(shown);
        advance(0.5f);
    }
    void TearDown() override
    {
        // The layer goes first, while the terrain and the block the window was pointed at still
        // exist.
        layer.reset();
        terrain.reset();
        HudWindowTest::TearDown();
    }
    // A release and a click at a point of the window, given in the window's coordinates.
    void tap(float localX, float localY)
    {
        const std::array<float, 2> global = window->localToGlobal(false, localX, localY);
        // Whichever of the two events the window acts on, the other must add nothing, even when
        // the first has already closed the window.
        for (std::int32_t type : { ButtonEventType::release, ButtonEventType::click }) {
            ButtonEvent event(type);
            event.position = global;
            window->onSwatchTouched(&event);
        }
    }
    void tapSwatch(std::size_t index)
    {
        // Aims at the centre. Swatch 13 starts at (192, 83) and measures 36 by 50, so the tap
        // lands at (210, 108).
        const Fill& swatch = *window->getSwatches()[index];
        tap(swatch.x + window->swatchWidth / 2.0f, swatch.y + window->swatchHeight / 2.0f);
    }

    std::unique_ptr<Terrain> terrain;
    // Not owned here, and not to be used once the block has been removed and deleteDeferredBlocks
    // has run.
    Block* block = nullptr;
    KMGameActionPtr paint;
    BlockPaintingWindow* window = nullptr;
};

TEST_F(BlockPaintingWindowTest, ThePaletteRunsRedOutermostAndBlueInnermost)
{
    ASSERT_EQ(window->getSwatches().size(), 27u);
    // The index is red * 9 + green * 3 + blue, each a step from 0 to 2 standing for 51, 136 or
    // 221. Index 13 is 9 + 3 + 1, so all three channels are at the middle step; index 3 raises
    // green alone.
    const std::pair<std::int32_t, std::array<std::int32_t, 3>> cases[] = {
        { 0, { 51, 51, 51 } },
        { 1, { 51, 51, 136 } },
        { 3, { 51, 136, 51 } },
        { 9, { 136, 51, 51 } },
        { 13, { 136, 136, 136 } },
        { 26, { 221, 221, 221 } },
    };
    for (const auto& [index, rgb] : cases)
        EXPECT_EQ(BlockPaintingWindow::paletteColour(index), rgb) << index;
    // Nine to a row, 5 apart, from (28, 28).
    EXPECT_EQ(window->getSwatches()[13]->x, 28.0f + 41.0f * 4.0f);
    // Index 13 is row 1, column 4. The pitch of 41 by 55 is a swatch of 36 by 50 plus the gap of
    // 5.
    EXPECT_EQ(window->getSwatches()[13]->y, 28.0f + 55.0f);
    // Nine swatches and eight gaps span 364, three rows and two gaps span 160; the button is 20
    // larger in both directions.
    EXPECT_EQ(window->getSwatchButton()->width, 384.0f);
    EXPECT_EQ(window->getSwatchButton()->height, 180.0f);
}

TEST_F(BlockPaintingWindowTest, OneTapOnTheMiddleSwatchQueuesOnePaintRecordAndCloses)
{
    window->setBlockAction(block, paint.get());
    show(window);
    tapSwatch(13);
    const std::vector<ActionRecord> records = queuedRecords();
    ASSERT_EQ(records.size(), 1u) << "release and click of one tap make one record";
    EXPECT_EQ(records[0].actionType, KMGameAction::TYPE_PAINT);
    EXPECT_EQ(records[0].params, (ActionParams { 136.0f, 136.0f, 136.0f, 0.0f, 0.0f }));
    EXPECT_EQ(records[0].subjectId, block->id);
    EXPECT_FALSE(window->isOpen());
}

TEST_F(BlockPaintingWindowTest, TouchesInTheGapsAndTheMarginChangeNothing)
{
    window->setBlockAction(block, paint.get());
    show(window);
    const Fill& first = *window->getSwatches()[0];
    const Fill& below = *window->getSwatches()[9];
    // The first swatch covers x 28 to 64 and y 28 to 78. The points are (66.5, 38) and (38, 80.5)
    // in the gaps, then (23, 38) and (38, 23) in the margin.
    const std::array<std::array<float, 2>, 4> misses { {
        { first.x + window->swatchWidth + 2.5f, first.y + 10.0f },
        { first.x + 10.0f, first.y + window->swatchHeight + 2.5f },
        { first.x - 5.0f, first.y + 10.0f },
        { below.x + 10.0f, first.y - 5.0f },
    } };
    for (const auto& point : misses)
        tap(point[0], point[1]);
    EXPECT_TRUE(queuedRecords().empty());
    // The window has to stay open here, or the hit that follows would prove nothing about the
    // misses.
    EXPECT_TRUE(window->isOpen());
    // Just inside the swatch's lower-left corner.
    tap(first.x + 0.5f, first.y + 0.5f);
    EXPECT_EQ(queuedRecords().size(), 1u);
}

TEST_F(BlockPaintingWindowTest, WithoutABlockOrAnActionATouchClosesWithoutQueuing)
{
    window->setBlockAction(block, nullptr);
    show(window);
    tapSwatch(0);
    EXPECT_FALSE(window->isOpen());
    // The same window is opened again after closing itself, this time with the action but no
    // block.
    window->setBlockAction(nullptr, paint.get());
    show(window);
    tapSwatch(0);
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(queuedRecords().empty());
}

TEST_F(BlockPaintingWindowTest, TheWindowClosesWhenItsBlockLeavesTheTerrainAndNotForAnother)
{
    Block* another = terrain->createBlockAt(rockType, 2, 0, 2, 0, -1);
    ASSERT_NE(another, nullptr);
    window->setTerrain(terrain.get());
    window->setBlockAction(block, paint.get());
    show(window);
    // The window must compare the removed block with its own, not close on just any removal.
    terrain->removeBlockAt(2, 0, 2);
    EXPECT_TRUE(window->isOpen()) << "another block's removal";
    terrain->removeBlockAt(1, 0, 1);
    EXPECT_FALSE(window->isOpen());
    // Removal closes the window at once; the pointer is checked after the deferred deletion, when
    // keeping it would leave it dangling.
    deleteDeferredBlocks();
    EXPECT_EQ(window->getBlock(), nullptr);
    tapSwatch(0);
    EXPECT_TRUE(queuedRecords().empty());
}

} // namespace
