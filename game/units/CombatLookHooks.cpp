#include "game/units/CombatLookHooks.h"

#include "game/units/BlockTriggerEffects.h"
#include "game/units/CombatEffects.h"
#include "game/units/TerrainCharacter.h"
#include "game/units/TurretShotEffects.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/TurretHooks.h"

void installCombatLookHooks()
{
    TurretHooks& turrets = turretHooks();
    turrets.fireTurret = [](GameWeapon* weapon, Block* block, float spare1, float spare2, std::int32_t count, float mx,
                             float my, float mz, float tx, float ty, float tz) {
        fireTurret(weapon, block, spare1, spare2, count, mx, my, mz, tx, ty, tz);
    };
    turrets.triggerBlockEffect = [](Block* block, std::int32_t phase) { blocklook::triggerBlockEffect(block, phase); };
    SpecialBlockHooks& special = specialBlockHooks();
    special.triggerBlockEffect = [](Block* block, std::int32_t phase) { blocklook::triggerBlockEffect(block, phase); };
    special.playFieldEffect = [](std::int32_t equipmentId, float x, float y, float z, ITerrainCharacter* target) {
        playFieldEffect(equipmentId, TerrainCharacter::of(target), nullptr, x, y, z);
    };
    battlefieldHooks().triggerBlockEffect
        = [](Block* block, std::int32_t phase) { blocklook::triggerBlockEffect(block, phase); };
}
