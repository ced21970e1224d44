// ArchingTurretBlock: the mortar kinds (79, 81, 94), standing upright on the floor whatever
// they are given, that lob ballistic shells over obstacles: no line of sight, no elevation
// limit, a shot speed drawn from generator B and scaled by the horizontal distance.
#pragma once

#include "game/world/TurretBlock.h"

class ArchingTurretBlock : public TurretBlock {
public:
    static constexpr float speedLow = 0.044f;
    static constexpr float speedHigh = 0.054f;
    static constexpr float downhillSpan = 500.0f;
    static constexpr float downhillFloor = -0.5f;
    static constexpr float downhillBase = 0.8f;
    static constexpr float downhillShare = 0.2f;
    static constexpr float nearDistance = 200.0f;
    static constexpr float nearLift = 1.25f;
    static constexpr float horizontalShare = 0.82f;
    static constexpr float upright = 1.0f;
    static constexpr std::array<float, 3> muzzleInModel { 0.0f, 50.0f, -25.0f };
    static constexpr std::int32_t targetKindPoint = 1;

    ArchingTurretBlock(Terrain* owner, std::int32_t typeCode);

    void init() override;
    void setOrientation(std::int32_t facing) override;
    void updateMuzzlePoint(std::int32_t variant) override;
    ITurretProjectile* fireProjectile(float x, float y, float z) override;
};
