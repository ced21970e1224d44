// PowerBlock: the power booster (type code 83), which widens the range of its nearest grid
// block, and the base of the grid blocks - an acting block that light passes and that holds a
// power record supplying its pool.
#pragma once

#include "game/world/ActiveBlock.h"

class PowerBlock : public ActiveBlock {
public:
    static constexpr std::int32_t boosterType = 83;
    static constexpr float boosterHitPoints = 100.0f;
    static constexpr float boosterBoost = 50.0f;
    static constexpr float ownSupply = 1.0f;
    // Every face but the bottom one holds only blocks of weight 1.
    static constexpr std::uint8_t faceStrength = 1;
    static constexpr const char* boosterModel = "block_genbooster.pmb2";

    PowerBlock(Terrain* owner, std::int32_t typeCode);
};
