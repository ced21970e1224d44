// The modes and tools of the in-match controls: the mode switch and its panels, the name label,
// the build tutorial and the object menu and targeting operations.
#include "game/hud/Controls.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Log.h"
#include "engine/display/UIBounds.h"
#include "engine/text/TextField.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "game/data/InputAction.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/ControlsGame.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/GameObjectMenuWindow.h"
#include "game/hud/TargetingWindow.h"
#include "game/units/TerrainCharacter.h"
#include "game/world/BlockPower.h"
#include "game/world/Environment.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <array>

using corvane::uiBounds;

namespace {

constexpr int slideEasing = 2;
constexpr int linearEasing = 0;
constexpr float slideSeconds = 0.2f;
constexpr float slideDelay = 0.1f;
constexpr float hiddenPanelY = -60.0f;
constexpr float columnHiddenX = 20.0f;
constexpr float listPeekScroll = 300.0f;
constexpr float listScrollBackSeconds = 0.45f;
constexpr std::int32_t teamRingIcon = 8;
constexpr std::int32_t white = 255;
constexpr std::int32_t buildTutorialTip = 4;
constexpr std::int32_t configuredTipCount = -1;
constexpr float nameLabelGap = 16.0f;
constexpr float nameLabelNudge = 1.0f;
constexpr float nameFadeSeconds = 0.1f;
constexpr float nameHoldSeconds = 1.0f;
constexpr int lastLevel = -1;
constexpr int topChildIndex = 0;
constexpr int menuLevel = 0;

// The touch list below must keep this element count: showBuildTutorial picks one of the two with a
// conditional expression, which needs both to have the same array type. The opening line about the
// block list is added there separately, so the tutorial has five pages.
constexpr std::array<const char*, 4> pointerTutorial { {
    "Hover the mouse over the buttons to see what each block does.",
    "Select a block from the list, and click the ground to place it.",
    "Blocks cost minerals to build, which are shown at the top of the screen.",
    "When you're done building, click the hero button (next to the build button) or press H to resume playing.",
} };
constexpr std::array<const char*, 4> touchTutorial { {
    "Press and hold the buttons to see what each block does.",
    "Select a block from the list, and tap the ground to place it.",
    "Blocks cost minerals to build, which are shown at the top of the screen.",
    "When you're done building, tap the hero button (next to the build button) to resume playing.",
} };

// Null panels are skipped here, so onModeChanged can slide a panel without testing for it first.
// The same holds for slideX.
void slideY(DisplayObject* panel, float target, float delay)
{
    if (panel != nullptr)
        AnimatorObject::animateY(defaultAnimator(), panel, slideEasing, &panel->y, AnimatorObject::START_CANCEL_NOW,
            slideSeconds, target, delay);
}

void slideX(DisplayObject* column, float target, float delay)
{
    if (column != nullptr)
        AnimatorObject::animateX(defaultAnimator(), column, slideEasing, &column->x,
            AnimatorObject::START_CANCEL_NOW, slideSeconds, target, delay);
}

// Null while there is no environment; callers either test the result or hand it on to a window.
Terrain* battleTerrain()
{
    Environment* environment = gameState().environment;
    return environment != nullptr ? environment->terrain : nullptr;
}

bool isPointerDevice()
{
    return buttonServices().deviceClass == ButtonServices::pointerDeviceClass;
}

} // namespace

// A null event means a forced pass: the panels are moved to their places even when the shown flags
// already match the mode, and no name label appears. With a real event a panel slides only when
// its flag changes, so choosing the same mode twice starts no second slide.
void Controls::onModeChanged(Event* event)
{
    const bool forced = event == nullptr;
    ToggleButton* selected = modeToggles.getSelectedToggle();
    // The block chosen for building and the selected characters are dropped on each call, before
    // the mode is known, so neither carries over into another mode.
    selectedBuildable = nullptr;
    Terrain* terrain = battleTerrain();
    if (terrain != nullptr)
        terrain->deselectCharacters(-1);
    const bool selecting = selected != nullptr && selected == selectToggle;
    const bool heroMode = selected != nullptr && selected == heroToggle;
    const bool building = selected != nullptr && selected == buildToggle;
    if (selecting || heroMode)
        setCurrentTool(selecting ? toolSelect : toolHero);
    // Build mode sets no tool here; it goes through the build list's own selection handler, called
    // without an event.
    if (building)
        onBuildSelectionChanged(nullptr);
    // With no toggle selected, or one that is none of the three, the panels, pause state and cost
    // labels stay as they were. Past this point selected is not null, which the name label below
    // relies on.
    if (!selecting && !heroMode && !building)
        return;
    if (heroMode) {
        if (!heroPanelShown || forced) {
            heroPanelShown = true;
            // Panels enter after 0.1 s and leave at once. Going from build to hero, the build
            // panel moves from 0 to 0.2 s and the hero panel from 0.1 to 0.3 s, so they overlap
            // only briefly.
            slideY(heroPanel, modeRow->y, slideDelay);
            if (abilityColumn != nullptr)
                slideX(abilityColumn, -abilityColumn->width, slideDelay);
        }
    } else if (heroPanelShown || forced) {
        heroPanelShown = false;
        slideY(heroPanel, hiddenPanelY, 0.0f);
        // Select mode sends the column further out, by the right margin: with a margin of 44 the
        // target is 64, while build mode stops at 20.
        slideX(abilityColumn, selecting ? uiBounds().getRightMargin() + columnHiddenX : columnHiddenX, 0.0f);
    }
    if (building) {
        if (!buildPanelShown || forced) {
            buildPanelShown = true;
            slideY(buildPanel, modeRow->y, slideDelay);
            if (buildList != nullptr) {
                // The list is put up to 300 units along and then runs back to its start in 0.45 s.
                // The minimum keeps a short list within its range: if it can scroll only 120, it
                // starts at 120.
                buildList->scrollX = std::min(buildList->getMaxScrollX(0), listPeekScroll);
                buildList->scrollToPosition(0.0f, buildList->scrollY, listScrollBackSeconds, 0.0f);
            }
            showBuildTutorial();
        }
    } else if (buildPanelShown || forced) {
        buildPanelShown = false;
        slideY(buildPanel, hiddenPanelY, 0.0f);
    }
    // On a pointer device visibility follows the flags immediately, so a leaving panel disappears
    // without its slide being seen. The item list has no slide in this method and simply goes with
    // the hero panel.
    if (isPointerDevice()) {
        if (buildPanel != nullptr)
            buildPanel->setVisible(buildPanelShown);
        if (abilityColumn != nullptr)
            abilityColumn->setVisible(heroPanelShown);
        if (itemList != nullptr)
            itemList->setVisible(heroPanelShown);
    }
    if (!forced && gameState().gamePhase == GAME_PHASE_PLAYING)
        showNameLabel(selected, selected->getName());
    // This test is the precondition of showPowerRangesAndRings, which uses the terrain without
    // checking it again.
    if (terrain != nullptr)
        showPowerRangesAndRings(building, selecting);
    // Only a match that is not networked pauses for building. Other modes, and building in a
    // networked match, go through resumeIfUnblocked, which also ends the pause left by an earlier
    // build mode when nothing else holds it.
    if (building && !hudNetworkedMatchActive())
        pauseGame();
    else
        resumeIfUnblocked();
    updateCostLabels();
}

// Needs a battle terrain. Each call sets the state of the whole grid and of the characters from
// the two flags, so it needs no record of the previous mode: building shows ranges, selecting
// shows rings, and hero mode, with both flags false, hides both.
void Controls::showPowerRangesAndRings(bool building, bool selecting)
{
    for (PowerGridBlock* block : powerGridBlocks()) {
        if (block == nullptr || block->isRemoved())
            continue;
        if (building)
            block->showRangeDisplay();
        else
            block->hideRangeDisplay();
    }
    Terrain* terrain = battleTerrain();
    // The object menu belongs to select mode, so it closes on a change to any other.
    if (!selecting && objectMenuWindow != nullptr)
        objectMenuWindow->close(true);
    for (ITerrainCharacter* character : terrain->characters) {
        if (character == nullptr)
            continue;
        // Showing the ring works through the interface, but hiding it is done on TerrainCharacter,
        // hence the cast; it gives null for other kinds of character, which are passed over.
        if (selecting)
            character->showStatusIcon(teamRingIcon, white, white, white);
        else if (auto* shown = dynamic_cast<TerrainCharacter*>(character))
            shown->hideStatusIcon(teamRingIcon);
    }
}

void Controls::showBuildTutorial()
{
    if (!hudScenarioShowsTips() || isTutorialTipDone(buildTutorialTip, configuredTipCount))
        return;
    // Recorded before the pages are queued, with the same count that the test above uses, so the
    // next entry into build mode is measured against this showing.
    setTutorialTipCount(buildTutorialTip, configuredTipCount);
    if (dialogueWindow == nullptr)
        return;
    // addDialogue appends, so pages left from an earlier dialogue would otherwise come first. The
    // empty last argument is the separator, which keeps each line whole as one page.
    dialogueWindow->clearEntries();
    dialogueWindow->addDialogue("Blocks are shown in the list at the bottom of the screen.", "", "", "");
    for (const char* line : isPointerDevice() ? pointerTutorial : touchTutorial)
        dialogueWindow->addDialogue(line, "", "", "");
    dialogueWindow->open(true, lastLevel);
}

// Places the label by the button's top centre and lets it fade in and out by itself. The point
// goes through global coordinates because the button may sit in a panel with its own position and
// scale.
void Controls::showNameLabel(DisplayObject* button, const std::string& name)
{
    if (button == nullptr || nameLabel == nullptr)
        return;
    const std::array<float, 2> top = button->localToGlobal(true, button->width / 2.0f, button->height);
    const std::array<float, 2> point = globalToLocal(true, top[0], top[1]);
    // A button whose top is at or below this layer's zero line, as in a panel that is still out of
    // view, gets no label.
    if (point[1] <= 0.0f)
        return;
    // The text must be set before the position, which is worked out from its width. With the point
    // at x 200, a left bound of 10 and text 60 wide at scale 1, x is 200 - 10 - 30 + 1 = 161. For
    // a button 40 high and an anchor scale of 1.5, y is (40 + 16) * 1.5 = 84.
    nameLabel->assignText(name);
    const float scale = bottomRightAnchor != nullptr ? bottomRightAnchor->scaleY : 1.0f;
    nameLabel->setPosition(point[0] - uiBounds().getLeft() - nameLabel->getTextWidth() * nameLabel->scaleX / 2.0f + nameLabelNudge,
        (button->height + nameLabelGap) * scale, 0.0f);
    AnimatorObject::animateAlpha(defaultAnimator(), nameLabel, linearEasing, &nameLabel->alpha,
        AnimatorObject::START_CANCEL_NOW, nameFadeSeconds, 1.0f, 0.0f);
    // Passes 0 where the fade-in passes START_CANCEL_NOW, so that this delayed fade-out can wait
    // on the same alpha without displacing the fade-in.
    AnimatorObject::animateAlpha(
        defaultAnimator(), nameLabel, linearEasing, &nameLabel->alpha, 0, nameFadeSeconds, 0.0f, nameHoldSeconds);
}

void Controls::openObjectMenu(Object* object)
{
    if (objectMenuWindow == nullptr)
        return;
    objectMenuWindow->setTerrain(battleTerrain());
    objectMenuWindow->setReferenceObject(object);
    // The window decides whether it has something to show; without a reference it is left as it
    // is. The unit menu follows the same steps.
    if (objectMenuWindow->hasReference())
        Layer2D::showWindow(objectMenuWindow, menuLevel, true);
}

void Controls::openUnitMenu(ITerrainCharacter* unit)
{
    if (objectMenuWindow == nullptr)
        return;
    objectMenuWindow->setTerrain(battleTerrain());
    objectMenuWindow->setUnit(unit);
    if (objectMenuWindow->hasReference())
        Layer2D::showWindow(objectMenuWindow, menuLevel, true);
}

void Controls::openBlockMenu(Block* block)
{
    if (objectMenuWindow == nullptr)
        return;
    objectMenuWindow->setTerrain(battleTerrain());
    objectMenuWindow->setBlock(block);
    // Reads the block back from the window, so both the test and the logged coordinates concern
    // what the menu really holds, which need not be the argument.
    if (const Block* held = objectMenuWindow->getBlock(); held != nullptr) {
        appendLog("Controls::openBlockMenu - the object menu of the block at (%d, %d, %d)", held->gridX, held->gridY,
            held->gridZ);
        Layer2D::showWindow(objectMenuWindow, menuLevel, true);
    }
}

void Controls::closeObjectMenu()
{
    if (objectMenuWindow != nullptr)
        Layer2D::hideWindow(objectMenuWindow, true);
}

// The terrain is set before the target in all three ways into targeting. The window is shown
// before setChildIndex, which moves it among this layer's children, and the ordinary controls are
// hidden meanwhile. The block and unit variants differ only in what they hand to the window and in
// hiding the controls first.
void Controls::startTargeting(std::int32_t actionType, std::int32_t targetMode, std::int32_t targetTeam)
{
    if (targetingWindow == nullptr)
        return;
    targetingWindow->setTerrain(battleTerrain());
    targetingWindow->beginTargeting(actionType, targetMode, targetTeam);
    Layer2D::showWindow(targetingWindow, menuLevel, true);
    setChildIndex(targetingWindow, topChildIndex);
    hideControls(false);
}

void Controls::targetBlockAction(Block* block, GameAction* action)
{
    if (targetingWindow == nullptr)
        return;
    targetingWindow->setTerrain(battleTerrain());
    targetingWindow->setBlockAction(block, action);
    hideControls(false);
    Layer2D::showWindow(targetingWindow, menuLevel, true);
    setChildIndex(targetingWindow, topChildIndex);
}

void Controls::targetUnitAction(ITerrainCharacter* unit, GameAction* action)
{
    if (targetingWindow == nullptr)
        return;
    targetingWindow->setTerrain(battleTerrain());
    targetingWindow->setUnitAction(unit, action);
    hideControls(false);
    Layer2D::showWindow(targetingWindow, menuLevel, true);
    setChildIndex(targetingWindow, topChildIndex);
}

void Controls::cancelTargeting()
{
    // Comes before the window test, so the controls return even when there is no targeting window.
    showControls(false);
    if (targetingWindow != nullptr)
        Layer2D::hideWindow(targetingWindow, true);
}

void Controls::onTargetingOpened(Event* event)
{
    (void)event;
    // Build mode may have paused the game, and targeting outside the sandbox needs it running. In
    // the sandbox the pause state is left alone.
    if (gameState().gameType != GAME_TYPE_SANDBOX)
        resumeGame();
}

void Controls::onTargetingClosed(Event* event)
{
    (void)event;
    showControls(false);
    // Unlike opening, closing resumes only if nothing else still blocks the game.
    resumeIfUnblocked();
}

void Controls::onMessageWindowClosed(Event* event)
{
    (void)event;
    // Only hides the window; bringing back the controls is left to onTargetingClosed.
    if (targetingWindow != nullptr)
        Layer2D::hideWindow(targetingWindow, true);
}
