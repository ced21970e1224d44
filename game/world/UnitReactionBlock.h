// UnitReactionBlock: the acting block that reacts to what happens to its owner's units near it
// - the resurrection totem gives each death nearby a chance of an immediate respawn, the
// recycler respawns one unit of a type for every fourth death of that type nearby. It listens
// to its commander's unit events, counts units per type inside its area (heroes never), and
// grows its area with the height of its stack; of a stack only the lowest block spawns.
//
// Determinism. The events come from the commander's spawning and death handling inside the
// lockstep turn; the resurrection chance and the placement draw from generator B in a fixed
// order; the counts are ordered maps keyed by unit type id. The trigger effects are cosmetic.
// A removed or dead block ignores the events.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/world/ActiveBlock.h"

#include <cstdint>
#include <map>

class DataEvent;
class Event;
class EventDispatcher;

namespace BlockType {
inline constexpr std::int32_t resurrectionTotem = 106;
inline constexpr std::int32_t recycler = 120;
} // namespace BlockType

class UnitReactionBlock : public ActiveBlock {
public:
    static constexpr float defaultDepthDivisor = 0.01f;
    static constexpr float resurrectionChance = 0.3f;
    static constexpr double chanceBase = 0.25;
    static constexpr double chancePerTotem = 0.05;
    // A recycler respawns on every such death of a type.
    static constexpr std::int32_t deathsPerRespawn = 4;
    static constexpr std::int32_t spawnScatter = 2;
    static constexpr std::int32_t sparkEffect = 0;
    static constexpr std::int32_t respawnEffect = 1;

    UnitReactionBlock(Terrain* owner, std::int32_t typeCode);
    ~UnitReactionBlock() override;

    // ---- the block's operations, in the system's order ----
    virtual void onUnitSpawned(Event* event);
    virtual void onUnitDied(Event* event);
    virtual void onSpawnCounted(std::int32_t unitTypeId, bool isLowest);
    virtual void onDeathCounted(std::int32_t unitTypeId, bool isLowest);

    void init() override;
    void onAddedToTerrain() override;
    DisplayObject* createRangeDisplay() override;
    void applyStackBonus(
        std::int32_t indexInStack, std::int32_t stackCount, std::int32_t indexOfType, std::int32_t countOfType) override;

    // ---- fields, in the system's order ----
    float radius = 0.0f;
    float depthDivisor = defaultDepthDivisor;
    float radiusBonus = 0.0f;
    float radiusPerStack = 0.0f;
    std::uint8_t countHeroes = 0;
    std::map<std::int32_t, std::int32_t> spawnedCount;
    std::map<std::int32_t, std::int32_t> diedCount;

private:
    // The unit type id of an event's unit inside the area, or -1; and whether the event
    // came from this block's own commander.
    std::int32_t countableType(Event* event) const;
    bool fromOwnCommander(Event* event) const;
    bool isLowestOfStack() const;
    void spawnNear(std::int32_t unitTypeId);
    void stopListening();

    WeakPointer<EventDispatcher> commander;
};
