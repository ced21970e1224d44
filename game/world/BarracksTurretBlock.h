// BarracksTurretBlock: the barracks' own gun (22): a part of the barracks that draws no faces,
// needs no power, never turns, and still refuses targets outside +-55 degrees of elevation
// and behind blocks.
#pragma once

#include "game/world/TurretBlock.h"

class BarracksTurretBlock : public TurretBlock {
public:
    static constexpr float barracksHitPoints = 100.0f;
    static constexpr float barracksElevationLimit = 55.0f;

    BarracksTurretBlock(Terrain* owner, std::int32_t typeCode);
};
