// UnitSpawnLocationBlock: the portal (132), a powered acting block with its own model. Units
// spawn at a side's forward-most portal; the block itself does nothing beyond what every acting
// block does (stun, operating time, power; it never stacks and never triggers by itself).
#pragma once

#include "game/world/ActiveBlock.h"

#include <cstdint>

class UnitSpawnLocationBlock : public ActiveBlock {
public:
    static constexpr std::int32_t portalType = 132;
    static constexpr float portalHitPoints = 200.0f;
    static constexpr float powerNeed = 1.0f;
    static constexpr std::uint8_t openFaceStrength = 1;
    static constexpr const char* portalModel = "blockoid_turret_portal.pmb2";

    UnitSpawnLocationBlock(Terrain* owner, std::int32_t typeCode);
    ~UnitSpawnLocationBlock() override;
};
