// The hero panel and abilities of the in-match controls: the hero weapon toggle, the campaign's
// item buttons, the three ability buttons with the ability-point bar, and the records they queue.
#include "game/hud/Controls.h"

#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/ui/AbilityButton.h"
#include "engine/ui/ActionToggle.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/UsableItemButton.h"
#include "game/data/Player.h"
#include "game/flow/GameState.h"
#include "game/hud/ControlsGame.h"
#include "game/hud/TargetingWindow.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "game/multiplayer/ActionRecord.h"
#include "game/multiplayer/LockstepQueue.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr float panelHeight = 50.0f;
constexpr float panelReserve = 160.0f;
constexpr float panelGap = 30.0f;
// The panel is 50 units high and placed at y -60 under the bottom-right anchor, so it spans -60 to
// -10 in the anchor's own units.
constexpr float hiddenPanelY = -60.0f;
constexpr int centred = AlignCode::centre;
constexpr int keepDepth = -1;
constexpr float weaponIconPosition = 18.0f;
constexpr float singleWeaponAlpha = 0.4f;
constexpr const char* meleeIcon = "ui_icon_sword";
constexpr const char* rangedIcon = "ui_icon_gun";
constexpr const char* iconName = "icon";
constexpr float listGap = 4.0f;
constexpr float listHeight = 48.0f;
constexpr float listMargin = 6.0f;
constexpr float listY = -6.0f;
constexpr float columnWidth = 41.0f;
constexpr float columnX = 20.0f;
constexpr float columnY = -170.0f;
constexpr float buttonGap = 4.0f;
constexpr std::int32_t abilityCount = 3;
// One less than the first ability's action type: buildAbilityColumn adds 1, 2 and 3 to it, so the
// buttons carry the types 35, 36 and 37.
constexpr std::int32_t firstAbilityAction = 34;
constexpr float barWidth = 3.0f;
constexpr float barX = -10.0f;
constexpr std::int32_t barColor = 0x00FF00;
constexpr std::int32_t abilityMarkColor = 0xFFFFFF;
constexpr float capMarkAlpha = 0.5f;
constexpr float readyMarkAlpha = 0.75f;
constexpr float markHeight = 1.0f;
constexpr float markOverhang = 2.0f;
// Share of the remaining gap that the bar closes on one update, so its speed follows the number of
// updates and not the time passed.
constexpr float barFollowShare = 0.1f;
// Shrinking by a tenth at a time never reaches zero, so a scale below this one is set to zero
// outright.
constexpr float barEmptyScale = 0.01f;
constexpr std::int32_t weaponActionType = 11;
constexpr std::int32_t itemActionType = 13;
constexpr float meleeParameter = 2.0f;
constexpr float rangedParameter = 1.0f;

// Finds the child by the name that buildHeroPanel gave the icon. An owner without such a child, or
// with one that is not a Sprite, is left as it is.
void setNamedIcon(DisplayObject* owner, const std::string& image)
{
    auto* icon = dynamic_cast<Sprite*>(owner->getChildByName(iconName));
    if (icon == nullptr)
        return;
    icon->setImage(image, 0.0f, 0.0f);
    // The pivot is set again after the image, since the new picture may differ in size from the
    // old one.
    icon->alignPivot(centred, centred, keepDepth);
}

std::unique_ptr<Fill> makeMark(std::int32_t color, float markWidth, float alphaValue)
{
    return std::make_unique<Fill>(color, markWidth, markHeight, alphaValue, markWidth, markHeight);
}

} // namespace

// The bottom-right anchor and the mode row must exist before this runs, as both are read without a
// check. The toggle is built ahead of the item list because the list's width depends on where the
// toggle stands and whether it shows.
void Controls::buildHeroPanel()
{
    const float anchorScale = bottomRightAnchor->scaleX;
    // The row's x is in the anchor's units and the layer's width is not, so x is scaled up, the
    // reserve taken off, and the result scaled back. With a width of 1280, x -200 and scale 2:
    // (1280 - 400 - 160) / 2 = 360.
    const float panelWidth = (width + modeRow->x * anchorScale - panelReserve) / anchorScale;
    auto panel = std::make_unique<DisplayObject>();
    panel->width = panelWidth;
    panel->height = panelHeight;
    panel->setPosition(modeRow->x - panelWidth - panelGap, hiddenPanelY, 0.0f);
    heroPanel = bottomRightAnchor->addChild(panel.release());

    auto toggle = std::make_unique<ActionToggle>();
    toggle->setActionId("Hero Weapon");
    if (Sprite* highlight = toggle->getSlotHighlight())
        highlight->destroy(false);
    heroWeaponToggle = static_cast<ActionToggle*>(heroPanel->addChild(toggle.release()));
    heroWeaponToggle->setPosition(panelWidth - heroWeaponToggle->width, 0.0f, 0.0f);
    heroWeaponToggle->addEventListener(ToggleEvent::toggled, Functor(this, &Controls::onHeroWeaponToggled));
    const HudHeroWeapons weapons = hudHeroWeapons();
    // Selected means melee throughout. Without hero types the toggle stays in place but is
    // disabled and fully transparent; with a single weapon it is selected, disabled and dimmed;
    // with two weapons it starts on the primary one and can be switched.
    if (!weapons.hasHeroTypes) {
        heroWeaponToggle->disable();
        heroWeaponToggle->setAlpha(0.0f);
    } else if (!weapons.hasSecondaryWeapon) {
        heroWeaponToggle->setSelected(true);
        heroWeaponToggle->disable();
        heroWeaponToggle->setAlpha(singleWeaponAlpha);
    } else {
        heroWeaponToggle->setSelected(weapons.primaryIsMelee);
    }
    auto icon = std::make_unique<Sprite>(heroWeaponToggle->isSelected() ? meleeIcon : rangedIcon, 0.0f, 0.0f);
    icon->setName(iconName);
    icon->alignPivot(centred, centred, keepDepth);
    icon->setPosition(weaponIconPosition, weaponIconPosition, 0.0f);
    heroWeaponToggle->addChild(icon.release());

    // Only a fully transparent toggle gives its room to the list; the dimmed one still counts. In
    // a panel 360 wide with the toggle at x 324, the list gets 320, or 360 when the toggle is
    // hidden.
    const float listWidth = heroWeaponToggle->alpha > 0.0f ? heroWeaponToggle->x - listGap : panelWidth;
    auto list = std::make_unique<List>(ListOrientation::horizontal, listWidth, listHeight);
    list->margin = listMargin;
    list->spacing = modeRow->spacing;
    list->setCullItems(true);
    list->setPosition(0.0f, listY, 0.0f);
    itemList = static_cast<List*>(heroPanel->addChild(list.release()));

    // Other game types get no item buttons, which also keeps showItemsTutorial from opening there.
    if (gameState().gameType == GAME_TYPE_CAMPAIGN) {
        for (const HudItem& item : hudItems()) {
            // Only a count of exactly zero drops the item, so the negative count of an unlimited
            // one passes.
            if (item.editorOnly || !item.unlocked || item.usesLeft == 0)
                continue;
            auto button = std::make_unique<UsableItemButton>(item.view);
            button->setName(item.name);
            // onItemClicked reads the id back from the tag to look the item up again.
            button->setTag(item.id);
            button->setActionId(item.name);
            button->addEventListener(ButtonEventType::click, Functor(this, &Controls::onItemClicked));
            itemButtons.push_back(static_cast<UsableItemButton*>(itemList->addItem(button.release(), true)));
        }
    }
    // With nothing to scroll, an empty list is made transparent and a filled one shrinks to its
    // content and moves to the right. A list that does scroll keeps its full width.
    if (itemList->getMaxScrollX(0) <= 0.0f) {
        if (itemButtons.empty()) {
            itemList->setAlpha(0.0f);
        } else {
            if (const Layout* content = itemList->getContentLayout())
                itemList->setSize(content->width, itemList->height);
            // Sets the list's right edge from the toggle. With the toggle at 324 the edge lies at
            // 324 - 4 + 6 = 326, so a list 150 wide starts at 176.
            itemList->setPosition(heroWeaponToggle->x - listGap + listMargin - itemList->width, itemList->y, 0.0f);
        }
    }
}

// Needs the top-right anchor and the pause button to be in place. The buttons come first because
// they add up the column's height, which then sets the column's position and the length of the
// bar.
void Controls::buildAbilityColumn()
{
    auto column = std::make_unique<DisplayObject>();
    column->width = columnWidth;
    column->setPosition(columnX, columnY, 0.0f);
    abilityColumn = topRightAnchor->addChild(column.release());
    for (std::int32_t i = 1; i <= abilityCount; ++i) {
        auto button = std::make_unique<AbilityButton>();
        button->setActionId("Ability " + std::to_string(i));
        button->setTag(firstAbilityAction + i);
        // The height so far doubles as the next button's y. With buttons 41 high they land at 0,
        // 45 and 90, and the height ends at 135, or 131 once the last gap is taken off below.
        button->setPosition(0.0f, abilityColumn->height, 0.0f);
        button->addEventListener(ButtonEventType::click, Functor(this, &Controls::onAbilityClicked));
        auto* made = static_cast<AbilityButton*>(abilityColumn->addChild(button.release()));
        abilityButtons.push_back(made);
        abilityColumn->height += made->height + buttonGap;
    }
    abilityColumn->height -= buttonGap;
    // Replaces the first y: the column now ends one gap above the pause button's top edge, which
    // is its y less the scaled pivot. For a top edge at 200 and a height of 131, y is 65.
    abilityColumn->setPosition(abilityColumn->x,
        pauseButton->y - pauseButton->pivot.y * pauseButton->scaleY - abilityColumn->height - buttonGap, 0.0f);
    auto bar = std::make_unique<Sprite>("ui_controls_vbar", barWidth, abilityColumn->height);
    bar->setColor(barColor, bar->alpha);
    bar->setPosition(barX, 0.0f, 0.0f);
    energyBar = static_cast<Sprite*>(abilityColumn->addChild(bar.release()));
    // The marks sit in a holder beside the bar and not inside it, so the bar's changing scale does
    // not move or squash them and they can be cleared on their own.
    auto marks = std::make_unique<DisplayObject>();
    marks->setPosition(energyBar->x, energyBar->y, 0.0f);
    energyMarks = abilityColumn->addChild(marks.release());
}

// Runs after the toggle has changed, so its state is already the wanted weapon. The icon changes
// only when a record is queued; a refused switch leaves the old icon.
void Controls::onHeroWeaponToggled(Event* event)
{
    (void)event;
    if (heroWeaponToggle == nullptr || !hudHasLocalCommander() || !hudCommanderOffers(weaponActionType))
        return;
    const bool melee = heroWeaponToggle->isSelected();
    queueLockstepAction(weaponActionType, QUEUE_FORCED, { melee ? meleeParameter : rangedParameter, 0, 0, 0, 0 });
    setNamedIcon(heroWeaponToggle, melee ? meleeIcon : rangedIcon);
}

// The event's data must point to a Button, since the first cast is unchecked; only the step to the
// item button is tested at run time.
void Controls::onItemClicked(Event* event)
{
    auto* button = event != nullptr ? dynamic_cast<UsableItemButton*>(static_cast<Button*>(event->data)) : nullptr;
    if (button == nullptr)
        return;
    const std::int32_t id = button->getTag();
    // The items are read afresh, as their state may have changed since the buttons were built. The
    // local vector also keeps the found entry alive until its name is shown.
    const std::vector<HudItem> items = hudItems();
    auto found = std::find_if(items.begin(), items.end(), [id](const HudItem& item) { return item.id == id; });
    if (found == items.end() || !found->usableNow)
        return;
    if (!hudHasLocalCommander() || !hudCommanderOffers(itemActionType))
        return;
    // Record parameters are floats, which hold whole ids exactly up to 16,777,216.
    queueLockstepAction(itemActionType, QUEUE_FORCED, { static_cast<float>(id), 0, 0, 0, 0 });
    showNameLabel(button, found->name);
}

void Controls::refreshItemButtons()
{
    for (UsableItemButton* button : itemButtons)
        button->updateCount();
}

// Checks the click against the hero's present state, then takes one of two ways: an ability
// without a target is queued at once, while one with a target becomes an action that
// targetUnitAction carries on with.
void Controls::onAbilityClicked(Event* event)
{
    auto* button = event != nullptr ? dynamic_cast<AbilityButton*>(static_cast<Button*>(event->data)) : nullptr;
    const std::optional<HudHero> hero = hudHero();
    if (button == nullptr || !hero || button->getAbility() == nullptr)
        return;
    // Matched by the address of the view, so the hero hook must hand out the same view objects
    // that updateAbilityColumn put on the buttons.
    auto ability = std::find_if(hero->abilities.begin(), hero->abilities.end(),
        [button](const HudAbility& entry) { return entry.view == button->getAbility(); });
    if (ability == hero->abilities.end() || !ability->usableNow)
        return;
    if (hero->dead || hero->removed || hero->level < ability->requiredLevel)
        return;
    const std::int32_t type = button->getTag();
    if (std::find(hero->offeredActions.begin(), hero->offeredActions.end(), type) == hero->offeredActions.end())
        return;
    // Points equal to the cost are enough: a cost of 50 passes with exactly 50 points.
    if (ability->cost > hero->points)
        return;
    if (ability->targetMode < 0) {
        queueLockstepActionOnObject(type, QUEUE_FORCED, ActionKind::unit, hero->id);
        return;
    }
    Environment* environment = gameState().environment;
    ITerrainCharacter* heroCharacter
        = environment != nullptr && environment->terrain != nullptr ? environment->terrain->findCharacterById(hero->id)
                                                                    : nullptr;
    // The hero's ability as an action of the hero's, with the ability's target fields.
    heroAbilityAction = newKMGameAction(type);
    heroAbilityAction->subjectId = hero->id;
    heroAbilityAction->subjectKind = TargetingWindow::OBJECT_KIND_UNIT;
    heroAbilityAction->category = GameAction::CATEGORY_UNIT;
    // The ability's reach, which the targeting window outlines around the hero.
    heroAbilityAction->range = ability->range;
    GameObjectReferenceWindow::setTargetFields(*heroAbilityAction, static_cast<std::int16_t>(ability->targetMode),
        static_cast<std::int16_t>(ability->targetTeam));
    if (targetingWindow != nullptr)
        targetingWindow->checkRange = false;
    // The action is passed as a bare pointer and stays owned by heroAbilityAction, which holds it
    // until another targeted ability replaces it. The character is null when there is no
    // environment or terrain.
    targetUnitAction(heroCharacter, heroAbilityAction.get());
}

// Meant to be called repeatedly. shownHeroId tells whether the marks and buttons belong to the
// present hero: a change rebuilds them, otherwise only alphas, the cap and the bar move on. In the
// marks' holder child 0 is the cap and child i + 1 belongs to ability i.
void Controls::updateAbilityColumn()
{
    if (energyBar == nullptr || energyMarks == nullptr)
        return;
    const std::optional<HudHero> hero = hudHero();
    if (!hero || hero->dead || hero->removed) {
        // Clears once, on the update that loses the hero. Resetting the id also makes a hero that
        // returns with the same id get its marks and buttons back.
        if (shownHeroId >= 0) {
            shownHeroId = -1;
            energyMarks->destroyAllChildren();
            for (AbilityButton* button : abilityButtons)
                button->setAbility(nullptr);
        }
        // The bar drains by a tenth of itself per update: 1, 0.9, 0.81 and so on, reaching zero
        // from full after 44 updates.
        float scale = energyBar->scaleY - barFollowShare * energyBar->scaleY;
        if (scale < barEmptyScale)
            scale = 0.0f;
        energyBar->setScale(energyBar->scaleX, scale, energyBar->scaleZ);
        return;
    }
    // Bar units per point: a bar 131 high with a maximum of 100 gives 1.31, so a cost of 50 is
    // marked at 65.5. A maximum of zero gives 0 instead of a division by zero.
    const float k = hero->pointsMax > 0.0f ? energyBar->height / hero->pointsMax : 0.0f;
    const std::size_t shown = std::min(hero->abilities.size(), abilityButtons.size());
    auto markAlpha
        = [&](const HudAbility& ability) { return hero->level < ability.requiredLevel ? 0.0f : readyMarkAlpha; };
    if (shownHeroId != hero->id) {
        shownHeroId = hero->id;
        energyMarks->destroyAllChildren();
        // The cap goes in first, because the code below finds it at index 0.
        auto cap = makeMark(barColor, energyBar->width, capMarkAlpha);
        cap->setPosition(0.0f, hero->pointsCap * k, 0.0f);
        energyMarks->addChild(cap.release());
        for (std::size_t i = 0; i < shown; ++i) {
            const HudAbility& ability = hero->abilities[i];
            abilityButtons[i]->setAbility(ability.view);
            const float markWidth = energyBar->width + markOverhang;
            auto mark = makeMark(abilityMarkColor, markWidth, markAlpha(ability));
            // Centres the wider mark on the bar: (3 - 5) / 2 = -1, one unit over on each side.
            mark->setPosition((energyBar->width - markWidth) / 2.0f, ability.cost * k, 0.0f);
            energyMarks->addChild(mark.release());
        }
    } else {
        // The hero may have gained a level since the marks were made, so a mark hidden for its
        // required level can appear now.
        for (std::size_t i = 0; i < shown; ++i)
            if (static_cast<int>(i) + 1 < energyMarks->getNumChildren())
                energyMarks->getChildAt(static_cast<int>(i) + 1)->setAlpha(markAlpha(hero->abilities[i]));
    }
    const float share = hero->pointsMax > 0.0f ? hero->points / hero->pointsMax : 0.0f;
    // Moves a tenth of the way to the target: from 0.2 towards 0.7 the scale becomes 0.25.
    energyBar->setScale(
        energyBar->scaleX, energyBar->scaleY + (share - energyBar->scaleY) * barFollowShare, energyBar->scaleZ);
    if (energyMarks->getNumChildren() > 0) {
        DisplayObject* cap = energyMarks->getChildAt(0);
        cap->setPosition(cap->x, hero->pointsCap * k, 0.0f);
    }
}
