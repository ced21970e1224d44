// Modes and tools: the tool of each mode, Build mode's pause in a single-player game, the slides
// and their forced replay, the build tutorial, the name label and the targeting window.
#include "tests/game/hud/ControlsFixture.h"

#include "engine/text/TextField.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/BuildableActionToggle.h"
#include "engine/ui/Layout.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/GameObjectMenuWindow.h"
#include "game/hud/GameOverWindow.h"
#include "game/hud/TargetingWindow.h"

namespace {

class ControlsModesTest : public ControlsFixture {
protected:
    // Goes through the fixture's controls pointer, so build() has to run first. The group's own
    // selection does the rest: the tests then read the tool, the pause or the panels that follow
    // from it.
    void choose(ActionToggle* toggle) { controls->modeToggles.selectToggle(toggle, true); }
};

TEST_F(ControlsModesTest, EachModeSetsItsToolAndBuildTakesTheListSelection)
{
    Controls& layer = build();
    choose(layer.selectToggle);
    EXPECT_EQ(Controls::currentTool(), Controls::toolSelect);
    choose(layer.buildToggle);
    // With an empty catalogue only Remove is listed, and the group's auto-select takes it.
    EXPECT_EQ(layer.buildToggles.getSelectedToggle(), layer.removeToggle);
    EXPECT_EQ(Controls::currentTool(), Controls::toolRemove);
    // Guards back(), which is undefined on an empty vector. Remove is recorded as id -1.
    ASSERT_FALSE(selectedIds.empty());
    EXPECT_EQ(selectedIds.back(), -1);
    choose(layer.heroToggle);
    EXPECT_EQ(Controls::currentTool(), Controls::toolHero);
}

TEST_F(ControlsModesTest, BuildModePausesASinglePlayerGameAndHeroResumesIt)
{
    Controls& layer = build();
    choose(layer.buildToggle);
    EXPECT_TRUE(gameState().paused);
    choose(layer.heroToggle);
    EXPECT_FALSE(gameState().paused);
    // Enters Build a second time to test the way out through Select. Without a fresh pause the
    // last check would pass on a game that was already running.
    choose(layer.buildToggle);
    choose(layer.selectToggle);
    EXPECT_FALSE(gameState().paused);
}

TEST_F(ControlsModesTest, BuildModeNeverPausesARunningNetworkedMatch)
{
    networked = true;
    Controls& layer = build();
    choose(layer.buildToggle);
    EXPECT_FALSE(gameState().paused);
}

TEST_F(ControlsModesTest, ThePanelsSlideWithTheModeAndOnlyAForcedCallReplaysThem)
{
    Controls& layer = build();
    // No mode has been chosen yet: the hero panel is in from the start and the build panel rests
    // at -60. The half second lets a slide end before positions are read.
    runFor(0.5f);
    EXPECT_FLOAT_EQ(layer.heroPanel->y, layer.modeRow->y);
    EXPECT_FLOAT_EQ(layer.buildPanel->y, -60.0f);
    choose(layer.buildToggle);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(layer.buildPanel->y, layer.modeRow->y);
    EXPECT_FLOAT_EQ(layer.heroPanel->y, -60.0f);
    EXPECT_FLOAT_EQ(layer.abilityColumn->x, 20.0f);

    // The flags say the build panel is in: a change event does not move it, a forced call does.
    layer.buildPanel->y = 0.0f;
    // A null event makes this a forced call, so the panel put at 0 by hand slides back to the mode
    // row's height.
    layer.onModeChanged(nullptr);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(layer.buildPanel->y, layer.modeRow->y);
    layer.buildPanel->y = 0.0f;
    Event change(ToggleGroupEvent::selectionChanged);
    // The same displacement with a real change event: the panel is still at 0 after half a second,
    // so no slide was started.
    layer.onModeChanged(&change);
    runFor(0.5f);
    EXPECT_FLOAT_EQ(layer.buildPanel->y, 0.0f);
}

struct TutorialCase {
    std::int32_t deviceClass;
    const char* second;
};

// Derives from the modes fixture to keep choose() while adding the device class as a parameter.
class ControlsTutorialTest : public ControlsModesTest, public testing::WithParamInterface<TutorialCase> { };

TEST_P(ControlsTutorialTest, TheBuildTutorialShowsOncePerProfileInScenariosWithTips)
{
    buttonServices().deviceClass = GetParam().deviceClass;
    tips = true;
    // A zero count makes tip 4 count as not yet shown, whatever was stored before.
    tutorialTipCounts()[4] = 0;
    Controls& layer = build();
    choose(layer.buildToggle);
    const std::vector<Object*>& entries = layer.dialogueWindow->getEntries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0]->getStringProperty("body"), "Blocks are shown in the list at the bottom of the screen.");
    EXPECT_EQ(entries[1]->getStringProperty("body"), GetParam().second);
    // Already true while the five entries are still in the window, so the tip is used up by being
    // shown, not by being read.
    EXPECT_TRUE(isTutorialTipDone(4, -1));
    // Emptied so that the last check sees just what a second visit to Build mode would add.
    layer.dialogueWindow->clearEntries();
    choose(layer.heroToggle);
    choose(layer.buildToggle);
    EXPECT_TRUE(layer.dialogueWindow->getEntries().empty());
}

// The device class changes the second entry's wording: 1 gets press and hold, 2 gets the mouse
// hover. The first entry is the same for both.
INSTANTIATE_TEST_SUITE_P(Devices, ControlsTutorialTest,
    testing::Values(TutorialCase { 1, "Press and hold the buttons to see what each block does." },
        TutorialCase { 2, "Hover the mouse over the buttons to see what each block does." }));

TEST_F(ControlsModesTest, NoBuildTutorialWithoutTheScenariosTips)
{
    tutorialTipCounts()[4] = 0;
    Controls& layer = build();
    choose(layer.buildToggle);
    EXPECT_TRUE(layer.dialogueWindow->getEntries().empty());
    // The tip is not used up by this visit, so a later scenario with tips can still show it.
    EXPECT_FALSE(isTutorialTipDone(4, -1));
}

TEST_F(ControlsModesTest, TheNameLabelShowsOverAButtonAboveTheLowerEdgeOnly)
{
    Controls& layer = build();
    Button above;
    above.height = 20.0f;
    above.setPosition(100.0f, 40.0f, 0.0f);
    layer.addChild(&above);
    layer.showNameLabel(&above, "Hero");
    EXPECT_EQ(layer.nameLabel->getText(), "Hero");
    // The button lives on the stack and the layer outlives it, so it is taken out before it is
    // destroyed.
    layer.removeChild(&above);

    Button below;
    below.height = 20.0f;
    below.setPosition(100.0f, -40.0f, 0.0f);
    layer.addChild(&below);
    layer.showNameLabel(&below, "Build");
    // The refused call leaves the label's text as it was, hence still "Hero" rather than "Build"
    // or an empty string.
    EXPECT_EQ(layer.nameLabel->getText(), "Hero");
    layer.removeChild(&below);
}

TEST_F(ControlsModesTest, OpeningTheTargetingWindowResumesExceptInTheSandbox)
{
    for (const std::int32_t type : { GAME_TYPE_CAMPAIGN, GAME_TYPE_SANDBOX }) {
        gameState().gameType = type;
        Controls& layer = build();
        // Paused first so that a resume can be seen: the campaign pass ends running, the sandbox
        // pass stays paused.
        pauseGame();
        layer.startTargeting(3, 0, -1);
        ASSERT_NE(layer.targetingWindow->getAction(), nullptr);
        EXPECT_EQ(layer.targetingWindow->getAction()->actionType, 3);
        Event opened(WindowEvent::opened);
        layer.onTargetingOpened(&opened);
        EXPECT_EQ(gameState().paused, type == GAME_TYPE_SANDBOX) << type;
        resumeGame();
        // Destroys this pass's layer, so the next game type gets a new one; the layer reference is
        // dead from here on.
        controls.reset();
    }
}

} // namespace

namespace {

TEST_F(ControlsModesTest, TheObjectMenuOpensOnlyWhenItHoldsWhatItWasGiven)
{
    Controls& layer = build();
    layer.openObjectMenu(nullptr);
    EXPECT_FALSE(layer.objectMenuWindow->isOpen());
    // The unit entry point is checked on the same window as the object one, and null leaves it
    // shut too.
    layer.openUnitMenu(nullptr);
    EXPECT_FALSE(layer.objectMenuWindow->isOpen());
    Object thing;
    layer.openObjectMenu(&thing);
    EXPECT_EQ(layer.objectMenuWindow->getReferenceObject(), &thing);
    EXPECT_TRUE(layer.objectMenuWindow->isOpen());
    layer.closeObjectMenu();
    // Closing is checked after a second of frames, which leaves it time to finish.
    runFor(1.0f);
    EXPECT_FALSE(layer.objectMenuWindow->isOpen());
}

TEST_F(ControlsModesTest, WithoutABattleTerrainLeavingSelectModeKeepsTheObjectMenu)
{
    Controls& layer = build();
    Object thing;
    layer.modeToggles.selectToggle(layer.selectToggle, true);
    layer.openObjectMenu(&thing);
    ASSERT_TRUE(layer.objectMenuWindow->isOpen());
    // Without a battle terrain the menu stays: the rings and the menu go with the terrain's
    // characters.
    layer.modeToggles.selectToggle(layer.heroToggle, true);
    // A close begun by the mode change would have finished within this second, so an open window
    // means none was begun.
    runFor(1.0f);
    EXPECT_TRUE(layer.objectMenuWindow->isOpen());
}

TEST_F(ControlsModesTest, ClosingTheQuickChatEndsItsPingTargeting)
{
    Controls& layer = build();
    layer.startTargeting(3, 0, -1);
    ASSERT_TRUE(layer.targetingWindow->isOpen());
    // The close event is handed over directly; the quick chat itself is never opened here.
    Event closed(WindowEvent::closed);
    layer.onMessageWindowClosed(&closed);
    runFor(1.0f);
    EXPECT_FALSE(layer.targetingWindow->isOpen());
    KMGameActionPtr ability = newKMGameAction(36);
    // Subject 41 tells this action apart from the one startTargeting() made earlier.
    ability->subjectId = 41;
    GameObjectReferenceWindow::setTargetFields(*ability, TargetingWindow::MODE_UNIT, -1);
    layer.targetUnitAction(nullptr, ability.get());
    ASSERT_NE(layer.targetingWindow->getAction(), nullptr);
    EXPECT_EQ(layer.targetingWindow->getAction()->subjectId, 41);
    EXPECT_TRUE(layer.targetingWindow->isOpen());
    layer.cancelTargeting();
    runFor(1.0f);
    EXPECT_FALSE(layer.targetingWindow->isOpen());
}

} // namespace

namespace {

TEST_F(ControlsModesTest, ABlockingWindowKeepsTheGamePausedWhenBuildModeEnds)
{
    Controls& layer = build();
    choose(layer.buildToggle);
    ASSERT_TRUE(gameState().paused);
    layer.showWindow(layer.gameOverWindow, 1, false);
    choose(layer.heroToggle);
    EXPECT_TRUE(gameState().paused);
    layer.hideWindow(layer.gameOverWindow, false);
    // The mode is already Hero, so no further mode change will lift the pause; this call checks
    // again once the window is gone.
    layer.resumeIfUnblocked();
    EXPECT_FALSE(gameState().paused);
}

} // namespace
