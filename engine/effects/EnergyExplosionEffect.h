// EnergyExplosionEffect: sparks, lightning bolts and rings around a flash, with glows and, on
// the ground, scorch marks and bouncing debris.
#pragma once

#include "engine/effects/Effect.h"

// The seven particle types are plain ints with distinct values from 0 to 6, because emitParticle
// receives nothing but that int to say which type is wanted; a new type needs an unused value of
// its own.
class EnergyExplosionEffect : public Effect {
public:
    // Particle types.
    static constexpr int spark = 0;
    static constexpr int ring = 1;
    static constexpr int bolt = 2;
    static constexpr int scorch = 3;
    static constexpr int debris = 4;
    static constexpr int glow = 5;
    static constexpr int flash = 6;
    static constexpr int sparksWithBolts = 25;
    static constexpr int sparksWithoutBolts = 40;
    static constexpr int boltCount = 12;
    static constexpr int ringCount = 28;
    static constexpr int glowCount = 3;
    static constexpr int scorchCount = 2;

    explicit EnergyExplosionEffect(float effectScale);

    void onBegin() override;
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;

    bool begun = false;
    bool onGround = false;
    bool ringsEnabled = true;
    bool sparksEnabled = true;
    bool glowEnabled = true;
    bool boltsEnabled = true;

private:
    // These helpers take the Particle by reference, so a null pointer has to be ruled out before
    // one of them is called.
    void layFlat(Particle& p, int i);
    void shapeRing(Particle& p);
    void shapeBolt(Particle& p);
    void shapeDebris(Particle& p);
    void shapeFlash(Particle& p);
    void updateDebris(Particle& p, float g);
};
