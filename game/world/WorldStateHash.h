// WorldStateHash: the world's contribution to the per-turn full-state hash that peers compare -
// every cell in grid order, every list in its order, each block's simulated fields in a fixed
// order, floats by their bit patterns. Colours and everything else that is presentation stay
// out: peers may show other shades.
#pragma once

#include <cstdint>
#include <vector>

class AOEEffect;
class Block;
class Terrain;

// A 64-bit FNV-1a accumulator over the values fed to it, in order.
class StateHasher {
public:
    static constexpr std::uint64_t offsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t prime = 1099511628211ull;

    void addByte(std::uint8_t value);
    // Little-endian bytes, so every machine hashes the same value alike.
    void addInt(std::int32_t value);
    // The float's bit pattern (so -0 and 0, and NaNs, differ as their bits do).
    void addFloat(float value);
    std::uint64_t value() const { return state; }

private:
    std::uint64_t state = offsetBasis;
};

// Feeds the walk links of a block's faces: per face, per slot, the linked face's block id and
// face index, or -1 for an empty slot.
void addFaceLinksToStateHash(const Block& block, StateHasher& hasher);
// Feeds one block's simulated fields.
void addBlockToStateHash(const Block& block, StateHasher& hasher);
// Feeds the terrain's cells: sizes, build stage, playable area and its tween, every cell (the
// id of its block, or -1, and the block's fields), the active, falling, team and kind lists by
// id, the queues, and the deferred deletion list by id.
void addTerrainCellsToStateHash(const Terrain& terrain, StateHasher& hasher);
// One named section of the terrain's state and the call that feeds it.
struct TerrainStateSection {
    const char* name;
    void (*feed)(const Terrain& terrain, StateHasher& hasher);
};
// The terrain's sections in the order the terrain's hash takes them: the cells, then the
// acting blocks with power and light, the dynamics, the face add-ons, the paths, the turrets,
// the special blocks, the battlefield, the turret kinds and the utility blocks. Hashed apart,
// they tell which part of two terrains differs.
const std::vector<TerrainStateSection>& terrainStateSections();
// Feeds the terrain: every section above, in that order.
void addTerrainToStateHash(const Terrain& terrain, StateHasher& hasher);
// Feeds the acting blocks, power, light and shade: the stack and power revisions, every acting
// block's stun, trigger and stack fields and its power record (grid blocks with their ranges,
// boosts, production and stock), the power records of the terrain's blocks in list order, the
// pools in key order, the lights in list order with their contributions, every cell's light,
// the shade and light of every face in grid order, and the cells waiting for new light.
// Called by addTerrainToStateHash.
void addActiveLightPowerToStateHash(const Terrain& terrain, StateHasher& hasher);
// Feeds the world dynamics: the pause flag, the drain queue and every block structure met in
// the cells (grid order) and the falling list, each once, with its fields and member ids.
// Split and search marks stay out: they are only compared for equality.
void addDynamicsToStateHash(const Terrain& terrain, StateHasher& hasher);
// Feeds the paths: the reservation grid's bits, then every live path in the order made - its
// flags, claim, progress and points (not its id, which the engine objects' counter gives).
void addPathsToStateHash(StateHasher& hasher);
// Feeds the face add-ons: per block carrying any (grid order), its id and each face's add-on
// with its kind's fields, then the terrain's updated add-ons by id in list order. Called by
// addTerrainToStateHash.
void addFaceAddOnsToStateHash(const Terrain& terrain, StateHasher& hasher);
// The turrets of the terrain in the acting-block list's order: mode, angles, timers, muzzle
// point, last aim point and targets (by unit id).
void addTurretsToStateHash(const Terrain& terrain, StateHasher& hasher);
// The special blocks in the acting-block list's order - unit spawners (type, settings, beast
// by unit id), area blocks with their engines, reaction blocks' counts, bombs - then the
// process-wide area registry in key order. Called by addTerrainToStateHash.
void addSpecialBlocksToStateHash(const Terrain& terrain, StateHasher& hasher);
// One area engine: counters, owner, flags, centre, the affected map in key order and the
// records in list order (characters' engines are hashed by their owners through this).
void addAreaEffectToStateHash(const AOEEffect& effect, StateHasher& hasher);
// Feeds the battlefield's build: the map (type, seed, size, player factor, its generator's
// words and its spots in order), then every tree and barracks met in the cells (grid order),
// each once, with its own fields. Called by addTerrainToStateHash.
void addBattlefieldToStateHash(const Terrain& terrain, StateHasher& hasher);
// The orbital laser group (lasers by id in construction order, leader, strike point, ready
// count), then the terrain's target lights and charge-up blocks in the acting-block list's
// order with their own fields. Called by addTerrainToStateHash.
void addTurretKindsToStateHash(const Terrain& terrain, StateHasher& hasher);
// The utility blocks: the flare light, the lookout registry (by id) with the scan countdown, then
// per flare, farm, storage, lamp and lookout in a cell (grid order) its own fields. Called by
// addTerrainToStateHash.
void addUtilityBlocksToStateHash(const Terrain& terrain, StateHasher& hasher);
// The battle scene, when one lives: its set-up and game-over flags, the hour, the fixed hour
// and the wind.
void addSceneToStateHash(StateHasher& hasher);
// The terrain hashed alone.
std::uint64_t terrainStateHash(const Terrain& terrain);
