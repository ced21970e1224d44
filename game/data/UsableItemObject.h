// UsableItemObject: a one-shot power bought with rare minerals and spent in battle (heal,
// ability points, revive, invulnerability, reinforcements, minerals), and the local player's
// list of the six items.
#pragma once

#include "game/data/BuildableObject.h"

#include <cstdint>
#include <functional>

class IDestructable;

inline constexpr int32_t USABLE_ITEM_COUNT = 6;
inline constexpr int32_t USABLE_ITEM_MAX_USES = 5;
inline constexpr float INVULNERABLE_ITEM_SECONDS = 45.0f;
inline constexpr float HEAL_ITEM_AMOUNT = 500.0f;
inline constexpr int32_t MINERALS_ITEM_AMOUNT = 100;
// A spawn timer this high spawns at the next spawn check.
inline constexpr float SPAWN_NOW_TIMER = 10000.0f;

enum UsableItemType : int32_t {
    ITEM_HEAL = 0,
    ITEM_ABILITY_POINTS = 1,
    ITEM_REVIVE = 2,
    ITEM_INVULNERABLE = 3,
    ITEM_REINFORCE = 4,
    ITEM_MINERALS = 5,
};

// What an item asks of the commander that uses it; the units subsystem implements it.
class ItemCommander {
public:
    virtual ~ItemCommander() = default;
    virtual int32_t playerNumber() const = 0;
    // The current hero's health, or null without a hero.
    virtual IDestructable* hero() = 0;
    virtual float abilityPoints() const = 0;
    virtual float maxAbilityPoints() const = 0;
    virtual void setAbilityPoints(float points) = 0;
    virtual int32_t heroTypeCount() const = 0;
    virtual bool isActive() const = 0;
    // The squads' switch (Reinforce), and the hero's (Revive), the same unless told apart.
    virtual bool isSpawningEnabled() const = 0;
    virtual bool isHeroSpawningEnabled() const { return isSpawningEnabled(); }
    virtual void setFirstHeroTypeRespawnTimer(float timer) = 0;
    virtual void addHeroInvulnerableTime(float seconds) = 0;
    // Every unit type whose level requirement is not above the tech level.
    virtual void setAvailableUnitTypeSpawnTimers(float timer) = 0;
    // The combat rules' showing of the item on the hero, and the hero's icon effect.
    virtual void showItemOnHero(const BuildableObject& item) = 0;
    virtual void showItemIconEffect(const BuildableObject& item) = 0;
};
// The commander of a player (negative: the local commander), or null. Installed by the units
// subsystem; the default finds none.
void setItemCommanderLookup(std::function<ItemCommander*(int32_t player)> lookup);

class UsableItemObject : public BuildableObject {
public:
    UsableItemObject(int32_t itemType, int32_t owner);

    // A lockstep action: the effect when a use is left; false only when the effect cannot
    // apply (the use is kept), true otherwise, also when no use was left.
    bool use() override;

    // -1: the local player.
    int32_t player = -1;
    float duration = 0.0f;
    int32_t furtherInt = 1;

private:
    bool applyEffect(ItemCommander& commander);
};

// The item of the type 0..5 for the player, owned by the caller; null for another type.
UsableItemObject* createUsableItemObject(int32_t itemType, int32_t player);
// Appends items 0 to 5 of the local player to the list.
void buildUsableItemCatalogue();
UsableItemObject* getUsableItem(int32_t index);
void releaseUsableItemCatalogue();
