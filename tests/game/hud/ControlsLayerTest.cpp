// The controls layer: the live pointer, the optional children by game type and match, the
// anchors' scale by device, the pause key hint, the move stick, the hot-key properties and the
// mode a match starts in.
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/text/TextField.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/AnalogStick.h"
#include "engine/ui/List.h"
#include "engine/ui/UIGameObjects.h"
#include "engine/ui/UsableItemButton.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/data/UnitTypeIds.h"
#include "game/data/UsableItemObject.h"
#include "game/hud/AttackOptionsWindow.h"
#include "game/hud/CommanderInfoPanel.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/GameMessageWindow.h"
#include "game/hud/PauseWindow.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CommanderItems.h"
#include "game/units/NPCHero.h"
#include "game/units/PlayerCommander.h"
#include "tests/game/hud/ControlsFixture.h"

#include <algorithm>

namespace {

// Builds a controls layer through the fixture and checks what it creates, how it scales, and how
// its buttons and hooks reach the rest of the game. Tests set device, game type, network and key
// state first and then call build(), which returns a reference to the layer held in the fixture's
// `controls`; controls.reset() destroys it, so a second build() in one test starts from a fresh
// layer. Input goes in through handleTouch() or a dispatched click, and its effect is read from
// the layer's windows or from the action records returned by queued(). The later tests swap in the
// game's own hooks and a real local commander, hero and items. Hooks, device settings and profiles
// outlive a layer, which is why several tests reset them explicitly.
class ControlsLayerTest : public ControlsFixture { };

TEST_F(ControlsLayerTest, TheNewestLayerIsCurrentAndAnOlderOneLeavesItAloneWhenItGoes)
{
    // The two layers overlap, as they do when a new one is built before the old one is dropped.
    // The older one's destructor must clear the current pointer just when it still points at
    // itself; clearing it unconditionally would leave the newer, living layer unreachable.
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
    // The layer object is still held by the fixture at this point, so a null current() comes from
    // the reset itself and not from a destructor. Code that runs after a reset must therefore cope
    // with a null current() even while a layer exists.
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
    // Game type and network flag go in before build(), because the optional children are checked
    // straight after it. Children that do not apply stay null, so code using them has to test the
    // pointer first.
    gameState().gameType = row.gameType;
    networked = row.networked;
    Controls& layer = build();
    EXPECT_EQ(layer.attackButton != nullptr, row.sandboxButtons);
    EXPECT_EQ(layer.dayNightButton != nullptr, row.sandboxButtons);
    EXPECT_EQ(layer.attackOptionsWindow != nullptr, row.sandboxButtons);
    EXPECT_EQ(layer.chatButton != nullptr, row.chat);
    EXPECT_EQ(layer.messageWindow != nullptr, row.chat);
    ASSERT_NE(layer.mineralCounter, nullptr);
    // The sum is the counter's right edge. It moves from -75 to -105 in the networked row, 30
    // units further left, where the chat button is present too. Testing the edge rather than x
    // keeps the check independent of the counter's width.
    EXPECT_FLOAT_EQ(layer.mineralCounter->x + layer.mineralCounter->width, row.counterRight);
    // The cost label has to share the counter's x, so a change that shifts the counter must shift
    // the cost with it.
    EXPECT_FLOAT_EQ(layer.mineralCost->x, layer.mineralCounter->x);
}

// The columns are game type, networked, sandbox buttons, chat and the counter's right edge. The
// campaign and editor rows show that an offline game outside the sandbox gets neither group, and
// the networked row shows that chat comes without the sandbox buttons.
INSTANTIATE_TEST_SUITE_P(GameTypes, ControlsChildrenTest,
    testing::Values(OptionalChildren { GAME_TYPE_CAMPAIGN, false, false, false, -75.0f },
        OptionalChildren { GAME_TYPE_SANDBOX, false, true, false, -75.0f },
        OptionalChildren { 1, true, false, true, -105.0f },
        OptionalChildren { GAME_TYPE_EDITOR, false, false, false, -75.0f }));

TEST_F(ControlsLayerTest, WithoutALocalCommanderThereIsNoCommanderPanelButTheRestBuilds)
{
    // The panel pointer stays null without a commander, while the three ability buttons are still
    // created. Code that walks the buttons can rely on their count but not on a commander behind
    // them.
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
    // Class 2 is the one whose expected scale depends on the viewport: 960 wide gives 0.8 and 480
    // wide gives 1.6, so scale times width is 768 in both rows. Classes 0 and 1 expect 1.0 and
    // 0.75 at the same width of 960.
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
    // Half the width doubles the scale, from 0.8 to 1.6. Changing the metrics alone is not what
    // the test relies on: it calls onScreenResized() afterwards, and with a null event, so the
    // handler must work without reading its argument.
    screenMetrics().screenViewport = { 0, 0, 480, 320 };
    layer.onScreenResized(nullptr);
    EXPECT_FLOAT_EQ(layer.uiScale, 1.6f);
    EXPECT_FLOAT_EQ(layer.bottomRightAnchor->scaleY, 1.6f);
    // The name label is checked apart from the anchor, since its own scale has to follow the
    // resize as well.
    EXPECT_FLOAT_EQ(layer.nameLabel->scaleX, 1.6f);
    // A width of 0 would mean a division by zero in a scale that is inversely proportional to the
    // width. The handler has to keep the last good value, here 1.6, rather than fall back to a
    // default.
    screenMetrics().screenViewport = { 0, 0, 0, 0 };
    layer.onScreenResized(nullptr);
    EXPECT_FLOAT_EQ(layer.uiScale, 1.6f);
}

TEST_F(ControlsLayerTest, ThePauseHintSitsFurtherLeftWhenPauseIsEscape)
{
    EXPECT_FLOAT_EQ(build().pauseButton->keyHintOffsetX, -2.0f);
    // The first layer is dropped so that the next one is built against the changed mapping. With
    // key 75 the hint's offset goes from -2 to -7.
    controls.reset();
    enterInputAction("Pause").keyboardKey = 75;
    EXPECT_FLOAT_EQ(build().pauseButton->keyHintOffsetX, -7.0f);
}

// The pause button and the sandbox's attack and day/night buttons answer both their click and
// their hot key pressed and let go: pause opens the pause window, the other two queue their
// records for the local player.
TEST_F(ControlsLayerTest, ThePauseAttackAndDayNightButtonsAnswerTheirClickAndTheirKey)
{
    enum class Effect { pauseWindowOpens, attackQueued, dayNightQueued };
    struct Case {
        const char* name;
        // A pointer to member names the button without needing a layer. Each case builds its own
        // layer, so a plain Button pointer stored in the table would dangle after the first reset.
        Button* Controls::*button;
        Effect effect;
        bool byKey;
    };
    const Case cases[] = {
        { "pause, clicked", &Controls::pauseButton, Effect::pauseWindowOpens, false },
        { "pause, its key", &Controls::pauseButton, Effect::pauseWindowOpens, true },
        { "attack, clicked", &Controls::attackButton, Effect::attackQueued, false },
        { "attack, its key", &Controls::attackButton, Effect::attackQueued, true },
        { "day/night, clicked", &Controls::dayNightButton, Effect::dayNightQueued, false },
        { "day/night, its key", &Controls::dayNightButton, Effect::dayNightQueued, true },
    };
    enterInputAction("Pause").keyboardKey = 75;
    installInputActionKeyMapping();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old layer goes and the lockstep queue is emptied before each case. Otherwise a
        // record left by an earlier case would break the counts below, and a pause window opened
        // earlier would still be open.
        controls.reset();
        resetLockstep();
        gameState().gameType = GAME_TYPE_SANDBOX;
        Controls& layer = build();
        Button* button = layer.*c.button;
        ASSERT_NE(button, nullptr);
        // A button without a hot key would make the key cases send noCode as a key index, so the
        // test stops here instead of failing later for an unclear reason.
        ASSERT_NE(button->getHotKey(), Button::noCode);
        ASSERT_FALSE(layer.pauseWindow->isOpen());
        if (c.byKey) {
            // The press is sent as a pair, down and then up, because the buttons answer a key that
            // has been pressed and let go. The events enter at the layer's handleTouch(), so the
            // routing from layer to button is tested along with the button.
            for (const std::uint16_t phase : { InputEvent::KEY_DOWN, InputEvent::KEY_UP }) {
                InputEvent key;
                key.kind = InputEvent::KEY;
                key.phase = phase;
                key.index = static_cast<std::int16_t>(button->getHotKey());
                layer.handleTouch(&key);
            }
        } else {
            // The click is dispatched straight on the button, which skips hit testing and tests
            // just the listener the layer attached.
            button->dispatch(ButtonEventType::click, button);
        }
        const std::vector<ActionRecord> records = queued();
        switch (c.effect) {
        case Effect::pauseWindowOpens:
            EXPECT_TRUE(layer.pauseWindow->isOpen());
            // Pausing acts on the layer directly and files no record. The other two buttons work
            // the opposite way: they change nothing on the spot but leave exactly one record,
            // carrying the local player's number.
            EXPECT_TRUE(records.empty());
            break;
        case Effect::attackQueued:
        case Effect::dayNightQueued:
            EXPECT_FALSE(layer.pauseWindow->isOpen());
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].actionType,
                c.effect == Effect::attackQueued ? Controls::attackRequestActionType : Controls::dayNightActionType);
            EXPECT_EQ(records[0].player, gameState().localPlayerNumber);
            break;
        }
    }
}

// The "Pause" key on escape opens the pause window, and a second press closes it and lets the
// game go on; a third opens it again. The open window takes every key, and its own close
// button is hidden, so only the window's "X" can answer the key.
TEST_F(ControlsLayerTest, ASecondPressOfThePauseKeyClosesThePauseWindowAndResumes)
{
    // Pause and the window's close share one key code here, so the same press must open the window
    // when it is closed and close it when it is open, without doing both at once.
    enterInputAction("Pause").keyboardKey = Window::closeHotKey;
    installInputActionKeyMapping();
    Controls& layer = build();
    // The phase has to be playing before the second press, since closing a window resumes the game
    // just in that phase. Without this line the window could close and the game stay paused.
    storeGamePhase(GAME_PHASE_PLAYING);
    ASSERT_NE(layer.pauseWindow, nullptr);
    const auto press = [&layer] {
        for (const std::uint16_t phase : { InputEvent::KEY_DOWN, InputEvent::KEY_UP }) {
            InputEvent key;
            key.kind = InputEvent::KEY;
            key.phase = phase;
            key.index = static_cast<std::int16_t>(Window::closeHotKey);
            layer.handleTouch(&key);
        }
        // The window's panels fade in and out; the next key comes once they are done.
        runFor(1.0f);
    };
    press();
    ASSERT_TRUE(layer.pauseWindow->isOpen());
    EXPECT_TRUE(gameState().paused);
    // Both halves of this press go to the open window. If the pause button saw the key too, the
    // window would be opened again and the checks below would fail.
    press();
    EXPECT_FALSE(layer.pauseWindow->isOpen());
    EXPECT_FALSE(gameState().paused);
    press();
    EXPECT_TRUE(layer.pauseWindow->isOpen());
    EXPECT_TRUE(gameState().paused);
}

TEST_F(ControlsLayerTest, TheMoveStickIsDrawnAndEnabledOnlyWithTheStickScheme)
{
    Controls& tablet = build();
    EXPECT_FALSE(tablet.moveStick->isEnabled());
    // The hook is replaced between the two builds, and the second layer is created under scheme 1.
    // The first layer ran with the fixture's default settings, which leave the stick disabled.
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
    // This is a reference to the shared hook table, so each call below goes through the installed
    // hooks and sees the state of that moment.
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
    // The two rows flip every switch. Scheme and momentum take opposite values, so a hook that
    // swapped the two would be caught.
    for (const Row& row : { Row { 0, 1, 0 }, Row { 1, 0, 1 } }) {
        player->screenMoveSpeed = 0.75f;
        player->screenRotationSpeed = 0.25f;
        player->moveScheme = row.scheme;
        player->moveMomentum = row.momentum;
        player->inverseX = row.inverse;
        // inverseY gets the opposite of inverseX: with inverse 0 they are 0 and 1, with inverse 1
        // they are 1 and 0. Reading one field for the other therefore fails in both rows.
        player->inverseY = 1 - row.inverse;
        player->inverseMove = row.inverse;
        // The same player object is changed and read again in each pass, so settings cached from
        // the first read would fail in the second row.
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

    // The stick's finger travels through an integer property on the application's global
    // dispatcher. The hook must read it at each call: 3 comes back first and -1 after the change.
    CorvaneApplication::globalDispatcher().addIntProperty("moveFinger", 3);
    EXPECT_EQ(scene.moveStickFinger(), 3);
    CorvaneApplication::globalDispatcher().setIntProperty("moveFinger", -1);
    EXPECT_EQ(scene.moveStickFinger(), -1);
    for (bool tablet : { true, false }) {
        Device::setFormFactor(tablet, !tablet, false);
        EXPECT_EQ(scene.isTablet(), tablet);
    }
    // The form factor is static state, so the value left by the last pass of the loop is undone
    // before later tests run.
    Device::resetForTests();
    ASSERT_TRUE(scene.showHelpButton);
}

TEST_F(ControlsLayerTest, AHotKeyRecordsItsKeyboardRules)
{
    Controls& layer = build();
    // The button is a local that was never added to the layer. The keyboard rules are kept on the
    // button itself as integer properties, 1 for set and 0 for not set.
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
    // The HUD state is separate from the mode. Building a layer selects the hero toggle and tool
    // but leaves the state at -1.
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
    // The remove tool has no toggle of its own in this check: it lights the build toggle, yet
    // sceneControlMode() still answers toolRemove. The tool must therefore be stored by itself and
    // cannot be worked out from the selected toggle.
    setSceneControlMode(Controls::toolRemove);
    EXPECT_EQ(layer.modeToggles.getSelectedToggle(), layer.buildToggle);
    EXPECT_EQ(sceneControlMode(), Controls::toolRemove);
    // With the layer gone there is no toggle to select, but the mode must still be stored and read
    // back. Scene code may set it while no HUD exists.
    controls.reset();
    setSceneControlMode(Controls::toolHero);
    EXPECT_EQ(sceneControlMode(), Controls::toolHero);
}

} // namespace

namespace {

TEST_F(ControlsLayerTest, TheMineralsCounterFollowsTheWalletUntilTheLayerGoes)
{
    // The wallet has to exist before its currency is set, and the layer is built before the change
    // so that the counter's text comes from the change event.
    createPlayerWallet(gameState().localPlayerNumber, nullptr);
    Controls& layer = build();
    setPlayerCurrency("minerals", 120, gameState().localPlayerNumber);
    EXPECT_EQ(layer.mineralCounter->getText(), "m: 120");
    controls.reset();
    // The listener went with the layer.
    setPlayerCurrency("minerals", 80, gameState().localPlayerNumber);
    // The counter died with the layer, so its text can no longer be read and the listener list is
    // checked instead. A listener left behind would call into a destroyed object at the next
    // currency change.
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
    // The test gives up the commander with release() and from here on uses the pointer that
    // getLocalCommander() returns.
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
    // Zero alpha hides the toggle but says nothing about input, so it has to be disabled as well.
    EXPECT_FALSE(layer.heroWeaponToggle->isEnabled());
}

// The installed hero hook reads the local commander's hero for the hero panel and the ability
// column: its points, its ability actions and each ability with its cost, level and target
// (the General's Inspire needs none), through views that stay the same from read to read.
TEST_F(ControlsLayerTest, TheInstalledHeroHookReadsTheLocalHerosPointsActionsAndAbilities)
{
    installControlsHooks();
    EXPECT_FALSE(hudHero().has_value()) << "no commander";
    setLocalCommander(std::make_unique<PlayerCommander>(gameState().localPlayerNumber).release());
    PlayerCommander* local = getLocalCommander();
    // The hook gives an empty optional both without a commander and with a commander that has no
    // hero. Callers must test has_value() before reading any field.
    EXPECT_FALSE(hudHero().has_value()) << "no hero";
    // The General's three abilities, as its kind gives them once placed on a terrain.
    auto hero = std::make_unique<NPCHero>(nullptr, HERO_GENERAL);
    for (const std::int32_t ability : { 0, 1, 2 })
        ASSERT_NE(hero->addAbility(ability), nullptr);
    hero->abilityPoints = 12.5f;
    hero->abilityPointCap = 60.0f;
    // The commander borrows the hero here, while the test's unique_ptr keeps ownership. That is
    // why the pointer is set back to null at the end, before the hero is destroyed.
    local->hero = hero.get();
    const std::optional<HudHero> shown = hudHero();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->id, hero->unitId);
    EXPECT_EQ(shown->level, hero->level);
    EXPECT_FALSE(shown->dead);
    EXPECT_FLOAT_EQ(shown->points, 12.5f);
    EXPECT_FLOAT_EQ(shown->pointsCap, 60.0f);
    // Three separate numbers are read: the points held (12.5), the present cap (60) and the
    // highest cap the hero can reach. Swapping the last two would show up here.
    EXPECT_FLOAT_EQ(shown->pointsMax, hero->maxAbilityPointCap);
    ASSERT_EQ(shown->abilities.size(), 3u);
    ASSERT_EQ(hero->abilities.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const HeroAbilityObject& ability = *hero->abilities[i];
        const HudAbility& entry = shown->abilities[i];
        ASSERT_NE(entry.view, nullptr);
        EXPECT_EQ(entry.view->name(), ability.name);
        EXPECT_FLOAT_EQ(entry.cost, ability.coolDownDuration);
        EXPECT_EQ(entry.requiredLevel, ability.requiredLevel);
        // An ability's action number is FIRST_ABILITY_ORDER plus its index in the hero's list, so
        // the third ability is FIRST_ABILITY_ORDER + 2. Reordering the abilities would change
        // which action a button orders.
        EXPECT_NE(std::find(shown->offeredActions.begin(), shown->offeredActions.end(),
                      NPCHero::FIRST_ABILITY_ORDER + static_cast<std::int32_t>(i)),
            shown->offeredActions.end());
    }
    EXPECT_EQ(shown->abilities[0].view->name(), "Inspire");
    EXPECT_LT(shown->abilities[0].targetMode, 0) << "ordered at once";
    const std::optional<HudHero> again = hudHero();
    ASSERT_TRUE(again.has_value());
    // The addresses are compared, not the contents. Buttons hold on to the view between reads, so
    // building a new one at each read would leave them with a stale pointer.
    EXPECT_EQ(again->abilities[0].view, shown->abilities[0].view) << "a button keeps its view";
    hero->dead = 1;
    EXPECT_TRUE(hudHero()->dead);
    local->hero = nullptr;
    EXPECT_FALSE(hudHero().has_value());
}

} // namespace

namespace {

// The installed item hook gives the campaign's item buttons the local commander's usable items
// that have uses, in its order; a tap files the item record, and once the commander has used
// the item the buttons show its uses left. A button whose commander is gone reads no item.
TEST_F(ControlsLayerTest, TheInstalledItemHookShowsTheLocalCommandersItemsAndTheirUsesAfterAUse)
{
    installControlsHooks();
    resetControlsGameForTests();
    installControlsHooks();
    // The layer's commander list holds the local commander alone.
    characterWorld().findCommander = [](std::int32_t player) {
        // Asking for another player's number gives null, and so does asking before a commander is
        // set. The lambda looks the commander up at each call, so it stays valid after the
        // commander is removed.
        PlayerCommander* local = getLocalCommander();
        return local != nullptr && local->playerNumber == player ? local : nullptr;
    };
    characterWorld().localCommander = [] { return getLocalCommander(); };
    installCommanderItemUser();
    const std::int32_t player = gameState().localPlayerNumber;
    // Using the minerals item pays into this wallet, so it must exist before the record is carried
    // out further down.
    createPlayerWallet(player, nullptr);
    setLocalCommander(std::make_unique<PlayerCommander>(player).release());
    PlayerCommander* local = getLocalCommander();
    // Minerals are added before Heal, but the buttons below show Heal first. The order is that of
    // the commander's own item list, not the order in which uses were gained.
    local->addItemCount(ITEM_MINERALS, 3, false);
    local->addItemCount(ITEM_HEAL, 1, false);
    EXPECT_TRUE(hudItems().size() == COMMANDER_ITEM_COUNT) << "every item of the commander, used or not";

    Controls& layer = build();
    ASSERT_EQ(layer.itemButtons.size(), 2u) << "only the items with uses left";
    EXPECT_EQ(layer.itemButtons[0]->getName(), "Heal");
    EXPECT_EQ(layer.itemButtons[1]->getName(), "Minerals");
    EXPECT_EQ(layer.itemButtons[0]->getCountLabel()->getText(), "1");
    EXPECT_EQ(layer.itemButtons[1]->getCountLabel()->getText(), "3");
    ASSERT_NE(layer.itemButtons[1]->getItem(), nullptr);
    EXPECT_EQ(layer.itemButtons[1]->getItem()->iconName(), local->findItem(ITEM_MINERALS)->icon);
    EXPECT_FLOAT_EQ(layer.itemList->alpha, 1.0f);

    // The tap files a request and nothing more is expected of it; the uses go down when the record
    // is performed. The item is identified by its type in params[0], sent as a float.
    layer.itemButtons[1]->dispatchButtonEvent(ButtonEventType::click, nullptr);
    const std::vector<ActionRecord> records = queued();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].actionType, CommanderActionType::useItem);
    EXPECT_FLOAT_EQ(records[0].params[0], static_cast<float>(ITEM_MINERALS));
    // The record carried out, as the turn does.
    CommanderRecord use;
    use.actionType = records[0].actionType;
    use.player = player;
    use.params = { records[0].params[0], records[0].params[1], records[0].params[2], records[0].params[3],
        records[0].params[4] };
    EXPECT_TRUE(local->performAction(use));
    // The wallet started without minerals, so its balance now equals exactly one payout.
    EXPECT_EQ(getPlayerCurrency("minerals", player), MINERALS_ITEM_AMOUNT);
    // Nothing in the test refreshes the buttons after performAction(), so the use itself has to
    // bring the label from 3 to 2. Heal keeps its 1.
    EXPECT_EQ(layer.itemButtons[1]->getCountLabel()->getText(), "2");
    EXPECT_EQ(layer.itemButtons[0]->getCountLabel()->getText(), "1");

    // The lookup is cleared before the commanders are destroyed, so a button cannot ask for one
    // that is gone. `local` must not be used after the next line.
    setItemCommanderLookup({});
    resetCommandersForTests();
    layer.refreshItemButtons();
    EXPECT_EQ(layer.itemButtons[1]->getCountLabel()->getText(), "0");
    EXPECT_EQ(layer.itemButtons[1]->getItem()->name(), "");
    // The lambdas set above live in the shared character world and would otherwise stay in force
    // for later tests.
    resetCharacterWorldForTests();
}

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
    // The entries are generic objects, so their fields are read through the key names held by the
    // window. Each of the three lines must give one page, in the order passed in.
    for (const Object* entry : window.getEntries()) {
        bodies.push_back(entry->getStringProperty(window.bodyKey));
        EXPECT_EQ(entry->getStringProperty(window.iconKey), "hero_portrait");
        EXPECT_EQ(entry->getStringProperty(window.titleKey), "");
    }
    EXPECT_EQ(bodies, lines);
    EXPECT_EQ(window.getCurrentIndex(), 0);
    // A second dialogue replaces the first one's pages.
    ASSERT_TRUE(commanderWorld().showDialogue({ "Attaaaack!", "Now!" }, ""));
    // Two entries, not five: the new dialogue clears the three old pages before adding its own,
    // and starts again from its first page even though the window was already open.
    ASSERT_EQ(window.getEntries().size(), 2u);
    EXPECT_EQ(window.getCurrentEntry()->getStringProperty(window.bodyKey), "Attaaaack!");
    EXPECT_EQ(window.getCurrentEntry()->getStringProperty(window.iconKey), "");
    // This moves from page 0 to page 1, the last one, and must not close the window. The second
    // showNext() has no page left to go to; that is what closes it, resumes the match and clears
    // the entries.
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
