// The look rules the fielded units call: a unit's own effects by kind (0 attack, 2 death,
// 4 arrival), the lasting look and the effects of its equipment, and the discharge of its
// shots. They only show; nothing of the simulation reads them. Filled by the combat
// presentation: until then each shows nothing.
#pragma once

#include <cstdint>

class CharacterEquipmentObject;
class Block;
class GameWeapon;
class NPCUnit;
class TerrainCharacter;

inline constexpr int32_t UNIT_EFFECT_ATTACK = 0;
inline constexpr int32_t UNIT_EFFECT_DEATH = 2;
inline constexpr int32_t UNIT_EFFECT_ARRIVAL = 4;

// Filled by the combat presentation.
inline void playUnitEffect(NPCUnit* unit, int32_t kind)
{
    (void)unit, (void)kind;
}
// Filled by the combat presentation.
inline void applyEquipmentLook(CharacterEquipmentObject* item, NPCUnit* unit)
{
    (void)item, (void)unit;
}
// Filled by the combat presentation.
inline void playEquipmentEffect(CharacterEquipmentObject* item, NPCUnit* unit, int32_t kind)
{
    (void)item, (void)unit, (void)kind;
}
// Filled by the combat presentation.
inline void rangedDischarge(GameWeapon* weapon, NPCUnit* unit, float x, float y, float z)
{
    (void)weapon, (void)unit, (void)x, (void)y, (void)z;
}
// Filled by the combat presentation.
inline void playHeroShotEffects(GameWeapon* weapon, NPCUnit* unit, TerrainCharacter* targetUnit, Block* targetBlock,
    int32_t kind, float x, float y, float z)
{
    (void)weapon, (void)unit, (void)targetUnit, (void)targetBlock, (void)kind, (void)x, (void)y, (void)z;
}
