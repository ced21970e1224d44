// ITerrainCharacter: what the world asks of a character standing in the terrain. The units'
// character class implements it; the terrain keeps its characters through it.
#pragma once

#include <array>
#include <cstdint>

class Block;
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

    // ---- Terrain queries, picking and paths ----
    // The height a standing character reaches above its feet.
    static constexpr float standingHeight = 47.5f;
    // The state code of an idle character.
    static constexpr std::int32_t STATE_IDLE = 320;
    // The world position of the character's feet.
    virtual std::array<float, 3> getCharacterPosition() const { return { 0.0f, 0.0f, 0.0f }; }
    virtual void setCharacterPosition(float /*x*/, float /*y*/, float /*z*/) { }
    // Where picking reports the character: its centre.
    virtual std::array<float, 3> getCenterPosition() const { return getCharacterPosition(); }
    virtual float getHeight() const { return standingHeight; }
    // Attaches the character to a face of the block (it then stands or climbs there).
    virtual void attachToBlockFace(Block* /*block*/, std::int32_t /*faceIndex*/) { }
    virtual bool isKnockedBack() const { return false; }
    virtual void zeroKnockBack() { }
    virtual void setCharacterState(std::int32_t /*state*/) { }
    virtual void onKnockBackEnded() { }
    virtual void setSelected(bool /*selected*/) { }
    virtual bool isSelected() const { return false; }
    // Dead or destroyed characters are never picked.
    virtual bool isDeadOrDestroyed() const { return false; }
    // Whether the character's display hit test passes at the screen point.
    virtual bool hitTestScreen(float /*screenX*/, float /*screenY*/) { return false; }
};
