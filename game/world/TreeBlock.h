// TreeBlock: a block of a tree - trunk blocks drawn as a bark or birch model, and leaves -
// with its own hit points and tiles by type code. Every tree block is of the tree kind and may
// stand in any cell.
#pragma once

#include "game/world/Block.h"

class TreeBlock : public Block {
public:
    static constexpr std::int32_t barkTrunk = 45;
    static constexpr std::int32_t barkBase = 46;
    static constexpr std::int32_t birchTrunk = 47;
    static constexpr std::int32_t birchBase = 48;
    static constexpr std::int32_t leaves = 49;
    static constexpr std::int32_t snowyLeaves = 50;
    static constexpr std::int32_t plainLeaves = 51;
    static constexpr float trunkHitPoints = 100.0f;
    static constexpr float leafHitPoints = 40.0f;

    // Codes 45 to 48 take their trunk model when the block has a terrain.
    TreeBlock(Terrain* owner, std::int32_t typeCode);
    bool canPlaceAt(std::int32_t x, std::int32_t y, std::int32_t z) override;
};
