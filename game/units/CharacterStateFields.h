// CharacterStateFields: the synchronised fields of the terrain's characters in the fixed order
// in which the per-turn state hash and the state dumps take them - the characters in unit-id
// order, each with its identity, position, attachment, timers, health, experience, walk and
// targets, and its path. Written for any writer with beginObject, writeInt32, writeFloat and
// writeBool, so that the characters do not depend on the lockstep machinery that hashes them.
//
// A path's id stays out: the engine objects' counter gives it, and peers whose interfaces made
// other objects differ in it. Presentation stays out too: the light, icons, rings, animations
// and selection differ between devices that simulate alike.
#pragma once

#include "game/units/TerrainCharacter.h"
#include "game/units/TerrainNPC.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// Object kind of a character's entry in the hash.
inline constexpr int32_t CHARACTER_OBJECT_KIND = 12;

// The terrain's characters of this group, in unit-id order (ids are unique: the serial counter
// hands them out).
std::vector<const TerrainCharacter*> charactersInIdOrder(const Terrain& terrain);

template <typename Writer> void writePathFields(Writer& writer, const TerrainPath& path)
{
    writer.writeInt32("pathIndex", path.getCurrentIndex());
    writer.writeFloat("pathTravelled", path.getTravelled());
    writer.writeFloat("pathFraction", path.getFraction());
    writer.writeBool("pathFailed", path.isFailed());
    writer.writeBool("pathFinished", path.isFinished());
    writer.writeBool("pathPartial", path.isPartial());
    writer.writeInt32("pathCap", path.iterationCap);
    writer.writeInt32("pathPoints", path.getPointCount());
}

template <typename Writer> void writeCharacterFields(Writer& writer, const Terrain& terrain)
{
    for (const TerrainCharacter* c : charactersInIdOrder(terrain)) {
        writer.beginObject(CHARACTER_OBJECT_KIND, c->unitId);
        writer.writeInt32("state", c->characterState());
        writer.writeInt32("typeId", c->typeId);
        writer.writeInt32("team", c->team);
        writer.writeInt32("playerId", c->playerId);
        writer.writeFloat("x", c->x);
        writer.writeFloat("y", c->y);
        writer.writeFloat("z", c->z);
        writer.writeFloat("rotationY", c->rotationY);
        writer.writeFloat("attachedX", c->attachedCell[0]);
        writer.writeFloat("attachedY", c->attachedCell[1]);
        writer.writeFloat("attachedZ", c->attachedCell[2]);
        writer.writeInt32("attachedFace", c->attachedFace);
        writer.writeInt32("frameCounter", c->frameCounter);
        writer.writeFloat("stunTime", c->stunTime);
        writer.writeFloat("slowTime", c->slowTime);
        writer.writeFloat("poisonStrength", c->poisonStrength);
        writer.writeFloat("poisonTime", c->poisonTime);
        writer.writeFloat("invulnerableTime", c->invulnerableTime);
        writer.writeBool("knockedBack", c->knockedBack != 0);
        writer.writeFloat("knockBackX", c->knockBackVelocity[0]);
        writer.writeFloat("knockBackY", c->knockBackVelocity[1]);
        writer.writeFloat("knockBackZ", c->knockBackVelocity[2]);
        writer.writeBool("revealed", c->revealed != 0);
        writer.writeBool("orderToggle", c->orderToggle != 0);
        writer.writeFloat("hp", c->hp);
        writer.writeFloat("maxHp", c->maxHp);
        writer.writeInt32("dead", c->dead);
        writer.writeInt32("level", c->level);
        writer.writeFloat("experience", c->experience);
        const auto* npc = dynamic_cast<const TerrainNPC*>(c);
        if (npc == nullptr) {
            continue;
        }
        writer.writeInt32("aiThinkCountdown", npc->aiThinkCountdown);
        writer.writeInt32("destinationBlockId", npc->destinationBlockId);
        writer.writeBool("hasDestination", npc->hasDestinationFlag != 0);
        writer.writeFloat("destinationX", npc->destinationCell[0]);
        writer.writeFloat("destinationY", npc->destinationCell[1]);
        writer.writeFloat("destinationZ", npc->destinationCell[2]);
        writer.writeInt32("stepIndex", npc->stepIndex);
        writer.writeInt32("moveTransition", npc->moveTransition);
        writer.writeInt32("savedSearchCap", npc->savedSearchCap);
        writer.writeBool("searchWidened", npc->searchWidened != 0);
        writer.writeFloat("desiredFacing", npc->desiredFacing);
        writer.writeInt32("attackTargetId", npc->attackTargetId);
        writer.writeFloat("attackTargetX", npc->attackTargetCell[0]);
        writer.writeFloat("attackTargetY", npc->attackTargetCell[1]);
        writer.writeFloat("attackTargetZ", npc->attackTargetCell[2]);
        const TerrainCharacter* followed = npc->getTargetUnit();
        writer.writeInt32("followedUnit", followed != nullptr ? followed->unitId : -1);
        writer.writeBool("meleeEngaged", npc->meleeEngaged != 0);
        writer.writeInt32("meleeOpponentId", npc->meleeOpponentId);
        writer.writeFloat("aimTimer", npc->aimTimer);
        writePathFields(writer, *npc->getMovePath());
    }
}
