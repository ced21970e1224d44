// CharacterScaleFields: the scale of each of the terrain's characters, in unit-id order, for the
// per-turn state hash. The arrival pop tweens a unit's scale and the simulation reads it (areas
// and growth go by the horizontal scale), so it must agree between peers like any other state.
// Floats go by their bit pattern.
#pragma once

#include "game/units/CharacterStateFields.h"

// Object kind of a character's scale entry in the hash.
inline constexpr int32_t CHARACTER_SCALE_OBJECT_KIND = 13;

template <typename Writer> void writeCharacterScaleFields(Writer& writer, const Terrain& terrain)
{
    for (const TerrainCharacter* character : charactersInIdOrder(terrain)) {
        writer.beginObject(CHARACTER_SCALE_OBJECT_KIND, character->characterId());
        writer.writeFloat("scaleX", character->scaleX);
        writer.writeFloat("scaleY", character->scaleY);
        writer.writeFloat("scaleZ", character->scaleZ);
    }
}
