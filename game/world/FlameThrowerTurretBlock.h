// FlameThrowerTurretBlock: the flame thrower (78). Its weapon deals no damage of its own; each
// shot shows the flame along the barrel and, with chance 0.35, burns every enemy inside a cone
// in front of the muzzle, each by the square of its closeness to the axis.
#pragma once

#include "game/world/TurretBlock.h"

class FlameThrowerTurretBlock : public TurretBlock {
public:
    static constexpr float burnChance = 0.35f;
    static constexpr float coneWidening = 0.3f;
    static constexpr float coneBase = 0.6f;
    static constexpr float particleChance = 0.5f;
    static constexpr float particleJitter = 10.0f;
    static constexpr float particleSizeLow = 30.0f;
    static constexpr float particleSizeHigh = 50.0f;
    static constexpr std::int32_t particleKind = 1;
    static constexpr std::int32_t particleColour = -1;

    FlameThrowerTurretBlock(Terrain* owner, std::int32_t typeCode);

    void fireAt(float x, float y, float z) override;
};
