// BloodEffects: the splatter effect for blood - a growing, fading blot per hit and, at most
// about twice a second, a burst of splatter droplets.
#pragma once

#include "engine/effects/SplatterEffects.h"

class BloodEffects : public SplatterEffects {
public:
    static constexpr int blot = 7000;
    static constexpr float blotUnit = 28.0f;
    static constexpr float imageSize = 170.0f;
    static constexpr int gridFrames = 9;
    static constexpr int gridSide = 3;

    BloodEffects();

    virtual void bleed(
        int count, float px, float py, float pz, float force, float r, float g, float b, float size, float rotation);
    virtual Particle* emitBloodParticle(int type);
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;
    int updatesSinceBurst() const { return updateCounter; }

private:
    int updateCounter = 0;
};
