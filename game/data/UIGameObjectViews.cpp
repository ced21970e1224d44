#include "game/data/UIGameObjectViews.h"

#include "game/data/GameWeapon.h"

BuildableView::BuildableView(BuildableObject& viewed)
    : buildable(&viewed)
    , own(viewed)
{
}

const UIUsable* BuildableView::linkedUsable() const
{
    if (buildable->weapon != viewedWeapon) {
        viewedWeapon = buildable->weapon;
        weapon.reset();
        if (viewedWeapon != nullptr)
            weapon.emplace(*viewedWeapon);
    }
    return weapon ? &*weapon : nullptr;
}

void installUIGameHooks()
{
    uiGameHooks().allUnlocked = [] { return isUnrestrictedBuild(); };
}
