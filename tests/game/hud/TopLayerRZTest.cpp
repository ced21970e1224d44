// The game's top layer: the wall's size and timing, the touch barrier, the title picture of
// the first load, the postponed opening while a match is set up, the game's alert kinds and
// the cost alerts.
#include "game/hud/TopLayerRZ.h"

#include "HudWindowFixture.h"
#include "engine/core/InputEvent.h"
#include "engine/display/Light.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/ConfirmWindowRZ.h"
#include "engine/ui/Layout.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/flow/GameFlow.h"
#include "game/hud/AlertWindowRZ.h"

#include <gtest/gtest.h>

namespace {

// Counts the transition-finished events. The event itself is never read. It derives from
// ReferenceObject so that a Functor can be bound to it.
class Counter : public ReferenceObject {
public:
    void hear(Event*) { ++heard; }
    int heard = 0;
};

class TopLayerRZTest : public HudWindowFixture {
protected:
    // Replaces the fixture's top layer with the game's own. The application's pointer is cleared
    // before the old layer is destroyed, so it never points at a dead layer, and is set again once
    // the new one is in place.
    void SetUp() override
    {
        HudWindowFixture::SetUp();
        installDisplayTweenHooks();
        CorvaneApplication::setTopLayerForTests(nullptr);
        top.reset();
        auto made = std::make_unique<TopLayerRZ>();
        // Set while the pointer still has the concrete type, since top holds the layer through its
        // base. The wall tests depend on this switch.
        made->wallBetweenScreens = true;
        top = std::move(made);
        CorvaneApplication::setTopLayerForTests(top.get());
        top->addEventListener(Layer::transitionFinishedEvent, Functor(&completions, &Counter::hear));
        // Currencies are registered globally, so the registry is emptied before the test's own
        // entry and again in TearDown.
        resetCurrenciesForTests();
        GameCurrency* minerals = registerCurrency("minerals", "Minerals", "", "", 0, -1);
        minerals->prefix = "m: ";
        cost.set("minerals", 50);
    }
    void TearDown() override
    {
        resetCurrenciesForTests();
        HudWindowFixture::TearDown();
        AnimatorObject::setRemoveTargetHandler(nullptr);
    }
    // The cast holds because SetUp puts a TopLayerRZ into top; a test that replaces top must keep
    // to that type.
    TopLayerRZ& layer() { return static_cast<TopLayerRZ&>(*top); }
    static InputEvent tap()
    {
        InputEvent record;
        record.phase = InputEvent::TOUCH_TAPPED;
        return record;
    }

    Counter completions;
    GameCurrencyAmount cost;
};

} // namespace

TEST_F(TopLayerRZTest, TheWallOfAWideScreenHasSevenRowsOfElevenBlocksAndItsTiming)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    const int childrenBefore = layer().getNumChildren();
    ASSERT_TRUE(layer().transitionOut());
    EXPECT_EQ(layer().wallRows, 6);
    EXPECT_EQ(layer().wallColumns, 10);
    EXPECT_EQ(layer().wallBlocks.size(), 77u);
    advance(1.35f);
    EXPECT_EQ(completions.heard, 0);
    advance(0.1f);
    EXPECT_EQ(completions.heard, 1) << "the closing completes after 0.1 x 6 + 0.8 s";

    ASSERT_TRUE(layer().transitionIn());
    // The list is emptied as soon as the opening starts, while the blocks are still flying as
    // children of the layer. An empty list therefore does not mean that the opening is over.
    EXPECT_TRUE(layer().wallBlocks.empty());
    advance(1.55f);
    EXPECT_EQ(completions.heard, 1);
    advance(0.1f);
    EXPECT_EQ(completions.heard, 2) << "the opening completes after 0.1 x 6 + 1.0 s";
    EXPECT_EQ(layer().getNumChildren(), childrenBefore) << "the flung blocks and the title are gone";
}

// handleTouch returns true to let a touch pass and false to swallow it. The barrier lasts as long
// as the motion, not the wall: after 1.5 s the closing of 1.4 s is done and taps pass although no
// opening has run.
TEST_F(TopLayerRZTest, TouchesAreSwallowedWhileTheWallCloses)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    InputEvent before = tap();
    ASSERT_TRUE(layer().handleTouch(&before)) << "an empty layer lets a tap through";
    layer().transitionOut();
    EXPECT_TRUE(layer().busy);
    InputEvent during = tap();
    EXPECT_FALSE(layer().handleTouch(&during));
    advance(1.5f);
    EXPECT_FALSE(layer().busy);
    InputEvent after = tap();
    EXPECT_TRUE(layer().handleTouch(&after));
}

// The start of the first opening drops the title and clears showTitle, which is why the second
// closing makes none.
TEST_F(TopLayerRZTest, TheTitlePictureShowsOnTheFirstLoadOnly)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    layer().transitionOut();
    Sprite* title = layer().titlePicture.get();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getParent(), &layer());
    advance(1.5f);
    layer().transitionIn();
    EXPECT_EQ(layer().titlePicture.get(), nullptr);
    EXPECT_FALSE(layer().showTitle);
    // Past the 1.6 s of the opening, so the next closing starts from a finished transition.
    advance(1.7f);
    layer().transitionOut();
    EXPECT_EQ(layer().titlePicture.get(), nullptr) << "later loads show the wall alone";
}

// During set-up transitionIn returns false and leaves a retry behind instead of opening. The phase
// must change before that retry can succeed.
TEST_F(TopLayerRZTest, AnOpeningWaitsForTheMatchSetUpAndOnlyOneRetryIsPending)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    layer().transitionOut();
    advance(1.5f);
    ASSERT_EQ(completions.heard, 1);
    storeGamePhase(GAME_PHASE_PREPARING);
    EXPECT_FALSE(layer().transitionIn());
    EXPECT_FALSE(layer().transitionIn()) << "a second request while set-up runs";
    advance(1.0f);
    EXPECT_EQ(completions.heard, 1);
    EXPECT_EQ(layer().wallBlocks.size(), 77u) << "the wall stays while the phase is 4";
    storeGamePhase(GAME_PHASE_PLAYING);
    // Long enough for the retry to come round and for the 1.6 s opening to finish after it.
    advance(3.0f);
    EXPECT_EQ(completions.heard, 2) << "one opening ran, so one completion";
    EXPECT_TRUE(layer().wallBlocks.empty());

    // A closing cancels a retry still pending from before.
    layer().transitionOut();
    advance(1.5f);
    storeGamePhase(GAME_PHASE_PREPARING);
    // Postponed, so a retry is pending when the next line starts a new closing.
    layer().transitionIn();
    layer().transitionOut();
    storeGamePhase(GAME_PHASE_PLAYING);
    // Shorter than the 1.4 s closing, so the layer must still be busy. Had the old retry run, it
    // would have emptied wallBlocks.
    advance(0.5f);
    EXPECT_FALSE(layer().wallBlocks.empty()) << "the old retry did not open the new wall";
    EXPECT_TRUE(layer().busy);
}

// The interface draws without a depth test, so the blocks show only the faces turned to the
// viewer; the layer's light shines along (0, 0.5, 0.5) in the frames it draws; the status text
// ends 10 in from the right edge whatever room its field leaves beside the text.
TEST_F(TopLayerRZTest, TheWallsBlocksAreLitFromAboveAndInFrontAndLoadingEndsTenIn)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    ASSERT_TRUE(layer().transitionOut());
    for (const WeakPointer<DisplayObject>& block : layer().wallBlocks) {
        ASSERT_NE(block.get(), nullptr);
        EXPECT_TRUE(block.get()->faceCulling);
        EXPECT_EQ(block.get()->culledFaceSide, 0) << "the back faces";
    }
    // The lights are looked up after a render because the layer's light is put to use in drawing.
    layer().renderLayer();
    ASSERT_EQ(layer().activeLights().size(), 1u) << "the wall's light shines in the layer's frame";
    const Light* light = layer().activeLights().front();
    EXPECT_EQ(light->getKind(), LightKind::directional);
    EXPECT_FLOAT_EQ(light->dirX, 0.0f);
    // The direction is stored at unit length: 0.5 / sqrt(0.5 x 0.5 + 0.5 x 0.5) is about 0.7071.
    EXPECT_NEAR(light->dirY, 0.7071f, 1e-3f);
    EXPECT_NEAR(light->dirZ, 0.7071f, 1e-3f);

    TextField* status = layer().statusText.get();
    ASSERT_NE(status, nullptr);
    EXPECT_LT(status->getTextWidth(true), status->width * status->scaleX) << "the field is wider than its text";
    // Measured at the text's right end. Placing the field's edge there instead would leave the
    // text further in, as the check above shows the field to be wider.
    EXPECT_NEAR(status->getTextRight(), layer().width - 10.0f, 0.01f);
    EXPECT_FLOAT_EQ(status->y, 15.0f);
}

// The kind chooses the window class. A name already taken yields null, so callers must be ready
// for that, and the first alert stays registered under it.
TEST_F(TopLayerRZTest, AlertsAreTheGameKindsAndNamesAreUnique)
{
    HostedWindow* plain = layer().createAlert("a", "Hello", AlertKind::plain);
    HostedWindow* confirm = layer().createAlert("b", "Sure?", AlertKind::confirm);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(dynamic_cast<AlertWindowRZ*>(plain), nullptr);
    EXPECT_NE(dynamic_cast<ConfirmWindowRZ*>(confirm), nullptr);
    EXPECT_EQ(layer().createAlert("a", "Again", AlertKind::plain), nullptr);
    EXPECT_EQ(layer().getAlertByName("a"), plain);
}

TEST_F(TopLayerRZTest, CostAlertsShowTheAmountUntilTheyClose)
{
    EXPECT_EQ(layer().showCostAlert("", cost, -1), nullptr) << "no alert for an empty text";
    HostedWindow* alert = layer().showCostAlert("Reload?", cost, -1);
    ASSERT_NE(alert, nullptr);
    auto* amount = dynamic_cast<Layout*>(alert->getChildByName(TopLayerRZ::costLayoutName));
    ASSERT_NE(amount, nullptr);
    // One child for the one currency in the cost, the 50 minerals from SetUp.
    EXPECT_EQ(amount->getNumChildren(), 1);
    EXPECT_FLOAT_EQ(amount->spacing, 20.0f);
    layer().hideWindow(alert, false);
    // Hiding takes the amount off the alert, so a window shown again does not carry an old cost.
    EXPECT_EQ(alert->getChildByName(TopLayerRZ::costLayoutName), nullptr);

    EXPECT_EQ(layer().showCostConfirm("", cost, Functor(), -1), nullptr);
    HostedWindow* confirm = layer().showCostConfirm("Buy?", cost, Functor(), -1);
    ASSERT_NE(confirm, nullptr);
    EXPECT_NE(confirm->getChildByName(TopLayerRZ::costLayoutName), nullptr);
    layer().hideWindow(confirm, false);
    // With free build on, the confirm window still appears, but without an amount.
    setCurrencyFreeBuild(true);
    HostedWindow* free = layer().showCostConfirm("Buy?", cost, Functor(), -1);
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->getChildByName(TopLayerRZ::costLayoutName), nullptr) << "nothing costs in free build";
}

// Showing an alert in the playing phase sets the pause flag in the game state without a further
// call.
TEST_F(TopLayerRZTest, AnAlertDuringPlayPausesTheGame)
{
    storeGamePhase(GAME_PHASE_PLAYING);
    HostedWindow* alert = layer().showAlert("Stop", -1);
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(gameState().paused);
}
