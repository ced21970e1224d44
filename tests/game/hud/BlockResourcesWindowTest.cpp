// The storage window: the slider ranges of "Put" and "Get", the reversed "Get", the status
// line, the "Put" checks in their order, the parameters in the order the storage block reads
// them, truncated amounts, the sliders reused across blocks, and the rows' layout at the sizes
// of the painted images.
#include "game/hud/BlockResourcesWindow.h"

#include "HudWindowFixture.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "game/StartupAtlases.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/multiplayer/GameAction.h"
#include "game/world/StorageBlock.h"
#include "game/world/Terrain.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* minerals = "minerals";
constexpr const char* gas = "gas";
constexpr std::int32_t player = 0;

// Records what it queues instead of filing it.
class RecordingAction final : public GameAction {
public:
    explicit RecordingAction(std::int32_t type)
        : GameAction(type)
    {
    }
    ~RecordingAction() = default;
    // Returns null, so the window under test must not rely on getting a record back. The
    // parameters of each call are kept, but only the last call's flags.
    ActionRecord* queue(std::int32_t flags, const ActionParams& params) override
    {
        queued.push_back(params);
        lastFlags = flags;
        return nullptr;
    }
    std::vector<ActionParams> queued;
    std::int32_t lastFlags = 0;
};

class BlockResourcesWindowTest : public HudWindowFixture {
protected:
    void SetUp() override
    {
        HudWindowFixture::SetUp();
        // The currency registry outlives a single test, so it is emptied here as well as in
        // TearDown.
        resetCurrenciesForTests();
        // Gas first: the parameters follow the registration order, not the names' order.
        for (const char* name : { gas, minerals }) {
            GameCurrency* currency = registerCurrency(name, name, "", std::string(name) + "_icon", 0, -1);
            currency->category = CURRENCY_CATEGORY_MATCH;
            // Gives "m: " for minerals and "g: " for gas, which the sliders show before their end
            // labels.
            currency->prefix = std::string(name).substr(0, 1) + ": ";
        }
        createPlayerWallet(player, nullptr);
        window = new BlockResourcesWindow();
        window->playerNumber = player;
        top->addWindow(window);
    }
    void TearDown() override
    {
        blocks.clear();
        resetCurrenciesForTests();
        HudWindowFixture::TearDown();
    }
    // Builds a storage block with the given contents; the fixture owns it until TearDown, so
    // blocks from earlier calls stay valid when a test opens the window on another one.
    StorageBlock* block(std::int32_t capacity, std::int32_t mineralsIn, std::int32_t gasIn)
    {
        blocks.push_back(std::make_unique<StorageBlock>(nullptr, StorageBlock::storageType));
        // The window refers only to blocks that stand in a terrain.
        blocks.back()->terrain = &terrain;
        GameCurrencyAmount* stored = blocks.back()->getStored();
        // The amounts are written while the capacity is -1, which the window reports as infinite,
        // and the real limit is set last. That way the limit cannot interfere with filling the
        // block, even to the brim as with 250 of 250.
        stored->capacity = -1;
        stored->set(minerals, mineralsIn);
        stored->set(gas, gasIn);
        stored->capacity = capacity;
        return blocks.back().get();
    }
    static void hold(std::int32_t mineralsHeld, std::int32_t gasHeld)
    {
        setPlayerCurrency(minerals, mineralsHeld, player);
        setPlayerCurrency(gas, gasHeld, player);
    }
    // Block and action are set before opening, because they decide the heading, the direction and
    // the slider ranges. The status line is then refreshed by hand, so tests can read it without
    // letting time pass.
    void openOn(StorageBlock* storage, RecordingAction& action)
    {
        window->setBlockAction(storage, &action);
        window->open(false, -1);
        window->updateStatus(nullptr);
    }
    // Packs the three colour bytes as 0xRRGGBB to match the window's colour constants: 255, 128, 0
    // becomes 0xFF8000.
    static std::uint32_t rgb(const DisplayObject& object)
    {
        return (std::uint32_t { object.color[0] } << 16) | (std::uint32_t { object.color[1] } << 8) | object.color[2];
    }
    // The first value is gas and the second minerals, as registered; the remaining three places
    // stay zero.
    static ActionParams params(float a, float b) { return { a, b, 0.0f, 0.0f, 0.0f }; }

    BlockResourcesWindow* window = nullptr;
    // Declared before the blocks that point to it, so it is destroyed after them.
    Terrain terrain { 4, 2, 4 };
    std::vector<std::unique_ptr<StorageBlock>> blocks;
    RecordingAction put { BlockResourcesWindow::putActionType };
    RecordingAction get { BlockResourcesWindow::getActionType };
};

} // namespace

TEST_F(BlockResourcesWindowTest, PutRangesToTheRoomLeftAndQueuesTheAmounts)
{
    hold(100, 0);
    openOn(block(250, 200, 0), put);
    Slider* slider = window->getSlider(minerals);
    ASSERT_NE(slider, nullptr);
    // The maximum is the smaller of the holding and the room: 100 held, but 250 - 200 leaves only
    // 50.
    EXPECT_DOUBLE_EQ(slider->getMaximum(), 50.0);
    EXPECT_FALSE(slider->reversed);
    // For "Put" the total is what the player holds and the base is what the block already stores.
    EXPECT_FLOAT_EQ(slider->transferTotal, 100.0f);
    EXPECT_FLOAT_EQ(slider->transferBase, 200.0f);
    EXPECT_EQ(slider->minimumLabelPrefix, "m: ");
    EXPECT_EQ(window->getHeading()->getText(), "Store resources in this block:");
    slider->setValue(true, 30.0);
    window->updateStatus(nullptr);
    // 200 stored plus the 30 chosen.
    EXPECT_EQ(window->getStatusText()->getText(), "Pending storage total: 230 (250 capacity)");
    EXPECT_EQ(rgb(*window->getStatusText()), BlockResourcesWindow::statusColour);
    window->applyTransfer();
    ASSERT_EQ(put.queued.size(), 1u);
    EXPECT_EQ(put.queued[0], params(0.0f, 30.0f)) << "gas, then minerals: the registration order";
    EXPECT_EQ(put.lastFlags, QUEUE_FORCED);
    EXPECT_FALSE(window->isOpen());
}

TEST_F(BlockResourcesWindowTest, GetIsReversedAndBoundedByTheBlock)
{
    hold(5, 0);
    openOn(block(250, 40, 0), get);
    Slider* slider = window->getSlider(minerals);
    EXPECT_TRUE(slider->reversed);
    // "Get" is limited by the 40 in the block; the player's 5 do not matter. Total and base swap
    // roles as well: 40 from the block, 5 from the player.
    EXPECT_DOUBLE_EQ(slider->getMaximum(), 40.0);
    EXPECT_FLOAT_EQ(slider->transferTotal, 40.0f);
    EXPECT_FLOAT_EQ(slider->transferBase, 5.0f);
    EXPECT_EQ(window->getHeading()->getText(), "Take resources from this block:");
    EXPECT_EQ(window->getStatusText()->getText(), "") << "no status line for Get";
    Slider* empty = window->getSlider(gas);
    EXPECT_FLOAT_EQ(empty->alpha, 0.0f) << "nothing to take: hidden";
    EXPECT_EQ(window->getPlayerIcons()->getNumChildren(), 2) << "the icons show whatever the maximum";
    // Truncation gives 12 where rounding would give 13, so the player never gets more than the
    // slider has reached.
    slider->setValue(true, 12.7);
    window->applyTransfer();
    ASSERT_EQ(get.queued.size(), 1u);
    EXPECT_EQ(get.queued[0], params(0.0f, 12.0f));
}

TEST_F(BlockResourcesWindowTest, PutChecksComeInOrderAndKeepTheWindowOpen)
{
    struct Case {
        const char* what;
        std::int32_t capacity;
        std::int32_t held;
        float mineralsValue;
        float gasValue;
        const char* alert;
    };
    // In the second case each slider stays within the room of 50, but 200 + 40 + 40 is 280, above
    // 250, so only a check on the sum can refuse it.
    const Case cases[] = {
        { "more than held", 250, 10, 0.0f, 0.0f, BlockResourcesWindow::notEnoughResources },
        { "two currencies above the room together", 250, 100, 40.0f, 40.0f, BlockResourcesWindow::notEnoughRoom },
    };
    for (const Case& c : cases) {
        hold(c.held, c.held);
        RecordingAction action(BlockResourcesWindow::putActionType);
        openOn(block(c.capacity, 200, 0), action);
        if (c.alert == BlockResourcesWindow::notEnoughResources) {
            // A slider set beyond the holding, as a stale value would be.
            window->getSlider(minerals)->setRange(0.0, 1000.0);
            // 50 is more than the 10 held, yet 200 + 50 exactly fills the block, so the refusal
            // can only come from the check on the holding.
            window->getSlider(minerals)->setValue(true, 50.0);
        } else {
            window->getSlider(minerals)->setValue(true, c.mineralsValue);
            window->getSlider(gas)->setValue(true, c.gasValue);
            window->updateStatus(nullptr);
            EXPECT_EQ(rgb(*window->getStatusText()), BlockResourcesWindow::overfullColour) << c.what;
        }
        window->applyTransfer();
        EXPECT_TRUE(action.queued.empty()) << c.what;
        EXPECT_TRUE(window->isOpen()) << c.what;
        auto* alert = top->getTopWindow();
        ASSERT_NE(alert, nullptr) << c.what;
        // The alert and then the window are closed, so the next case starts with neither open.
        top->closeAllAlerts();
        window->close(false);
    }
}

TEST_F(BlockResourcesWindowTest, ANegativeCapacityTakesTheWholeHoldingAndNeverRefusesRoom)
{
    hold(500, 0);
    openOn(block(-1, 200, 0), put);
    // Without a limit there is no room to work out, so the maximum is the full holding of 500
    // although 200 are already stored.
    EXPECT_DOUBLE_EQ(window->getSlider(minerals)->getMaximum(), 500.0);
    window->getSlider(minerals)->setValue(true, 450.0);
    window->updateStatus(nullptr);
    EXPECT_EQ(window->getStatusText()->getText(), "Pending storage total: 650 (infinite capacity)");
    window->applyTransfer();
    EXPECT_EQ(put.queued.size(), 1u);
}

TEST_F(BlockResourcesWindowTest, SlidersAreReusedAndAKeptOneOnAFullBlockSendsNothing)
{
    hold(100, 100);
    openOn(block(250, 100, 0), put);
    Slider* first = window->getSlider(minerals);
    // Both sliders are left at non-zero values and the window is closed without applying, which
    // sets up stale values for the second opening.
    first->setValue(true, 20.0);
    window->getSlider(gas)->setValue(true, 10.0);
    window->close(false);
    EXPECT_EQ(window->getPlayerIcons()->getNumChildren(), 0) << "the icons go with the hiding";

    RecordingAction again(BlockResourcesWindow::putActionType);
    // This block is full, so the room is 0 for both currencies.
    openOn(block(250, 250, 0), again);
    EXPECT_EQ(window->getSlider(minerals), first) << "the same slider";
    // Two sliders, not four: a second opening must not add another pair.
    EXPECT_EQ(window->sliderCount(), 2u);
    EXPECT_FLOAT_EQ(first->alpha, 0.0f) << "no room: hidden";
    // The old 20 has to be cleared, because a hidden slider still takes part in the transfer and
    // would send it.
    EXPECT_DOUBLE_EQ(first->getValue(), 0.0);
    window->applyTransfer();
    // Applying with nothing chosen still queues one record, with zero amounts.
    ASSERT_EQ(again.queued.size(), 1u);
    EXPECT_EQ(again.queued[0], params(0.0f, 0.0f));
}

TEST_F(BlockResourcesWindowTest, WithoutABlockOrActionNothingIsShownOrQueued)
{
    // First an action without a block, then a block without an action; both must be left alone
    // when the transfer is applied.
    window->setBlockAction(nullptr, &put);
    EXPECT_EQ(window->getHeading()->getText(), "");
    window->applyTransfer();
    window->setBlockAction(block(250, 0, 0), nullptr);
    window->applyTransfer();
    EXPECT_TRUE(put.queued.empty());
}

// With the images at the sizes the asset tool paints them, every row of both directions fits
// between the two icon columns: the track and both end labels start right of the player's
// icons and end left of the block's icons, inside the panel.
TEST_F(BlockResourcesWindowTest, EveryRowFitsBetweenTheIconColumnsInsideThePanel)
{
    for (const StartupAtlases::SharedRegion& row : StartupAtlases::sharedRegions) {
        const std::string name = row.name;
        if (name == "ui_window_big_new" || name == "ui_slider_bar" || name == "ui_slider_handle")
            fakeImage(name, static_cast<float>(row.width), static_cast<float>(row.height));
    }
    // The fixture's window was built before these images were registered, so a second one is built
    // to be laid out with their sizes.
    auto* sized = new BlockResourcesWindow();
    sized->playerNumber = player;
    top->addWindow(sized);
    ASSERT_GT(sized->width, 0.0f);
    const float leftColumn = sized->getPlayerIcons()->x;
    const float rightColumn = sized->getBlockIcons()->x;
    ASSERT_LE(rightColumn, sized->width);
    // Chosen so that no slider has an empty range. The room is 250 - 150 = 100, so "Put" allows 80
    // minerals and 10 gas, while "Get" allows 120 and 30.
    hold(80, 10);
    StorageBlock* storage = block(250, 120, 30);
    for (RecordingAction* action : { &put, &get }) {
        sized->setBlockAction(storage, action);
        for (const char* currency : { minerals, gas }) {
            SCOPED_TRACE(std::string(currency) + (action == &put ? " put" : " get"));
            Slider* slider = sized->getSlider(currency);
            ASSERT_NE(slider, nullptr);
            const Button* track = slider->track();
            ASSERT_GT(track->width, 0.0f);
            // The track's position is relative to its slider, so the slider's own offset is added
            // before comparing with the icon columns.
            const float trackLeft = slider->x + track->x;
            const float trackRight = trackLeft + track->width;
            EXPECT_GT(trackLeft, leftColumn);
            EXPECT_LT(trackRight, rightColumn);
            for (const std::int32_t id : { SliderChild::minimumLabel, SliderChild::maximumLabel }) {
                TextField* label = slider->label(id);
                ASSERT_NE(label, nullptr);
                // The width of the text is measured because the field can be wider than what it
                // shows.
                const float textWidth = label->getTextWidth(false);
                // A right-aligned label ends at its position plus its width, a left-aligned one
                // starts at its position.
                const float at = slider->x + label->x;
                // The side tells the alignment: a label left of the track is right-aligned towards
                // it. With a position of 100, a field 60 wide and text 20 wide, the text covers
                // 140 to 160 when right-aligned and 100 to 120 when left-aligned.
                const bool rightAligned = label->x < track->x;
                const float labelLeft = rightAligned ? at + label->width - textWidth : at;
                const float labelRight = rightAligned ? at + label->width : at + textWidth;
                EXPECT_GT(labelLeft, leftColumn) << label->getText();
                EXPECT_LT(labelRight, rightColumn) << label->getText();
            }
        }
        // Closed between the directions, so "Get" is set up on a closed window just as "Put" was.
        sized->close(false);
    }
}
