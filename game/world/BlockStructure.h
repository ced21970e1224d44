// BlockStructure: a group of blocks acting as one object (barracks, trees, restored
// structures), with hit points of its own. This is its least form: membership, the owner, the
// anchor and the falls-as-one and shared-hit-points flags; splitting, falling apart and the
// kinds come with the world dynamics.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/data/Destructable.h"

#include <array>
#include <cstdint>
#include <vector>

class Block;
class Terrain;

class BlockStructure : public Destructable<EventDispatcher> {
public:
    // The structure's object tag.
    static constexpr std::int32_t structureTag = 4;

    // An empty structure of (x, y, z) cells; the id comes from the serial counter when a
    // terrain is given, else it is -1.
    BlockStructure(Terrain* owner, std::int32_t sizeX, std::int32_t sizeY, std::int32_t sizeZ);
    ~BlockStructure() override;

    // Lets every block go free and forgets them.
    virtual void releaseBlocks();
    // Joins a block that belongs to no structure; with shared hit points its hp and maxHp are
    // added to the structure's. Returns the block.
    virtual Block* addBlock(Block* block);
    // addBlock, then gives a block without a cell the cell (x, y, z) relative to the anchor.
    virtual Block* addBlockAt(Block* block, std::int32_t cx, std::int32_t cy, std::int32_t cz);
    // Takes a member block out of the structure.
    virtual void removeBlock(Block* block);
    virtual std::int32_t getBlockCount() const { return static_cast<std::int32_t>(blocks.size()); }
    virtual std::array<float, 3> getGridAnchor() const { return gridAnchor; }

    bool isAlive() const { return dead == 0; }
    const std::vector<Block*>& getBlocks() const { return blocks; }

    std::vector<Block*> blocks;
    Terrain* terrain = nullptr;
    std::int32_t structureId = -1;
    std::int32_t kind = 0;
    std::int32_t team = 0;
    std::int32_t player = -1;
    std::array<float, 3> gridAnchor { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> size { 0.0f, 0.0f, 0.0f };
    std::uint8_t falling = 0;
    std::uint8_t fallsAsOne = 1;
    std::uint8_t sharedHitPoints = 1;
};
