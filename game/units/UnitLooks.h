// The look rules the fielded units call: a unit's own effects by kind (0 attack, 2 death,
// 4 arrival), the lasting look and the effects of its equipment, and the discharge of its
// shots. They only show; nothing of the simulation reads them.
#pragma once

#include "game/units/CombatEffects.h"
#include "game/units/EquipmentEffects.h"
#include "game/units/HeroShotEffects.h"
#include "game/units/NPCUnit.h"
#include "game/units/RangedDischargeEffects.h"

#include <cstdint>

inline constexpr int32_t UNIT_EFFECT_ATTACK = 0;
inline constexpr int32_t UNIT_EFFECT_DEATH = 2;
inline constexpr int32_t UNIT_EFFECT_ARRIVAL = 4;

// The unit's effect of the kind; nothing for none.
inline void playUnitEffect(NPCUnit* unit, int32_t kind)
{
    if (unit != nullptr)
        playUnitEffect(static_cast<TerrainCharacter&>(*unit), kind);
}
