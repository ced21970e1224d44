// EnergySphereExplosionEffect: a textured plasma sphere that grows and fades, with a glow,
// rings, sparks and optional scorch marks.
#pragma once

#include "engine/effects/Effect.h"

class Sphere;

class EnergySphereExplosionEffect : public Effect {
public:
    // Particle types.
    static constexpr int spark = 0;
    static constexpr int ring = 1;
    static constexpr int scorchMark = 2;
    static constexpr int glow = 3;
    static constexpr int sparkCount = 30;
    static constexpr int ringCount = 10;
    static constexpr int flatRingCount = 4;
    static constexpr int scorchCount = 2;
    static constexpr float sphereRadius = 120.0f;
    static constexpr const char* sphereImage = "plasmaSphereBW.pvr";

    explicit EnergySphereExplosionEffect(float effectScale);

    void onBegin() override;
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;
    void setPrimaryColor(float r, float g, float b, float minimumBrightness) override;

    Sphere* getSphere() const { return sphere; }

    bool begun = false;
    bool scorchEnabled = false;
    bool sparksEnabled = true;
    bool ringsEnabled = true;
    bool glowEnabled = true;
    bool twoStage = true;
    float ringSize = 0.4f;

private:
    void animateSphere();
    void animateGlow();
    // Owned by the display tree as the effect's child.
    Sphere* sphere = nullptr;
    // The glow particle follows these tweened values (its particle may be recycled at any time).
    float glowScale = 0.1f;
    float glowAlpha = 0.0f;
};
