// SquadStateFields: the synchronised state of the squads and of the characters' AI in the
// fixed order in which the per-turn state hash takes them - the squads in creation order, each
// with its id, side, rank, flags and member ids in member order, then the AI of every
// computer-moved character of the terrain in unit-id order. Written for any writer with
// beginObject, writeInt32, writeFloat and writeBool (floats go by their bit pattern in the
// lockstep writer).
#pragma once

#include "game/units/CharacterStateFields.h"
#include "game/units/NPCAI.h"
#include "game/units/Squad.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Terrain.h"

#include <cstdint>

// Object kinds of the entries.
inline constexpr int32_t SQUAD_OBJECT_KIND = 20;
inline constexpr int32_t AI_OBJECT_KIND = 21;

template <typename Writer> void writeSquadFields(Writer& writer)
{
    for (const Squad* squad : squads()) {
        writer.beginObject(SQUAD_OBJECT_KIND, squad->squadId);
        writer.writeBool("destroyed", squad->isDestroyed());
        writer.writeBool("ordersOffered", squad->ordersOffered != 0);
        writer.writeInt32("team", squad->team);
        writer.writeInt32("playerNumber", squad->playerNumber);
        writer.writeInt32("rank", squad->rank);
        writer.writeBool("counted", squad->counted != 0);
        writer.writeInt32("members", squad->getMemberCount());
        for (const TerrainCharacter* member : squad->getMembers()) {
            writer.writeInt32("member", member->unitId);
        }
    }
}

template <typename Writer> void writeAiFields(Writer& writer, const NPCAI& ai)
{
    writer.writeInt32("followOffsetX", ai.followOffset[0]);
    writer.writeInt32("followOffsetZ", ai.followOffset[1]);
    writer.writeFloat("lastDestinationX", ai.lastDestination[0]);
    writer.writeFloat("lastDestinationY", ai.lastDestination[1]);
    writer.writeFloat("lastDestinationZ", ai.lastDestination[2]);
    writer.writeBool("arrived", ai.arrived);
    writer.writeInt32("mode", ai.mode);
    writer.writeFloat("searchRange", ai.searchRange);
    writer.writeFloat("followDistance", ai.followDistance);
    writer.writeInt32("targetUnitId", ai.targetUnitId);
    writer.writeInt32("targetBlockId", ai.targetBlockId);
    writer.writeFloat("targetBlockX", ai.targetBlockCell[0]);
    writer.writeFloat("targetBlockY", ai.targetBlockCell[1]);
    writer.writeFloat("targetBlockZ", ai.targetBlockCell[2]);
    writer.writeBool("preferPriority", ai.preferPriority);
    writer.writeBool("seekUnits", ai.seekUnits);
    writer.writeBool("seekBlocks", ai.seekBlocks);
    writer.writeInt32("excludedCategory", ai.excludedCategory);
    writer.writeInt32("onlyCategory", ai.onlyCategory);
    writer.writeInt32("onlyStructureId", ai.onlyStructureId);
    writer.writeBool("followRanged", ai.followRanged);
    writer.writeFloat("flankAngle", ai.flankAngle);
    writer.writeFloat("priorityWeight", ai.priorityWeight);
    writer.writeInt32("abilityType", ai.abilityType);
}

// The squads, then the AI of the terrain's computer-moved characters in unit-id order.
template <typename Writer> void writeSquadAndAiFields(Writer& writer, const Terrain* terrain)
{
    writeSquadFields(writer);
    if (terrain == nullptr) {
        return;
    }
    for (const TerrainCharacter* c : charactersInIdOrder(*terrain)) {
        const TerrainNPC* npc = c->asNPC();
        if (npc == nullptr || npc->getAi() == nullptr) {
            continue;
        }
        writer.beginObject(AI_OBJECT_KIND, c->unitId);
        writeAiFields(writer, *npc->getAi());
    }
}
