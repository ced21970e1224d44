// SpecialBlockHooks: what the unit spawners, area blocks, reaction blocks and bombs call in the
// layers above the world - the commanders (their unit types, hero, spawning and events) and
// the presentation of block effects, field effects and sounds.
//
// Each call goes through one hook; an unfilled hook answers neutrally (no commander, no unit
// types, no hero, no unit spawned, no events, no effect). The commander hooks are simulation;
// the effect and sound hooks are presentation and must never feed anything back.
//
// A commander's events: 8944 (a unit was created) and 8942 (one of its units died), data
// events whose pointer entry "unit" holds the unit; `eventUnit` reads it as a character.
//
// Threads: the game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Block;
class DataEvent;
class EventDispatcher;
class ITerrainCharacter;
class NPCUnitType;

namespace CommanderEvent {
inline constexpr std::int32_t unitSpawned = 8944;
inline constexpr std::int32_t unitDied = 8942;
} // namespace CommanderEvent

struct SpecialBlockHooks {
    // --- commanders (filled by the units) ---
    std::function<bool(std::int32_t player)> commanderExists;
    std::function<bool(std::int32_t player)> commanderIsActive;
    // The commander's available unit types in its order (entries may be null).
    std::function<std::vector<NPCUnitType*>(std::int32_t player)> commanderUnitTypes;
    // The commander's hero on the field, or none.
    std::function<ITerrainCharacter*(std::int32_t player)> commanderHero;
    // The commander's spawnUnit: none above its unit cap.
    std::function<ITerrainCharacter*(std::int32_t player, NPCUnitType* type, std::int32_t scatter, bool spawnEffect,
        float x, float y, float z, float targetX, float targetY, float targetZ)>
        spawnUnit;
    // The dispatcher of the commander's events, or none.
    std::function<EventDispatcher*(std::int32_t player)> commanderEvents;
    // The unit of a commander event as a character, or none.
    std::function<ITerrainCharacter*(DataEvent* event)> eventUnit;

    // --- presentation (filled by the combat rules' effects and the sound engine's owner) ---
    std::function<void(Block* block, std::int32_t kind)> triggerBlockEffect;
    // The area effect of a field equipment entry, from a point to a character.
    std::function<void(std::int32_t equipmentId, float x, float y, float z, ITerrainCharacter* target)>
        playFieldEffect;
    std::function<void(const std::string& name, float x, float y, float z)> playSoundAt;
};

// The hooks in use.
SpecialBlockHooks& specialBlockHooks();
// Every hook back to unset. For the world reset.
void resetSpecialBlockHooks();

// Neutral answers.
bool commanderExists(std::int32_t player);
bool commanderIsActive(std::int32_t player);
std::vector<NPCUnitType*> commanderUnitTypes(std::int32_t player);
ITerrainCharacter* commanderHero(std::int32_t player);
ITerrainCharacter* commanderSpawnUnit(std::int32_t player, NPCUnitType* type, std::int32_t scatter, bool spawnEffect,
    float x, float y, float z, float targetX, float targetY, float targetZ);
EventDispatcher* commanderEvents(std::int32_t player);
ITerrainCharacter* commanderEventUnit(DataEvent* event);
void triggerBlockEffect(Block* block, std::int32_t kind);
