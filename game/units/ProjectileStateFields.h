// ProjectileStateFields: the synchronised fields of the flying projectiles (in creation order)
// and of the pending melee strikes (by the striker's unit id) in the fixed order in which the
// per-turn state hash and the state dumps take them. Written for any writer with beginObject,
// writeInt32, writeFloat and writeBool. The looks (model, trail, scale) stay out.
#pragma once

#include "game/units/CharacterStateFields.h"
#include "game/units/TerrainNPC.h"
#include "game/units/WeaponProjectile.h"
#include "game/world/Terrain.h"

#include <cstdint>

// Object kinds of a projectile's and of a pending strike's entry in the hash.
inline constexpr int32_t PROJECTILE_OBJECT_KIND = 13;
inline constexpr int32_t PENDING_STRIKE_OBJECT_KIND = 14;

template <typename Writer> void writeProjectileFields(Writer& writer)
{
    const auto& list = projectileList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const WeaponProjectile& p = *list[i];
        if (!p.isFlying()) {
            continue;
        }
        writer.beginObject(PROJECTILE_OBJECT_KIND, static_cast<int32_t>(i));
        writer.writeInt32("type", p.type);
        writer.writeInt32("team", p.team);
        writer.writeInt32("launcherId", p.launcherId);
        writer.writeInt32("targetCharacterId", p.targetCharacterId);
        writer.writeFloat("x", p.x);
        writer.writeFloat("y", p.y);
        writer.writeFloat("z", p.z);
        for (float d : p.direction) {
            writer.writeFloat("direction", d);
        }
        for (float c : p.cell) {
            writer.writeFloat("cell", c);
        }
        for (float c : p.lastCell) {
            writer.writeFloat("lastCell", c);
        }
        writer.writeFloat("speed", p.speed);
        writer.writeFloat("travelled", p.travelled);
        writer.writeFloat("targetDistance", p.targetDistance);
        writer.writeFloat("hitRadius", p.hitRadius);
        writer.writeFloat("age", p.age);
        writer.writeBool("ballistic", p.ballistic);
        writer.writeBool("tumbling", p.tumbling);
    }
}

template <typename Writer> void writePendingStrikeFields(Writer& writer, const Terrain& terrain)
{
    for (const TerrainCharacter* character : charactersInIdOrder(terrain)) {
        const TerrainNPC* npc = character->asNPC();
        if (npc == nullptr) {
            continue;
        }
        const float seconds = npc->pendingStrikeSeconds();
        if (seconds <= 0.0f) {
            continue;
        }
        writer.beginObject(PENDING_STRIKE_OBJECT_KIND, npc->unitId);
        writer.writeFloat("secondsLeft", seconds);
    }
}

// Both, as one contributor of the per-turn hash takes them.
template <typename Writer> void writeAttackFields(Writer& writer, const Terrain* terrain)
{
    writeProjectileFields(writer);
    if (terrain != nullptr) {
        writePendingStrikeFields(writer, *terrain);
    }
}
