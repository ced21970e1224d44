// EquipmentEffects: the look and sound of unit equipment and the Heal item - the lasting look an
// equipped item adds (rings, glows, a tint, a crackling bolt), what an item shows when it acts
// (use or take-off, landing or death, periodic uses), and the Heal item's rings.
//
// The items' own rules belong to their callers; these only show, drawing from generator A.
// Other ids show nothing.
//
// Threads: the game thread only.
#pragma once

#include <cstdint>

class CharacterEquipmentObject;
class TerrainCharacter;
class TerrainNPC;

namespace EquipmentPhase {
inline constexpr std::int32_t use = 0;
inline constexpr std::int32_t landing = 1;
} // namespace EquipmentPhase

// The item's lasting look once the unit wears it.
void applyEquipmentLook(CharacterEquipmentObject* item, TerrainNPC* unit);
// The item acting: phase 0 use or take-off, 1 landing, end or death (the Unstable item passes
// its step, -1 to 2).
void playEquipmentEffect(CharacterEquipmentObject* item, TerrainNPC* unit, std::int32_t phase);
// The Heal item's rings on the character it healed.
void playItemUseRings(CharacterEquipmentObject* item, TerrainCharacter* character);
