// SparkExplosionEffect: sparks with bright cores, rings, glows and slow smoke puffs.
#pragma once

#include "engine/effects/Effect.h"

#include <array>

class Sphere;

class SparkExplosionEffect : public Effect {
public:
    // Particle types.
    static constexpr int spark = 0;
    static constexpr int ring = 1;
    static constexpr int smoke = 2;
    static constexpr int glow = 3;
    static constexpr int ringCount = 12;
    static constexpr int smokeCount = 4;

    explicit SparkExplosionEffect(float effectScale);

    void onBegin() override;
    // A spark returns its core (the copy drawn over it).
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;

    bool begun = false;
    bool damping = true;
    bool sparksEnabled = true;
    bool ringsEnabled = true;
    // Every creator sets it; off until then.
    bool smokeEnabled = false;
    bool glowEnabled = true;
    // A sphere that shrinks in, fades and is destroyed when faded.
    bool sphereEnabled = false;
    float sparkScale = 1.0f;
    int sparkCount = 30;
    int glowCount = 1;
    std::array<float, 3> spread { 1, 1, 1 };
    std::array<float, 3> velocityMin { 1, 1, 1 };
    std::array<float, 3> velocityMax { 1, 1, 1 };

    // The fading sphere while it shows, else null.
    Sphere* getSphere() const { return sphere.get(); }

private:
    void addFadingSphere();
    Particle* shapeSpark(Particle& p);
    void shapeSmoke(Particle& p);
    // Owned by the display tree as the effect's child; destroyed by its fade.
    WeakPointer<Sphere> sphere;
};
