// The controls layer: the live pointer, the optional children by game type and match, the
// anchors' scale by device, the pause key hint, the move stick, the hot-key properties and the
// mode a match starts in.
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/text/TextField.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/AnalogStick.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/hud/AttackOptionsWindow.h"
#include "game/hud/CommanderInfoPanel.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/GameMessageWindow.h"
#include "game/units/PlayerCommander.h"
#include "tests/game/hud/ControlsFixture.h"

namespace {

class ControlsLayerTest : public ControlsFixture { };

TEST_F(ControlsLayerTest, TheNewestLayerIsCurrentAndAnOlderOneLeavesItAloneWhenItGoes)
{
    auto older = std::make_unique<Controls>();
    EXPECT_EQ(Controls::current(), older.get());
    auto newer = std::make_unique<Controls>();
    older.reset();
    EXPECT_EQ(Controls::current(), newer.get());
    newer.reset();
    EXPECT_EQ(Controls::current(), nullptr);
}

TEST_F(ControlsLayerTest, TheGameStateResetForgetsTheLayer)
{
    Controls& layer = build();
    ASSERT_EQ(Controls::current(), &layer);
    gameState().gameType = GAME_TYPE_SANDBOX;
    resetGameState(1);
    EXPECT_EQ(Controls::current(), nullptr);
    EXPECT_EQ(Controls::currentTool(), Controls::toolPlace);
}

struct OptionalChildren {
    std::int32_t gameType;
    bool networked;
    bool sandboxButtons;
    bool chat;
    float counterRight;
};

class ControlsChildrenTest : public ControlsFixture, public testing::WithParamInterface<OptionalChildren> { };

TEST_P(ControlsChildrenTest, OnlyTheSandboxHasAttackButtonsAndOnlyANetworkedMatchHasChat)
{
    const OptionalChildren& row = GetParam();
    gameState().gameType = row.gameType;
    networked = row.networked;
    Controls& layer = build();
    EXPECT_EQ(layer.attackButton != nullptr, row.sandboxButtons);
    EXPECT_EQ(layer.dayNightButton != nullptr, row.sandboxButtons);
    EXPECT_EQ(layer.attackOptionsWindow != nullptr, row.sandboxButtons);
    EXPECT_EQ(layer.chatButton != nullptr, row.chat);
    EXPECT_EQ(layer.messageWindow != nullptr, row.chat);
    ASSERT_NE(layer.mineralCounter, nullptr);
    EXPECT_FLOAT_EQ(layer.mineralCounter->x + layer.mineralCounter->width, row.counterRight);
    EXPECT_FLOAT_EQ(layer.mineralCost->x, layer.mineralCounter->x);
}

INSTANTIATE_TEST_SUITE_P(GameTypes, ControlsChildrenTest,
    testing::Values(OptionalChildren { GAME_TYPE_CAMPAIGN, false, false, false, -75.0f },
        OptionalChildren { GAME_TYPE_SANDBOX, false, true, false, -75.0f },
        OptionalChildren { 1, true, false, true, -105.0f },
        OptionalChildren { GAME_TYPE_EDITOR, false, false, false, -75.0f }));

TEST_F(ControlsLayerTest, WithoutALocalCommanderThereIsNoCommanderPanelButTheRestBuilds)
{
    commander = false;
    Controls& layer = build();
    EXPECT_EQ(layer.infoPanel, nullptr);
    EXPECT_NE(layer.heroToggle, nullptr);
    EXPECT_NE(layer.targetingWindow, nullptr);
    EXPECT_NE(layer.saveGameWindow, nullptr);
    EXPECT_EQ(layer.abilityButtons.size(), 3u);
}

struct DeviceScale {
    std::int32_t deviceClass;
    std::int32_t viewportWidth;
    float scale;
};

class ControlsScaleTest : public ControlsFixture, public testing::WithParamInterface<DeviceScale> { };

TEST_P(ControlsScaleTest, TheAnchorsScaleByDevice)
{
    buttonServices().deviceClass = GetParam().deviceClass;
    screenMetrics().screenViewport = { 0, 0, GetParam().viewportWidth, 640 };
    Controls& layer = build();
    EXPECT_FLOAT_EQ(layer.uiScale, GetParam().scale);
    for (DisplayObject* anchor :
        { layer.topLeftAnchor, layer.topRightAnchor, layer.bottomRightAnchor, layer.bottomEdgeAnchor })
        EXPECT_FLOAT_EQ(anchor->scaleX, GetParam().scale);
}

// A pointer device with a zero-width viewport keeps the scale it had.
INSTANTIATE_TEST_SUITE_P(Devices, ControlsScaleTest,
    testing::Values(DeviceScale { 0, 960, 1.0f }, DeviceScale { 1, 960, 0.75f }, DeviceScale { 2, 960, 0.8f },
        DeviceScale { 2, 480, 1.6f }, DeviceScale { 2, 0, 0.75f }));

TEST_F(ControlsLayerTest, APointerDeviceRecomputesTheScaleOnEveryResize)
{
    buttonServices().deviceClass = ButtonServices::pointerDeviceClass;
    screenMetrics().screenViewport = { 0, 0, 960, 640 };
    Controls& layer = build();
    screenMetrics().screenViewport = { 0, 0, 480, 320 };
    layer.onScreenResized(nullptr);
    EXPECT_FLOAT_EQ(layer.uiScale, 1.6f);
    EXPECT_FLOAT_EQ(layer.bottomRightAnchor->scaleY, 1.6f);
    EXPECT_FLOAT_EQ(layer.nameLabel->scaleX, 1.6f);
    screenMetrics().screenViewport = { 0, 0, 0, 0 };
    layer.onScreenResized(nullptr);
    EXPECT_FLOAT_EQ(layer.uiScale, 1.6f);
}

TEST_F(ControlsLayerTest, ThePauseHintSitsFurtherLeftWhenPauseIsEscape)
{
    EXPECT_FLOAT_EQ(build().pauseButton->keyHintOffsetX, -2.0f);
    controls.reset();
    enterInputAction("Pause").keyboardKey = 75;
    EXPECT_FLOAT_EQ(build().pauseButton->keyHintOffsetX, -7.0f);
}

TEST_F(ControlsLayerTest, TheMoveStickIsDrawnAndEnabledOnlyWithTheStickScheme)
{
    Controls& tablet = build();
    EXPECT_FALSE(tablet.moveStick->isEnabled());
    controls.reset();
    environmentHooks().cameraSettings = [] {
        CameraSettings settings;
        settings.scheme = 1;
        return settings;
    };
    EXPECT_TRUE(build().moveStick->isEnabled());
}

TEST_F(ControlsLayerTest, TheCameraHooksReadThePlayersSettingsTheStickAndThePad)
{
    installControlsCameraHooks();
    const EnvironmentHooks& scene = environmentHooks();
    // Without a player the defaults.
    const CameraSettings none = scene.cameraSettings();
    EXPECT_EQ(none.scheme, 0);
    EXPECT_FLOAT_EQ(none.moveSpeed, 1.0f);

    auto* player = new Player();
    setCurrentProfile(player, false);
    struct Row {
        std::int32_t scheme;
        std::int32_t momentum;
        std::int32_t inverse;
    };
    for (const Row& row : { Row { 0, 1, 0 }, Row { 1, 0, 1 } }) {
        player->screenMoveSpeed = 0.75f;
        player->screenRotationSpeed = 0.25f;
        player->moveScheme = row.scheme;
        player->moveMomentum = row.momentum;
        player->inverseX = row.inverse;
        player->inverseY = 1 - row.inverse;
        player->inverseMove = row.inverse;
        const CameraSettings read = scene.cameraSettings();
        EXPECT_FLOAT_EQ(read.moveSpeed, 0.75f);
        EXPECT_FLOAT_EQ(read.rotationSpeed, 0.25f);
        EXPECT_EQ(read.scheme, row.scheme);
        EXPECT_EQ(read.momentum, row.momentum != 0);
        EXPECT_EQ(read.inverseX, row.inverse != 0);
        EXPECT_EQ(read.inverseY, row.inverse == 0);
        EXPECT_EQ(read.inverseMove, row.inverse != 0);
    }
    resetProfilesForTests();

    CorvaneApplication::globalDispatcher().addIntProperty("moveFinger", 3);
    EXPECT_EQ(scene.moveStickFinger(), 3);
    CorvaneApplication::globalDispatcher().setIntProperty("moveFinger", -1);
    EXPECT_EQ(scene.moveStickFinger(), -1);
    for (bool tablet : { true, false }) {
        Device::setFormFactor(tablet, !tablet, false);
        EXPECT_EQ(scene.isTablet(), tablet);
    }
    Device::resetForTests();
    ASSERT_TRUE(scene.showHelpButton);
}

TEST_F(ControlsLayerTest, AHotKeyRecordsItsKeyboardRules)
{
    Controls& layer = build();
    Button button;
    layer.setButtonHotKey(&button, 24, true, true, false);
    EXPECT_EQ(button.getHotKey(), 24);
    EXPECT_EQ(button.getIntProperty("hideIfKeyboardAvailable"), 1);
    EXPECT_EQ(button.getIntProperty("disableInteractiveIfKeyboardAvailable"), 0);
}

TEST_F(ControlsLayerTest, AMatchStartsInHeroModeWithTheHeroTool)
{
    Controls& layer = build();
    EXPECT_EQ(layer.modeToggles.getSelectedToggle(), layer.heroToggle);
    EXPECT_EQ(Controls::currentTool(), Controls::toolHero);
    EXPECT_TRUE(layer.heroPanelShown);
    EXPECT_FALSE(layer.buildPanelShown);
    EXPECT_EQ(layer.getState(), -1);
}

TEST_F(ControlsLayerTest, TheSceneHooksAnswerThroughTheLiveLayer)
{
    installControlsHooks();
    resetControlsGameForTests();
    Controls& layer = build();
    setSceneControlMode(Controls::toolSelect);
    EXPECT_EQ(layer.modeToggles.getSelectedToggle(), layer.selectToggle);
    EXPECT_EQ(sceneControlMode(), Controls::toolSelect);
    setSceneControlMode(Controls::toolRemove);
    EXPECT_EQ(layer.modeToggles.getSelectedToggle(), layer.buildToggle);
    EXPECT_EQ(sceneControlMode(), Controls::toolRemove);
    controls.reset();
    setSceneControlMode(Controls::toolHero);
    EXPECT_EQ(sceneControlMode(), Controls::toolHero);
}

} // namespace

namespace {

TEST_F(ControlsLayerTest, TheMineralsCounterFollowsTheWalletUntilTheLayerGoes)
{
    createPlayerWallet(gameState().localPlayerNumber, nullptr);
    Controls& layer = build();
    setPlayerCurrency("minerals", 120, gameState().localPlayerNumber);
    EXPECT_EQ(layer.mineralCounter->getText(), "m: 120");
    controls.reset();
    // The listener went with the layer.
    setPlayerCurrency("minerals", 80, gameState().localPlayerNumber);
    EXPECT_FALSE(currencyEvents().hasEventListener(CURRENCIES_CHANGED));
}

} // namespace

namespace {

// The installed hooks read the game's own local commander.
TEST_F(ControlsLayerTest, TheInstalledHooksReadTheLocalCommander)
{
    installControlsHooks();
    resetControlsGameForTests();
    installControlsHooks();
    EXPECT_FALSE(hudHasLocalCommander());
    EXPECT_EQ(uiLocalCommander(), nullptr);
    setLocalCommander(std::make_unique<PlayerCommander>(gameState().localPlayerNumber).release());
    PlayerCommander* local = getLocalCommander();
    local->race = RACE_GOBLOCKS;
    EXPECT_TRUE(hudHasLocalCommander());
    EXPECT_EQ(hudCommanderRace(), RACE_GOBLOCKS);
    EXPECT_NE(uiLocalCommander(), nullptr);
    // No hero types: the weapon toggle is hidden.
    EXPECT_FALSE(hudHeroWeapons().hasHeroTypes);
    Controls& layer = build();
    ASSERT_NE(layer.infoPanel, nullptr);
    EXPECT_EQ(layer.infoPanel->commander, local);
    EXPECT_FLOAT_EQ(layer.heroWeaponToggle->alpha, 0.0f);
    EXPECT_FALSE(layer.heroWeaponToggle->isEnabled());
}

} // namespace

namespace {

// A script's dialogue reaches the layer's dialogue window: one page per line with the speaker's
// portrait, the match held while it is open and going on once the last page is stepped past.
// Without a layer the hook answers false, so the caller shows an alert instead.
TEST_F(ControlsLayerTest, AScriptDialogueOpensTheDialogueWindowAndHoldsTheMatchUntilItsLastPage)
{
    installControlsHooks();
    resetControlsGameForTests();
    ASSERT_TRUE(commanderWorld().showDialogue);
    EXPECT_FALSE(commanderWorld().showDialogue({ "Nobody listens." }, ""));
    Controls& layer = build();
    ASSERT_NE(layer.dialogueWindow, nullptr);
    ASSERT_FALSE(gameState().paused);
    const std::vector<std::string> lines { "Hmph...", "Men, hostiles!", "" };
    ASSERT_TRUE(commanderWorld().showDialogue(lines, "hero_portrait"));
    DialogueWindow& window = *layer.dialogueWindow;
    EXPECT_TRUE(window.isOpen());
    EXPECT_TRUE(gameState().paused) << "the match waits while the dialogue shows";
    std::vector<std::string> bodies;
    for (const Object* entry : window.getEntries()) {
        bodies.push_back(entry->getStringProperty(window.bodyKey));
        EXPECT_EQ(entry->getStringProperty(window.iconKey), "hero_portrait");
        EXPECT_EQ(entry->getStringProperty(window.titleKey), "");
    }
    EXPECT_EQ(bodies, lines);
    EXPECT_EQ(window.getCurrentIndex(), 0);
    // A second dialogue replaces the first one's pages.
    ASSERT_TRUE(commanderWorld().showDialogue({ "Attaaaack!", "Now!" }, ""));
    ASSERT_EQ(window.getEntries().size(), 2u);
    EXPECT_EQ(window.getCurrentEntry()->getStringProperty(window.bodyKey), "Attaaaack!");
    EXPECT_EQ(window.getCurrentEntry()->getStringProperty(window.iconKey), "");
    window.showNext();
    runFor(0.5f);
    EXPECT_TRUE(window.isOpen());
    EXPECT_TRUE(gameState().paused) << "still on its last page";
    window.showNext();
    runFor(0.5f);
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(gameState().paused) << "the match goes on after the last page";
    EXPECT_TRUE(window.getEntries().empty());
}

} // namespace
