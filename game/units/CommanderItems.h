// CommanderItems: what a commander's usable items act on - its player, its hero's health and
// ability points, its hero and unit types' spawn timers - and the lookup the items use to find
// the commander of their player (negative: the local commander).
//
// An item's use is a lockstep action: every peer uses it at the same turn and the effects
// below touch only simulation state alike on every peer. The looks on the hero are
// presentation (they draw no synchronised number).
//
// Threads: the game thread only.
#pragma once

#include "game/data/UsableItemObject.h"

class PlayerCommander;

// A commander seen by its items.
class CommanderItemUser : public ItemCommander {
public:
    explicit CommanderItemUser(PlayerCommander& user)
        : commander(&user)
    {
    }

    int32_t playerNumber() const override;
    // The living hero on the field, or null.
    IDestructable* hero() override;
    // The hero's ability points and their current cap; 0 without a hero.
    float abilityPoints() const override;
    float maxAbilityPoints() const override;
    void setAbilityPoints(float points) override;
    int32_t heroTypeCount() const override;
    bool isActive() const override;
    // The squads switch; a revive asks the hero switch.
    bool isSpawningEnabled() const override;
    bool isHeroSpawningEnabled() const override;
    void setFirstHeroTypeRespawnTimer(float timer) override;
    void addHeroInvulnerableTime(float seconds) override;
    void setAvailableUnitTypeSpawnTimers(float timer) override;
    void showItemOnHero(const BuildableObject& item) override;
    void showItemIconEffect(const BuildableObject& item) override;

private:
    PlayerCommander* commander;
};

// Lets the items find their commander through the characters' commander hooks (the local
// commander for a negative player); in a match of several players none is found.
void installCommanderItemUser();
