/*
 * Lets the in-match interface read live game objects: the buildable view wraps the object it is
 * given, while the hero ability view compares its stored copy with the ability.
 */
#include "game/data/UIGameObjectViews.h"

#include "game/data/GameWeapon.h"

BuildableView::BuildableView(BuildableObject& viewed)
    : buildable(&viewed)
    , own(viewed)
{
}

const UIUsable* BuildableView::linkedUsable() const
{
    // The wrapper is rebuilt only when the buildable's weapon pointer changes; a buildable without
    // a weapon yields null.
    if (buildable->weapon != viewedWeapon) {
        viewedWeapon = buildable->weapon;
        weapon.reset();
        if (viewedWeapon != nullptr)
            weapon.emplace(*viewedWeapon);
    }
    return weapon ? &*weapon : nullptr;
}

HeroAbilityView::HeroAbilityView(const HeroAbilityObject& viewed)
    : name_(viewed.name)
    , description_(viewed.description)
    , level_(viewed.requiredLevel)
    , iconName_(viewed.icon)
    , iconOffsetX_(viewed.iconOffsetX)
    , iconOffsetY_(viewed.iconOffsetY)
    , cost_(viewed.coolDownDuration)
{
}

bool HeroAbilityView::shows(const HeroAbilityObject& ability) const
{
    return name_ == ability.name && description_ == ability.description && level_ == ability.requiredLevel
        && iconName_ == ability.icon && iconOffsetX_ == ability.iconOffsetX && iconOffsetY_ == ability.iconOffsetY
        && cost_ == ability.coolDownDuration;
}

void installUIGameHooks()
{
    // The build is asked on each call, not once at installation.
    uiGameHooks().allUnlocked = [] { return isUnrestrictedBuild(); };
}
