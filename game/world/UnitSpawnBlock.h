// UnitSpawnBlock: the acting block that produces units for its owner's commander - the spawn
// cave and the two spawn totems, which field units of the commander's low-ranked types for as
// long as they stand, and the beast block, which fields one beast that guards it on a chain and
// turns on everybody when the block is destroyed.
//
// Determinism. The type choice, the placement offsets and the model turns at construction draw
// from generator B in a fixed order; the countdown runs in operating time (activeTime). The
// cave's dust draws from generator A and the chain draws nothing. The beast is held by its
// unit and a weak reference: a beast whose object dies reads as none.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/world/ActiveBlock.h"

#include <cstdint>

class DisplayObject;
class Event;
class ITerrainCharacter;
class NPCUnitType;
class Tube;

namespace BlockType {
inline constexpr std::int32_t beastBlock = 96;
inline constexpr std::int32_t spawnCave = 99;
inline constexpr std::int32_t spawnTotemOne = 101;
inline constexpr std::int32_t spawnTotemTwo = 102;
} // namespace BlockType

class UnitSpawnBlock : public ActiveBlock {
public:
    static constexpr std::int32_t beastUnitType = 121;
    // The AI modes a beast takes: guarding its block, and berserk.
    static constexpr std::int32_t guardMode = 6;
    static constexpr std::int32_t berserkMode = 10;
    // The team no player owns, which a berserk beast joins.
    static constexpr std::int32_t berserkTeam = 100;
    // One squad of a type every this many spawn times.
    static constexpr double squadsPerSpawnTime = 4.0;
    static constexpr std::int32_t totemStackGroup = 2;

    UnitSpawnBlock(Terrain* owner, std::int32_t typeCode);
    ~UnitSpawnBlock() override;

    // ---- the spawner's operations ----
    virtual void setBeast(ITerrainCharacter* unit);
    virtual void onBeastGone(Event* event);
    // Picks the next unit type and starts the next countdown.
    virtual void chooseUnitType();

    // ---- overrides ----
    void destroy() override;
    void init() override;
    void remove(bool deferred) override;
    void onAddedToTerrain() override;
    bool canPlaceAt(std::int32_t x, std::int32_t y, std::int32_t z) override;
    void update() override;
    void trigger() override;

    // The beast while its object lives.
    ITerrainCharacter* getBeast() const;
    DisplayObject* getChain() const;

    // ---- fields, in the system's order ----
    NPCUnitType* unitType = nullptr;
    std::int32_t useCommanderTypes = 1;
    std::int32_t maxRank = 1;
    std::int32_t scatter = 2;

private:
    void updateChain();
    void dropChain();
    void listenToBeast(ITerrainCharacter* unit, bool listen);

    WeakPointer<DisplayObject> chain;
    ITerrainCharacter* beast = nullptr;
    WeakReference beastLife;
    bool beastHasLife = false;
};

// The offset of a new unit from its spawner: signs and integers from generator B in the
// order dx (sign, then integer), dz (sign, then integer), and a third sign for dz when
// scatter is at least 1 and both came out 0. Shared with the reaction blocks.
std::array<float, 2> drawSpawnOffset(std::int32_t scatter);
