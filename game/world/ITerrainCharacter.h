// ITerrainCharacter: what the world asks of a character standing in the terrain. The units'
// character class implements it; the terrain keeps its characters through it.
#pragma once

#include <array>
#include <cstdint>

class ILevelable;

class ITerrainCharacter {
public:
    // Movement modes.
    static constexpr std::int32_t MOVE_CLIMBS_ANYTHING = 0;
    static constexpr std::int32_t MOVE_ORDINARY = 1;
    static constexpr std::int32_t MOVE_NO_PATH = 2;

    virtual ~ITerrainCharacter() = default;

    // The character's object id (the unit id of weapons and actions).
    virtual std::int32_t characterId() const = 0;
    virtual std::int32_t characterTeam() const = 0;
    // Neither dead nor destroyed: only such a character takes orders.
    virtual bool isAlive() const { return true; }
    // The cell of the block the character is attached to, and the face index (-1: none).
    virtual std::array<float, 3> getAttachedBlockCoords() const = 0;
    virtual std::int32_t getAttachedFaceIndex() const = 0;
    virtual std::int32_t movementMode() const = 0;
    virtual bool ignoresStrength() const = 0;
    virtual bool isImmovable() const = 0;
    // The character's level mixin (experience for destroyed blocks), or null.
    virtual ILevelable* levelable() = 0;
    // The terrain is going: the character forgets it, then is destroyed.
    virtual void clearTerrain() = 0;
    virtual void destroyWithTerrain() = 0;
};
