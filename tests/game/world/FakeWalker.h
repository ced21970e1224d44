// A character that walks the terrain: a position, an attached face, selection, knock-back and
// a screen hit answer, for the terrain's queries, picking and paths. And a whole-terrain walk
// graph builder for tests that need the faces' covered flags and walk links on terrains whose
// faces are not kept up by the world.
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
    void attachToBlockFace(Block* block, std::int32_t faceIndex) override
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
    void zeroKnockBack() override { knockBackZeroed = true; }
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
        attachToBlockFace(block, FaceIndex::top);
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

// Covers and links every face of the terrain: a face is covered when a block touches it, on
// the grid's floor (bottom) and on its outer border (sides); each uncovered face links, edge
// by edge, to the face rising beyond the edge, else the face going on flat, else its own
// block's face around the edge.
inline void buildWalkGraph(Terrain& terrain)
{
    struct Dir {
        std::int32_t dx, dy, dz, face;
    };
    static constexpr std::array<Dir, 6> dirs { Dir { 0, 1, 0, FaceIndex::top }, Dir { 0, -1, 0, FaceIndex::bottom },
        Dir { -1, 0, 0, FaceIndex::minusX }, Dir { 1, 0, 0, FaceIndex::plusX }, Dir { 0, 0, -1, FaceIndex::minusZ },
        Dir { 0, 0, 1, FaceIndex::plusZ } };
    // Edge orders per face, as direction indexes into dirs.
    static constexpr std::array<std::array<int, 4>, 6> edges { std::array<int, 4> { 5, 4, 2, 3 }, { 5, 4, 2, 3 },
        { 0, 1, 4, 5 }, { 0, 1, 4, 5 }, { 0, 1, 3, 2 }, { 0, 1, 3, 2 } };
    const auto opposite = [](int d) { return d ^ 1; };
    const std::int32_t w = terrain.gridWidth();
    const std::int32_t h = terrain.gridHeight();
    const std::int32_t d = terrain.gridDepth();
    for (std::int32_t x = 0; x < w; ++x) {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t z = 0; z < d; ++z) {
                Block* block = terrain.blockAt(x, y, z);
                if (block == nullptr || block->isShared()) {
                    continue;
                }
                for (int f = 0; f < FaceIndex::count; ++f) {
                    BlockFace* face = block->getFace(f);
                    face->unlinkAll();
                    const Dir& n = dirs[static_cast<std::size_t>(f)];
                    const bool border = !terrain.isCellInside(x + n.dx, y + n.dy, z + n.dz) && f != FaceIndex::top;
                    face->covered = (terrain.blockAt(x + n.dx, y + n.dy, z + n.dz) != nullptr || border) ? 1 : 0;
                }
            }
        }
    }
    for (std::int32_t x = 0; x < w; ++x) {
        for (std::int32_t y = 0; y < h; ++y) {
            for (std::int32_t z = 0; z < d; ++z) {
                Block* block = terrain.blockAt(x, y, z);
                if (block == nullptr || block->isShared()) {
                    continue;
                }
                for (int f = 0; f < FaceIndex::count; ++f) {
                    BlockFace* face = block->getFace(f);
                    if (face->covered != 0) {
                        continue;
                    }
                    const Dir& n = dirs[static_cast<std::size_t>(f)];
                    for (int e : edges[static_cast<std::size_t>(f)]) {
                        const Dir& ed = dirs[static_cast<std::size_t>(e)];
                        if (Block* rising = terrain.blockAt(x + n.dx + ed.dx, y + n.dy + ed.dy, z + n.dz + ed.dz)) {
                            face->link(rising->getFace(dirs[static_cast<std::size_t>(opposite(e))].face), true);
                        } else if (Block* flat = terrain.blockAt(x + ed.dx, y + ed.dy, z + ed.dz)) {
                            face->link(flat->getFace(f), true);
                        } else {
                            face->link(block->getFace(ed.face), true);
                        }
                    }
                }
            }
        }
    }
}
