// A character that walks the terrain: a position, an attached face, selection, knock-back and
// a screen hit answer, for the terrain's queries, picking and paths; and the walk graph of a
// whole terrain.
#pragma once

#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "tests/game/world/WorldTestHarness.h"

#include <array>
#include <cstdint>

class FakeWalker : public FakeCharacter {
public:
    explicit FakeWalker(std::int32_t unitId, std::int32_t team = 1)
        : FakeCharacter(unitId, team)
    {
    }
    std::array<float, 3> getCharacterPosition() const override { return position; }
    void setCharacterPosition(float px, float py, float pz) override { position = { px, py, pz }; }
    std::array<float, 3> getCenterPosition() const override
    {
        return { position[0], position[1] + ITerrainCharacter::standingHeight / 2.0f, position[2] };
    }
    void attachToBlockFace(std::int32_t faceIndex, std::int32_t x, std::int32_t y, std::int32_t z) override
    {
        attachedTo = nullptr;
        attachedCell = { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
        attachedFace = faceIndex;
    }
    // Attaches the walker to a face of the block, remembering the block.
    void attachTo(Block* block, std::int32_t faceIndex)
    {
        attachedTo = block;
        if (block != nullptr) {
            attachedCell = block->getPosition();
            attachedFace = faceIndex;
        } else {
            attachedCell = { -1.0f, -1.0f, -1.0f };
            attachedFace = -1;
        }
    }
    bool isKnockedBack() const override { return knockedBack; }
    void setKnockBackVelocity(float vx, float vy, float vz) override
    {
        knockBackZeroed = vx == 0.0f && vy == 0.0f && vz == 0.0f;
    }
    void setCharacterState(std::int32_t state) override
    {
        characterState = state;
        knockedBack = false;
    }
    void onKnockBackEnded() override { knockBackEnded = true; }
    void setSelected(bool flag) override { selected = flag; }
    bool isSelected() const override { return selected; }
    bool isDeadOrDestroyed() const override { return dead; }
    bool hitTestScreen(float /*screenX*/, float /*screenY*/) override { return underPoint; }

    // Stands the walker on the top face of the block.
    void standOn(Block* block)
    {
        attachTo(block, FaceIndex::top);
        position = { block->centreX, block->cornerY + block->height, block->centreZ };
    }

    std::array<float, 3> position { 0.0f, 0.0f, 0.0f };
    Block* attachedTo = nullptr;
    bool knockedBack = false;
    bool knockBackZeroed = false;
    bool knockBackEnded = false;
    std::int32_t characterState = 0;
    bool selected = false;
    bool dead = false;
    bool underPoint = false;
};

// Brings every cell's faces, covered flags and walk links up to date, in grid order, on a
// terrain laid out while building (which skips the face bookkeeping).
inline void buildWalkGraph(Terrain& terrain)
{
    for (std::int32_t x = 0; x < terrain.gridWidth(); ++x) {
        for (std::int32_t y = 0; y < terrain.gridHeight(); ++y) {
            for (std::int32_t z = 0; z < terrain.gridDepth(); ++z) {
                terrain.updateFacesAround(x, y, z);
            }
        }
    }
}
