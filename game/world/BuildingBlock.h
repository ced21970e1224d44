// BuildingBlock: the walls, floors and coloured blocks players build - every type code the
// factory gives no more specific class - with their hit points, tiles and colours.
#pragma once

#include "game/world/Block.h"

class BuildingBlock : public Block {
public:
    // The side tile of the capped building block (72) on natural ground.
    static constexpr std::uint8_t cappedSideTileOnGround = 33;
    static constexpr const char* paintActionName = "Paint";
    static constexpr const char* barkModel = "tree_bark.pmb2";
    // The bark block's model is widened along x and z.
    static constexpr float barkModelWidth = 4.0f / 3.0f;

    BuildingBlock(Terrain* owner, std::int32_t typeCode);

    // Block::init, and in the base editor the "Paint" action.
    void init() override;
    // The capped block (72) takes its ground side tile over natural ground.
    void adaptToSite(std::int32_t x, std::int32_t y, std::int32_t z) override;
};
