// ShockwaveExplosionEffect: a flat tube that widens into a ring, throwing dust off its rim,
// with sparks, rings and a glow disc.
#pragma once

#include "engine/effects/Effect.h"

class Tube;

class ShockwaveExplosionEffect : public Effect {
public:
    // Particle types.
    static constexpr int spark = 0;
    static constexpr int rimDust = 1;
    static constexpr int ring = 2;
    static constexpr int innerRing = 3;
    static constexpr int flare = 4;
    static constexpr int scorchMark = 5;
    static constexpr int glowDisc = 6;
    static constexpr int sparkCount = 20;
    static constexpr int ringCount = 10;
    static constexpr int flatRingCount = 5;
    // Rim dust: one particle per this many scaled units of new rim, at most so many per update.
    static constexpr float rimDustSpacing = 5.0f;
    static constexpr int maxRimDustPerUpdate = 8;
    static constexpr const char* tubeRegion = "shockwave_explosion_effect_tube";

    explicit ShockwaveExplosionEffect(float effectScale);

    void onBegin() override;
    // A spark returns itself; every type is shaped here.
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;
    void setPrimaryColor(float r, float g, float b, float minimumBrightness) override;

    virtual float getRadius() const;
    virtual void randomizeRotation();
    Tube* getTube() const { return tube; }

    bool begun = false;
    float lastRimLength = 0.0f;
    bool facesCamera = false;
    bool sparksEnabled = true;
    bool rimDustEnabled = true;
    bool ringsEnabled = true;
    float sparkSize = 1.0f;
    float duration = 1.2f;
    int easing = 5;

private:
    void emitRimDust();
    void animateWave(float spin);
    void turnToCamera();
    void shapeRimDust(Particle& p);
    void shapeRing(Particle& p, int type);
    void shapeFlare(Particle& p);
    // Owned by the display tree as the effect's child.
    Tube* tube = nullptr;
    // The glow disc follows these tweened values (its particle may be recycled at any time).
    float glowScale = 0.1f;
    float glowAlpha = 0.0f;
};
