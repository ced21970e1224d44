#include "game/world/BlockStructure.h"

#include "engine/resources/SerialNumbers.h"
#include "game/world/Block.h"

#include <algorithm>

BlockStructure::BlockStructure(Terrain* owner, std::int32_t sizeX, std::int32_t sizeY, std::int32_t sizeZ)
    : terrain(owner)
    , structureId(owner != nullptr ? nextSerialNumber() : -1)
    , size { static_cast<float>(sizeX), static_cast<float>(sizeY), static_cast<float>(sizeZ) }
{
    className = "BlockStructure";
    hp = 0.0f;
    maxHp = 0.0f;
}

BlockStructure::~BlockStructure()
{
    for (Block* block : blocks) {
        block->structure = nullptr;
    }
}

void BlockStructure::releaseBlocks()
{
    for (Block* block : blocks) {
        block->structure = nullptr;
    }
    blocks.clear();
}

Block* BlockStructure::addBlock(Block* block)
{
    if (block == nullptr || block->structure != nullptr) {
        return block;
    }
    block->structure = this;
    blocks.push_back(block);
    if (sharedHitPoints != 0) {
        hp += block->hp;
        maxHp += block->maxHp;
    }
    block->setStructure(this);
    return block;
}

Block* BlockStructure::addBlockAt(Block* block, std::int32_t cx, std::int32_t cy, std::int32_t cz)
{
    if (block == nullptr || block->structure != nullptr) {
        return block;
    }
    addBlock(block);
    if (block->gridX < 0) {
        block->setGridPosition(cx, cy, cz);
    }
    return block;
}

void BlockStructure::removeBlock(Block* block)
{
    if (block == nullptr || block->structure != this) {
        return;
    }
    block->structure = nullptr;
    blocks.erase(std::remove(blocks.begin(), blocks.end(), block), blocks.end());
}
