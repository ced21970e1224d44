#include "game/hud/ControlsGame.h"

#include "engine/online/IGameNetwork.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/BuildableActionToggle.h"
#include "engine/ui/UIGameObjects.h"
#include "game/data/UIGameObjectViews.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/hud/Controls.h"
#include "game/hud/DialogueWindow.h"
#include "game/hud/PauseWindow.h"
#include "game/units/CommanderWorld.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/units/TerrainCharacter.h"
#include "game/units/UnitFactory.h"
#include "game/world/Block.h"
#include "game/world/EnvironmentHooks.h"

#include <memory>
#include <optional>

namespace {

constexpr std::int32_t noRace = -1;
constexpr std::int32_t noPlayer = -1;

// The local commander as the buttons read it.
class LocalCommanderView : public UICommander {
public:
    const UIHero* hero() const override { return nullptr; }
    std::int32_t techLevel() const override
    {
        const PlayerCommander* commander = getLocalCommander();
        return commander != nullptr ? commander->getTechLevel() : 0;
    }
    std::int32_t heroLevel() const override
    {
        const PlayerCommander* commander = getLocalCommander();
        return commander != nullptr ? commander->heroLevel : 0;
    }
};

// Selects the toggle that carries the tool; true when there was one.
bool selectToolToggle(Controls& controls, std::int32_t tool)
{
    if (tool == Controls::toolSelect && controls.selectToggle != nullptr)
        return controls.modeToggles.selectToggle(controls.selectToggle, true);
    if (tool == Controls::toolHero && controls.heroToggle != nullptr)
        return controls.modeToggles.selectToggle(controls.heroToggle, true);
    if (tool != Controls::toolRemove && tool != Controls::toolPlace)
        return false;
    if (controls.buildToggle == nullptr)
        return false;
    ToggleButton* wanted = tool == Controls::toolRemove
        ? static_cast<ToggleButton*>(controls.removeToggle)
        : (controls.buildListToggles.empty() ? nullptr : static_cast<ToggleButton*>(controls.buildListToggles.front()));
    if (wanted == nullptr)
        return false;
    controls.buildToggles.selectToggle(wanted, false);
    controls.modeToggles.selectToggle(controls.buildToggle, true);
    controls.onBuildSelectionChanged(nullptr);
    return true;
}

} // namespace

ControlsGame& controlsGame()
{
    static ControlsGame hooks;
    return hooks;
}

void resetControlsGameForTests()
{
    controlsGame() = ControlsGame {};
}

std::optional<HudHero> hudHero()
{
    return controlsGame().hero ? controlsGame().hero() : std::nullopt;
}

std::vector<HudItem> hudItems()
{
    return controlsGame().items ? controlsGame().items() : std::vector<HudItem> {};
}

HudHeroWeapons hudHeroWeapons()
{
    return controlsGame().heroWeapons ? controlsGame().heroWeapons() : HudHeroWeapons {};
}

bool hudCommanderOffers(std::int32_t type)
{
    return controlsGame().commanderOffers ? controlsGame().commanderOffers(type) : false;
}

std::int32_t hudCommanderRace()
{
    return controlsGame().commanderRace ? controlsGame().commanderRace() : noRace;
}

bool hudHasLocalCommander()
{
    return controlsGame().hasLocalCommander ? controlsGame().hasLocalCommander() : false;
}

void hudSelectBuildable(std::int32_t id)
{
    if (controlsGame().selectBuildable)
        controlsGame().selectBuildable(id);
}

bool hudScenarioShowsTips()
{
    return controlsGame().scenarioShowsTips ? controlsGame().scenarioShowsTips() : false;
}

bool hudNetworkedMatchActive()
{
    return controlsGame().networkedMatchActive ? controlsGame().networkedMatchActive() : false;
}

void installControlsHooks()
{
    ControlsGame& game = controlsGame();
    game.hasLocalCommander = [] { return getLocalCommander() != nullptr; };
    game.commanderRace = [] {
        const PlayerCommander* commander = getLocalCommander();
        return commander != nullptr ? commander->race : noRace;
    };
    game.commanderOffers = [](std::int32_t type) {
        PlayerCommander* commander = getLocalCommander();
        return commander != nullptr && commander->findAction(type) != nullptr;
    };
    game.selectBuildable = [](std::int32_t id) {
        if (PlayerCommander* commander = getLocalCommander())
            commander->selectBuildableByType(id);
    };
    game.heroWeapons = [] {
        HudHeroWeapons weapons;
        const PlayerCommander* commander = getLocalCommander();
        weapons.hasHeroTypes = commander != nullptr && !commander->heroTypes.empty();
        if (!weapons.hasHeroTypes)
            return weapons;
        // A preview hero of the first type, made without a terrain and gone at once.
        std::unique_ptr<TerrainCharacter> preview
            = createUnitFromType(nullptr, commander->heroTypes.front().get(), noPlayer, nullptr);
        if (preview == nullptr)
            return weapons;
        weapons.hasSecondaryWeapon = preview->meleeWeapon != nullptr && preview->rangedWeapon != nullptr;
        weapons.primaryIsMelee
            = preview->currentWeapon == nullptr || preview->currentWeapon == preview->meleeWeapon.get();
        preview.reset();
        return weapons;
    };
    game.scenarioShowsTips = [] {
        const GameScenario* scenario = currentScenario();
        return scenario != nullptr && scenario->isTutorial;
    };
    game.networkedMatchActive = [] { return getGameNetwork().isMatchActive(); };
    // filled by the heroes: the hero and the items as the controls read them

    if (!uiGameHooks().localCommander) {
        static const LocalCommanderView view;
        uiGameHooks().localCommander
            = []() -> const UICommander* { return getLocalCommander() != nullptr ? &view : nullptr; };
    }

    EnvironmentHooks& scene = environmentHooks();
    scene.controlMode = [] { return Controls::currentTool(); };
    scene.setControlMode = [](std::int32_t mode) {
        Controls* controls = Controls::current();
        if (controls == nullptr || !selectToolToggle(*controls, mode))
            Controls::setCurrentTool(mode);
    };
    scene.isModalWindowOpen = [] {
        const Controls* controls = Controls::current();
        return controls != nullptr && controls->isBlockingWindowOpen(false);
    };
    scene.isCoverOverlayVisible = [] {
        const Controls* controls = Controls::current();
        return controls != nullptr && controls->isWindowCoverEnabled();
    };
    scene.raiseHudEvent = [](std::int32_t type, Block* block, ITerrainCharacter* character) {
        Controls* controls = Controls::current();
        if (controls == nullptr)
            return;
        if (type == Controls::blockWindowEvent && block != nullptr)
            controls->openBlockMenu(block);
        else if (type == Controls::unitWindowEvent && character != nullptr)
            controls->openUnitMenu(character);
    };
    scene.isAttackMoveSelected = [] {
        const Controls* controls = Controls::current();
        return controls != nullptr && controls->attackMoveToggle != nullptr && controls->attackMoveToggle->isSelected();
    };
    scene.deselectAttackMove = [] {
        Controls* controls = Controls::current();
        if (controls != nullptr && controls->attackMoveToggle != nullptr)
            controls->attackMoveToggle->setSelected(false);
    };

    CommanderWorld& commanders = commanderWorld();
    commanders.showArrow = [](float x, float y, float seconds) {
        if (Controls* controls = Controls::current())
            controls->showArrow(true, x, y, seconds, 0.0f);
    };
    // A script's dialogue: one page per line, the speaker's portrait on each, over the match,
    // which waits while the window is open (Controls::showWindow) unless a networked match runs.
    commanders.showDialogue = [](const std::vector<std::string>& lines, const std::string& icon) {
        Controls* controls = Controls::current();
        if (controls == nullptr || controls->dialogueWindow == nullptr)
            return false;
        DialogueWindow& window = *controls->dialogueWindow;
        window.clearEntries();
        for (const std::string& line : lines)
            window.addDialogue(line, "", icon, "");
        window.open(true, -1);
        return true;
    };
    commanders.refreshItemButtons = [] {
        if (Controls* controls = Controls::current())
            controls->refreshItemButtons();
    };
    commanders.updateCostLabels = [] {
        if (Controls* controls = Controls::current())
            controls->updateCostLabels();
    };
    commanders.refreshUnitPanels = [](NPCUnitType* type) {
        Controls* controls = Controls::current();
        if (controls != nullptr && controls->pauseWindow != nullptr)
            controls->pauseWindow->refreshUnitPanels(type);
    };
}
