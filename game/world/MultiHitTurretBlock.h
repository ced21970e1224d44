// MultiHitTurretBlock: the electro turret (116) and the ward (136), which strike several
// enemies in one attack: every valid unit in range is struck with the kind's chance, up to its
// most hits, each through the turret's own attack, and the weapon's cool-down starts once at
// the end.
#pragma once

#include "game/world/TurretBlock.h"

class LightningEffect;

class MultiHitTurretBlock : public TurretBlock {
public:
    MultiHitTurretBlock(Terrain* owner, std::int32_t typeCode);

    // The electro kind's crackle stands 0.7 of the cell up on its model.
    static constexpr float crackleHeight = 35.0f;

    void startAttack() override;

    LightningEffect* getCrackle() const { return crackle.get(); }
    // The electro kind's bolt of the attack under way; none between attacks.
    LightningEffect* getStrikeBolt() const { return strikeBolt.get(); }

    std::int32_t mostHits = 1;

private:
    // Adds the electro kind's bolt from the block's centre to the point to the terrain.
    void showStrikeBolt(const std::array<float, 3>& to);

    // The electro kind's constant crackle: a look only, drawing from the cosmetic generator.
    // A child of the block's model; weak, since the model may go first.
    WeakPointer<LightningEffect> crackle;
    // The electro kind's bolt to the first unit it strikes: owned by the terrain, which keeps
    // it until it fades; remembered only while the attack runs. A look only.
    WeakPointer<LightningEffect> strikeBolt;
};
