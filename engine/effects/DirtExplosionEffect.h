// DirtExplosionEffect: the one-shot burst of earth of an explosion on the ground - dust puffs,
// optional plumes, clods, lingering smoke, a flash and a scorch mark.
#pragma once

#include "engine/effects/Effect.h"

class DirtExplosionEffect : public Effect {
public:
    // Particle types.
    static constexpr int dustPuff = 0;
    static constexpr int smoke = 1;
    static constexpr int scorch = 2;
    static constexpr int clod = 3;
    static constexpr int flash = 4;
    static constexpr int debrisCount = 25;
    static constexpr int upwardPuffs = 24;
    static constexpr int flatPuffs = 18;
    static constexpr int plumeClods = 10;
    static constexpr int smokeCount = 10;

    explicit DirtExplosionEffect(float effectScale);

    void setPrimaryColor(float r, float g, float b, float minimumBrightness) override;
    void onBegin() override;
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;

    bool upward = false;
    bool showFlash = true;
    bool showSmoke = true;
    bool showDebris = true;
    bool showPlumes = false;

private:
    void shapePuff(Particle& p, float s);
    void shapeSmoke(Particle& p, float s);
    void shapeClod(Particle& p, float s);
    void emitPlumes(float s);
    void updatePuff(Particle& p, float step);
    bool begunBurst = false;
};
