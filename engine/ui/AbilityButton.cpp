/*
 * Shows one ability on a button and keeps its look in step with the local commander's hero.
 * Setting an ability forgets the hero seen before and then updates at once; later updates rebuild
 * the indicator only when the hero's serial number or level changes. The brightness is worked out
 * on each update, because ability points can change without either of them changing.
 */
#include "engine/ui/AbilityButton.h"

#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/UIGameObjects.h"

#include <string>

AbilityButton::AbilityButton()
{
    className = "AbilityButton";
    applySlotButtonLook(*this);
    tooltipDelay = SlotButton::tooltipDelay;
    tooltipAlignH = sideLeft;
    tooltipAlignV = sideCentre;
    tooltipOffsetX = slotTooltipOffsetX;
    tooltipOffsetY = 0.0f;
}

AbilityButton::~AbilityButton() = default;

// The pointer is kept and read by later updates, so the ability must stay alive until another one
// or null is set.
void AbilityButton::setAbility(const UIHeroAbility* shown)
{
    ability = shown;
    // Must precede the update, which would otherwise see the same hero and keep the previous
    // ability's indicator.
    seenHeroSerial = noneSeen;
    if (shown != nullptr)
        setGameObjectTooltip(*this, shown->name(), shown->description());
    else
        setTooltip("", "");
    updateAbilityState();
}

void AbilityButton::removeIndicator()
{
    if (DisplayObject* old = indicator.get(); old != nullptr)
        old->destroy(true);
    indicator = nullptr;
}

// Needs a non-null ability, which the caller checks. The new object has no parent yet; the caller
// adds it.
DisplayObject* AbilityButton::makeIndicator(std::int32_t commanderHeroLevel)
{
    if (ability->level() > commanderHeroLevel) {
        auto* label = new TextField(levelStyle, levelFontSize, levelGridRows, levelGridColumns);
        label->setWidth(width);
        label->assignText(levelPrefix + std::to_string(ability->level()));
        // With height 40 and text height 10 the y is 15 + 4 = 19.
        label->setPosition2D(levelX, (height - label->getTextHeight(false)) / 2.0f + levelRise);
        return label;
    }
    auto* icon = new Sprite(ability->iconName(), 0.0f, 0.0f);
    icon->alignPivot(AlignCode::centre, AlignCode::centre, GameObjectIcon::keepDepth);
    icon->setPosition2D(width / 2.0f + ability->iconOffsetX(), height / 2.0f + ability->iconOffsetY());
    return icon;
}

void AbilityButton::updateAbilityState()
{
    const UICommander* commander = uiLocalCommander();
    const UIHero* hero = commander != nullptr ? commander->hero() : nullptr;
    // Rebuilding is limited to a change of hero or level, so repeated updates do not create new
    // objects.
    if (hero != nullptr && (hero->serialNumber() != seenHeroSerial || hero->level() != seenHeroLevel)) {
        seenHeroSerial = hero->serialNumber();
        seenHeroLevel = hero->level();
        removeIndicator();
        if (ability != nullptr) {
            // A hero was found, so the commander is not null here.
            DisplayObject* made = makeIndicator(commander->heroLevel());
            indicator = made;
            addChild(made);
        }
    }
    // Both level and points must suffice: a level 3 ability of cost 1 stays dimmed for a level 3
    // hero with 0 points.
    const bool ready = ability != nullptr && hero != nullptr && ability->level() <= hero->level()
        && ability->cost() <= hero->abilityPoints();
    const float shownAlpha = ready ? 1.0f : notReadyAlpha;
    if (hero == nullptr || ability == nullptr)
        removeIndicator();
    // Runs after the rebuild, so a new indicator gets the current brightness too.
    if (DisplayObject* shown = indicator.get(); shown != nullptr)
        shown->setAlpha(shownAlpha);
    if (Sprite* background = getBackground(); background != nullptr)
        background->setAlpha(shownAlpha);
}
