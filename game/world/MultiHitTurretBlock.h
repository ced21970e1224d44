// MultiHitTurretBlock: the electro turret (116) and the ward (136), which strike several
// enemies in one attack: every valid unit in range is struck with the kind's chance, up to its
// most hits, each through the turret's own attack, and the weapon's cool-down starts once at
// the end.
#pragma once

#include "game/world/TurretBlock.h"

class MultiHitTurretBlock : public TurretBlock {
public:
    MultiHitTurretBlock(Terrain* owner, std::int32_t typeCode);

    void startAttack() override;

    std::int32_t mostHits = 1;
};
