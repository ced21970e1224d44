// PreviewTarget: a stand-in unit of the world preview for headless runs - a character of a team
// that turrets may target, standing where the terrain drops it and drawn as a small box. It has
// no behaviour of its own: it never moves by itself, attacks or dies.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/world/ITerrainCharacter.h"

#include <array>
#include <cstdint>

class Box;
class Terrain;

class PreviewTarget : public ITerrainCharacter {
public:
    // The box's edge, in world units.
    static constexpr float boxSize = 20.0f;
    static constexpr std::uint32_t boxColour = 0xD03030;

    // Adds its box to the terrain's display tree.
    PreviewTarget(Terrain* terrain, std::int32_t unitId, std::int32_t team);
    ~PreviewTarget() override;
    PreviewTarget(const PreviewTarget&) = delete;
    PreviewTarget& operator=(const PreviewTarget&) = delete;

    std::int32_t characterId() const override { return unitId; }
    std::int32_t characterTeam() const override { return team; }
    std::array<float, 3> getAttachedBlockCoords() const override { return { -1.0f, -1.0f, -1.0f }; }
    std::int32_t getAttachedFaceIndex() const override { return -1; }
    std::int32_t movementMode() const override { return ITerrainCharacter::MOVE_ORDINARY; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    // The terrain is going: its display tree takes the box with it.
    void clearTerrain() override;
    // The preview owns the target; nothing more goes.
    void destroyWithTerrain() override { }
    std::array<float, 3> getCharacterPosition() const override { return feet; }
    void setCharacterPosition(float x, float y, float z) override;

    Box* getBox() const;

private:
    std::int32_t unitId;
    std::int32_t team;
    std::array<float, 3> feet { 0.0f, 0.0f, 0.0f };
    // A child of the terrain, which owns it; weak, since the terrain may go first.
    WeakPointer<Box> box;
};
