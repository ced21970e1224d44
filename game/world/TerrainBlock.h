// TerrainBlock: the natural ground - soil, sand, rock, granite, water and ice - with its face
// tiles, liquid and ice settings, strengths, costs and colours by type code.
#pragma once

#include "game/world/Block.h"

class TerrainBlock : public Block {
public:
    static constexpr float hitPoints = 500.0f;
    // Ice is 85 percent of a full cube.
    static constexpr float iceHeight = 42.5f;
    // What a liquid or ice face holds: nothing can hang on the top or the sides.
    static constexpr std::uint8_t slipperyStrength = 1;
    static constexpr std::int8_t liquidMoveCostPercent = 50;
    static constexpr std::int8_t liquidSpeedPercent = -20;

    // Colours draw from the cosmetic generator A only: peers may show other shades.
    TerrainBlock(Terrain* owner, std::int32_t typeCode);
};
