// UIGameObjectViews: the game's usables, buildables and hero abilities seen through the
// interfaces the in-match buttons read, and the installer of the game state those buttons ask.
#pragma once

#include "engine/ui/UIGameObjects.h"
#include "game/data/BuildableObject.h"
#include "game/data/HeroAbilityObject.h"

#include <optional>

// The usable state of an object (a buildable, an item or a weapon); the object outlives it.
class UsableView : public UIUsable {
public:
    explicit UsableView(IUsable& viewed)
        : usable(&viewed)
    {
    }
    float currentUses() const override { return usable->uses; }
    std::int32_t usesLeft() const override { return usable->getUsesLeft(); }
    float groupUses() const override { return usable->groupUses; }
    float maxUses() const override { return usable->maxUses; }
    float groupSize() const override { return usable->groupSize; }
    float coolDownDuration() const override { return usable->coolDownDuration; }
    bool isCoolingDown() const override { return usable->isCoolingDown(); }
    float coolDownProgress() const override { return usable->getCoolDownProgress(); }
    bool isReloading() const override { return usable->isReloading(); }
    float reloadProgress() const override { return usable->getReloadProgress(); }

private:
    IUsable* usable;
};

// A buildable (an item too) with its weapon, when it has one, as the linked usable object; the
// buildable outlives the view.
class BuildableView : public UIBuildable {
public:
    explicit BuildableView(BuildableObject& viewed);

    float currentUses() const override { return own.currentUses(); }
    std::int32_t usesLeft() const override { return own.usesLeft(); }
    float groupUses() const override { return own.groupUses(); }
    float maxUses() const override { return own.maxUses(); }
    float groupSize() const override { return own.groupSize(); }
    float coolDownDuration() const override { return own.coolDownDuration(); }
    bool isCoolingDown() const override { return own.isCoolingDown(); }
    float coolDownProgress() const override { return own.coolDownProgress(); }
    bool isReloading() const override { return own.isReloading(); }
    float reloadProgress() const override { return own.reloadProgress(); }

    std::string name() const override { return buildable->name; }
    std::string description() const override { return buildable->description; }
    std::int32_t kind() const override { return buildable->kind; }
    std::int32_t level() const override { return buildable->requiredLevel; }
    std::string iconName() const override { return buildable->icon; }
    // The block face drawn in lists is the block's tile of the block texture atlas.
    std::int32_t blockType() const override { return buildable->textureIndex; }
    float iconOffsetX() const override { return buildable->iconOffsetX; }
    float iconOffsetY() const override { return buildable->iconOffsetY; }
    bool isEnabled() const override { return buildable->enabled; }
    const UIUsable* linkedUsable() const override;

private:
    BuildableObject* buildable;
    UsableView own;
    // The view of the weapon the buildable has now (it may be given another).
    mutable GameWeapon* viewedWeapon = nullptr;
    mutable std::optional<UsableView> weapon;
};

// What a hero ability's button shows of it, copied when the view is made: a button may keep
// the view after the hero, and its abilities, are gone. Its cool-down duration is its cost in
// hero ability points.
class HeroAbilityView : public UIHeroAbility {
public:
    explicit HeroAbilityView(const HeroAbilityObject& viewed);
    std::string name() const override { return name_; }
    std::string description() const override { return description_; }
    std::int32_t level() const override { return level_; }
    std::string iconName() const override { return iconName_; }
    float iconOffsetX() const override { return iconOffsetX_; }
    float iconOffsetY() const override { return iconOffsetY_; }
    float cost() const override { return cost_; }

    // Whether the view shows what the ability now holds.
    bool shows(const HeroAbilityObject& ability) const;

private:
    std::string name_;
    std::string description_;
    std::int32_t level_;
    std::string iconName_;
    float iconOffsetX_;
    float iconOffsetY_;
    float cost_;
};

// The buttons read the catalogue's everything-unlocked flag. The local commander is left to
// the units subsystem, which installs its lookup in uiGameHooks().localCommander.
void installUIGameHooks();
