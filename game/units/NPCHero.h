// NPCHero: the commander's hero. Only what the unit AI asks of a hero is declared here (its
// abilities and their points), as neutral answers filled by the heroes.
#pragma once

#include "game/units/NPCUnit.h"

#include <cstdint>

class BlockFace;
class HeroAbilityObject;
class TerrainCharacter;

class NPCHero : public NPCUnit {
public:
    using NPCUnit::NPCUnit;

    // The hero's ability of that type, or none. Filled by the heroes.
    virtual HeroAbilityObject* findAbility(int32_t abilityType)
    {
        (void)abilityType;
        return nullptr;
    }
    // Uses the ability on a face or a character; true when used. Filled by the heroes.
    virtual bool useAbility(HeroAbilityObject* ability, BlockFace* face, TerrainCharacter* target)
    {
        (void)ability, (void)face, (void)target;
        return false;
    }

    float abilityPoints = 0.0f;
};
