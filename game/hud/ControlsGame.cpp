/*
 * Connects the HUD to the running match through tables of callbacks. installControlsHooks fills
 * the HUD's own table and hooks of the UI, the environment and the commander world, while the hud
 * functions read the first table and give a neutral answer where a hook is not set. Through these
 * the HUD asks for the local commander, hero and items, and the game asks the HUD about its tool,
 * windows and buttons. Callbacks that need the commander or the current Controls look them up at
 * each call, so they hold across matches and treat null as an ordinary case.
 */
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
#include "game/units/NPCHero.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/units/TerrainCharacter.h"
#include "game/units/UnitFactory.h"
#include "game/world/Block.h"
#include "game/world/EnvironmentHooks.h"

#include <map>
#include <memory>
#include <optional>

namespace {

// Stands both for a missing commander and for a commanderRace hook that is not set, so callers
// have one value to test.
constexpr std::int32_t noRace = -1;
constexpr std::int32_t noPlayer = -1;

// The local commander as the buttons read it.
class LocalCommanderView : public UICommander {
public:
    // Readers of this view get no hero; the HUD receives the hero as a HudHero from hudHero
    // instead.
    const UIHero* hero() const override { return nullptr; }
    std::int32_t techLevel() const override
    {
        // Looking the commander up at each read lets one static view serve whichever commander is
        // current; without one the level reads as 0.
        const PlayerCommander* commander = getLocalCommander();
        return commander != nullptr ? commander->getTechLevel() : 0;
    }
    std::int32_t heroLevel() const override
    {
        const PlayerCommander* commander = getLocalCommander();
        return commander != nullptr ? commander->heroLevel : 0;
    }
};

// The views the ability buttons show of the local hero's abilities. A button may still hold a
// view when the hero it showed is gone, so views are kept for the process; a view copies what it
// shows, and one is made for each different ability shown (the catalogue's few dozen at most),
// so the same ability of a later hero reuses it and the button sees no change.
std::vector<std::unique_ptr<HeroAbilityView>>& abilityViews()
{
    // Each view sits behind its own pointer, so its address stays the same when the vector grows.
    // Buttons hold these addresses.
    static std::vector<std::unique_ptr<HeroAbilityView>> views;
    return views;
}

const HeroAbilityView* abilityViewFor(const HeroAbilityObject& ability)
{
    std::vector<std::unique_ptr<HeroAbilityView>>& views = abilityViews();
    for (const std::unique_ptr<HeroAbilityView>& view : views)
        if (view->shows(ability))
            return view.get();
    views.push_back(std::make_unique<HeroAbilityView>(ability));
    return views.back().get();
}

// The local commander's hero as the hero panel and the ability column read it: its abilities
// with their costs, levels and targets.
std::optional<HudHero> localHudHero()
{
    PlayerCommander* commander = getLocalCommander();
    // The cast also yields null for a hero that is not an NPCHero, which then reads as no hero. A
    // dead hero is still returned, with its dead flag set, so the caller can tell it from none.
    auto* hero = commander != nullptr ? dynamic_cast<NPCHero*>(commander->getHero()) : nullptr;
    if (hero == nullptr)
        return std::nullopt;
    HudHero shown;
    shown.id = hero->unitId;
    shown.level = hero->level;
    shown.dead = hero->dead != 0;
    shown.removed = hero->isDestroyed();
    shown.points = hero->abilityPoints;
    shown.pointsCap = hero->abilityPointCap;
    shown.pointsMax = hero->maxAbilityPointCap;
    for (const CharacterAction& action : hero->actions)
        shown.offeredActions.push_back(action.type);
    for (std::size_t slot = 0; slot < hero->abilities.size(); ++slot) {
        HeroAbilityObject* ability = hero->abilities[slot].get();
        if (ability == nullptr)
            continue;
        HudAbility entry;
        entry.view = abilityViewFor(*ability);
        entry.requiredLevel = ability->requiredLevel;
        entry.cost = ability->coolDownDuration;
        // An ability without a target is ordered at once; the others open the targeting window
        // with the target fields of the hero's ability action, as the window reads any order.
        const CharacterAction* order = hero->findAction(NPCHero::FIRST_ABILITY_ORDER + static_cast<std::int32_t>(slot));
        // The order type is counted from the ability's slot, not from its place in
        // shown.abilities: with slot 1 empty, slot 2 still asks for FIRST_ABILITY_ORDER + 2
        // although it becomes the second entry. If the hero lacks that action, the target fields
        // keep their defaults.
        if (ability->targeting != ABILITY_TARGET_NONE && order != nullptr) {
            entry.targetMode = order->targetMode;
            entry.targetTeam = order->targetTeam;
            entry.range = order->range;
        }
        // Sampled at this moment, so a HudHero that is kept does not follow later changes; the
        // caller has to ask for a new one.
        entry.usableNow = ability->canUse();
        shown.abilities.push_back(entry);
    }
    return shown;
}

// A usable item of the local commander as its button shows it, found by its id at every read:
// a button made for one match never reads an item of a commander that is gone (no item: the
// neutral answers, which show no uses).
class LocalItemView : public UIBuildable {
public:
    explicit LocalItemView(std::int32_t id)
        : itemId(id)
    {
    }

    float currentUses() const override
    {
        // The second argument is the answer when the item is gone, and its type is also the type
        // that read returns: passing 0 instead of 0.0f here would cut 2.5 uses to 2.
        return read([](const BuildableView& item) { return item.currentUses(); }, 0.0f);
    }
    std::int32_t usesLeft() const override
    {
        return read([](const BuildableView& item) { return item.usesLeft(); }, 0);
    }
    float groupUses() const override
    {
        return read([](const BuildableView& item) { return item.groupUses(); }, 0.0f);
    }
    float maxUses() const override
    {
        return read([](const BuildableView& item) { return item.maxUses(); }, 0.0f);
    }
    float groupSize() const override
    {
        return read([](const BuildableView& item) { return item.groupSize(); }, 0.0f);
    }
    float coolDownDuration() const override
    {
        return read([](const BuildableView& item) { return item.coolDownDuration(); }, 0.0f);
    }
    bool isCoolingDown() const override
    {
        return read([](const BuildableView& item) { return item.isCoolingDown(); }, false);
    }
    float coolDownProgress() const override
    {
        return read([](const BuildableView& item) { return item.coolDownProgress(); }, 0.0f);
    }
    bool isReloading() const override
    {
        return read([](const BuildableView& item) { return item.isReloading(); }, false);
    }
    float reloadProgress() const override
    {
        return read([](const BuildableView& item) { return item.reloadProgress(); }, 0.0f);
    }
    std::string name() const override
    {
        return read([](const BuildableView& item) { return item.name(); }, std::string());
    }
    std::string description() const override
    {
        return read([](const BuildableView& item) { return item.description(); }, std::string());
    }
    std::int32_t kind() const override
    {
        // The neutral kind is -1 and not 0, so a missing item does not pass for one of kind 0.
        return read([](const BuildableView& item) { return item.kind(); }, -1);
    }
    std::int32_t level() const override
    {
        return read([](const BuildableView& item) { return item.level(); }, 0);
    }
    std::string iconName() const override
    {
        return read([](const BuildableView& item) { return item.iconName(); }, std::string());
    }
    std::int32_t blockType() const override { return noBlockType; }
    float iconOffsetX() const override
    {
        return read([](const BuildableView& item) { return item.iconOffsetX(); }, 0.0f);
    }
    float iconOffsetY() const override
    {
        return read([](const BuildableView& item) { return item.iconOffsetY(); }, 0.0f);
    }
    bool isEnabled() const override
    {
        return read([](const BuildableView& item) { return item.isEnabled(); }, false);
    }
    // An item has no weapon whose usage a button shows.
    const UIUsable* linkedUsable() const override { return nullptr; }

private:
    // Gives the neutral value both when there is no local commander and when the commander has no
    // item with this id. The BuildableView exists only for the length of the call, so an answer
    // must return a value of its own and not a pointer into the view.
    template <typename Read, typename Value> Value read(Read answer, Value neutral) const
    {
        PlayerCommander* commander = getLocalCommander();
        UsableItemObject* item = commander != nullptr ? commander->findItem(itemId) : nullptr;
        if (item == nullptr)
            return neutral;
        return answer(BuildableView(*item));
    }

    std::int32_t itemId;
};

// One view per item id, kept for the process: a button may still hold one after its match.
const LocalItemView* itemViewFor(std::int32_t id)
{
    static std::map<std::int32_t, std::unique_ptr<LocalItemView>> views;
    // For a new id, operator[] inserts an empty pointer, which the test below then fills. Later
    // insertions do not move the view, so a pointer handed to a button stays valid.
    std::unique_ptr<LocalItemView>& view = views[id];
    if (view == nullptr)
        view = std::make_unique<LocalItemView>(id);
    return view.get();
}

// The local commander's usable items, in its order, as the hero panel's item buttons read them.
std::vector<HudItem> localHudItems()
{
    std::vector<HudItem> shown;
    PlayerCommander* commander = getLocalCommander();
    if (commander == nullptr)
        return shown;
    // Locked and editor-only items are listed too, with their flags, which leaves the choice of
    // what to show to the reader. Null entries are dropped, so a position in the result need not
    // match one in commander->items.
    for (const auto& item : commander->items) {
        if (item == nullptr)
            continue;
        HudItem entry;
        entry.id = item->id;
        entry.name = item->name;
        entry.editorOnly = item->editorOnly;
        entry.unlocked = item->unlocked;
        entry.usesLeft = item->getUsesLeft();
        entry.usableNow = item->canUse();
        // The other fields are copies taken now, while the view looks the item up again at each
        // read.
        entry.view = itemViewFor(item->id);
        shown.push_back(std::move(entry));
    }
    return shown;
}

// Selects the toggle that carries the tool; true when there was one.
bool selectToolToggle(Controls& controls, std::int32_t tool)
{
    // If the toggle for the wanted tool does not exist, control falls through to the
    // remove-or-place test below, which answers false.
    if (tool == Controls::toolSelect && controls.selectToggle != nullptr)
        return controls.modeToggles.selectToggle(controls.selectToggle, true);
    if (tool == Controls::toolHero && controls.heroToggle != nullptr)
        return controls.modeToggles.selectToggle(controls.heroToggle, true);
    if (tool != Controls::toolRemove && tool != Controls::toolPlace)
        return false;
    if (controls.buildToggle == nullptr)
        return false;
    // Placing takes the first toggle of the build list, and an empty list counts as having no
    // toggle. The casts give the branches of the conditional a common type.
    ToggleButton* wanted = tool == Controls::toolRemove
        ? static_cast<ToggleButton*>(controls.removeToggle)
        : (controls.buildListToggles.empty() ? nullptr : static_cast<ToggleButton*>(controls.buildListToggles.front()));
    if (wanted == nullptr)
        return false;
    // The toggle inside the build group is chosen before the build mode itself, and the selection
    // handler is called last, when both groups are already set.
    controls.buildToggles.selectToggle(wanted, false);
    controls.modeToggles.selectToggle(controls.buildToggle, true);
    controls.onBuildSelectionChanged(nullptr);
    return true;
}

} // namespace

ControlsGame& controlsGame()
{
    // Created at first use, so the table exists whichever code asks for it first.
    static ControlsGame hooks;
    return hooks;
}

void resetControlsGameForTests()
{
    // Assigning a fresh table resets all of the HUD's own hooks together. What
    // installControlsHooks put into the UI, environment and commander tables stays in place.
    controlsGame() = ControlsGame {};
}

std::optional<HudHero> hudHero()
{
    // The hook is tested because it may not have been installed. The empty result is the same as
    // for a missing hero, so a caller cannot tell the two apart.
    return controlsGame().hero ? controlsGame().hero() : std::nullopt;
}

std::vector<HudItem> hudItems()
{
    return controlsGame().items ? controlsGame().items() : std::vector<HudItem> {};
}

HudHeroWeapons hudHeroWeapons()
{
    // The installed hook builds a preview unit at each call when there are hero types, which makes
    // this dearer than a plain read.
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
    // Without the hook the selection is dropped silently.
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
        // Whether the action can be used at the moment plays no part; it is enough that the
        // commander has one of this type.
        return commander != nullptr && commander->findAction(type) != nullptr;
    };
    game.selectBuildable = [](std::int32_t id) {
        if (PlayerCommander* commander = getLocalCommander())
            commander->selectBuildableByType(id);
    };
    game.heroWeapons = [] {
        HudHeroWeapons weapons;
        const PlayerCommander* commander = getLocalCommander();
        // Set before the early returns, so that when no preview can be made the caller still
        // learns that hero types exist.
        weapons.hasHeroTypes = commander != nullptr && !commander->heroTypes.empty();
        if (!weapons.hasHeroTypes)
            return weapons;
        // A preview hero of the first type, made without a terrain and gone at once.
        std::unique_ptr<TerrainCharacter> preview
            = createUnitFromType(nullptr, commander->heroTypes.front().get(), noPlayer, nullptr);
        if (preview == nullptr)
            return weapons;
        // A ranged or melee weapon alone does not count as a secondary one; the hero must carry
        // both.
        weapons.hasSecondaryWeapon = preview->meleeWeapon != nullptr && preview->rangedWeapon != nullptr;
        // No current weapon counts as melee, so this is also true for a hero without weapons.
        weapons.primaryIsMelee
            = preview->currentWeapon == nullptr || preview->currentWeapon == preview->meleeWeapon.get();
        // The weapon checks have to come before this, since the preview owns the weapons they look
        // at.
        preview.reset();
        return weapons;
    };
    game.scenarioShowsTips = [] {
        const GameScenario* scenario = currentScenario();
        return scenario != nullptr && scenario->isTutorial;
    };
    game.networkedMatchActive = [] { return getGameNetwork().isMatchActive(); };
    game.hero = [] { return localHudHero(); };
    game.items = [] { return localHudItems(); };

    // A localCommander hook that is already set is kept, unlike the other hooks here, which each
    // call replaces.
    if (!uiGameHooks().localCommander) {
        // Being static, the view can be used by the lambda without a capture and outlasts the
        // match. The lambda returns null when there is no commander, which levels of 0 alone would
        // not show.
        static const LocalCommanderView view;
        uiGameHooks().localCommander
            = []() -> const UICommander* { return getLocalCommander() != nullptr ? &view : nullptr; };
    }

    EnvironmentHooks& scene = environmentHooks();
    scene.controlMode = [] { return Controls::currentTool(); };
    scene.setControlMode = [](std::int32_t mode) {
        Controls* controls = Controls::current();
        // The toggles are tried first, so that the buttons follow a tool chosen by the game. The
        // mode is stored directly only when there are no controls or no toggle took it, for
        // example when placing with an empty build list.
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
        // An event opens a menu only together with its matching object; a block event without a
        // block does nothing, and neither do other event types.
        if (type == Controls::blockWindowEvent && block != nullptr)
            controls->openBlockMenu(block);
        else if (type == Controls::unitWindowEvent && character != nullptr)
            controls->openUnitMenu(character);
    };
    scene.isAttackMoveSelected = [] {
        const Controls* controls = Controls::current();
        // The toggle may be missing even while controls exist, and then attack-move reads as not
        // selected.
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
        // The result tells the caller whether the window was opened. Without controls or a
        // dialogue window the lines are dropped.
        if (controls == nullptr || controls->dialogueWindow == nullptr)
            return false;
        DialogueWindow& window = *controls->dialogueWindow;
        // Entries of an earlier dialogue are cleared first, or the new pages would be added to
        // them.
        window.clearEntries();
        for (const std::string& line : lines)
            window.addDialogue(line, "", icon, "");
        window.open(true, -1);
        return true;
    };
    commanders.refreshItemButtons = [] {
        // With no controls there are no buttons to refresh, so the request is dropped and not kept
        // for later; the cost labels below are treated the same way.
        if (Controls* controls = Controls::current())
            controls->refreshItemButtons();
    };
    commanders.updateCostLabels = [] {
        if (Controls* controls = Controls::current())
            controls->updateCostLabels();
    };
    commanders.refreshUnitPanels = [](NPCUnitType* type) {
        Controls* controls = Controls::current();
        // The unit panels are reached through the pause window, so it must exist as well as the
        // controls; otherwise nothing is refreshed.
        if (controls != nullptr && controls->pauseWindow != nullptr)
            controls->pauseWindow->refreshUnitPanels(type);
    };
}
