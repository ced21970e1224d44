// EnergyPillarExplosion: a spinning tube of light that flares open and closes, with light
// planes, sparks, puffs, base rings, flat glows and an optional scorch.
#pragma once

#include "engine/effects/Effect.h"

class Tube;

class EnergyPillarExplosion : public Effect {
public:
    // Particle types.
    static constexpr int spark = 0;
    static constexpr int ring = 1;
    static constexpr int puff = 2;
    static constexpr int streak = 3;
    static constexpr int lightPlane = 4;
    static constexpr int scorchMark = 5;
    static constexpr int glow = 6;
    static constexpr int lightPlaneCount = 20;
    static constexpr int sparkCount = 20;
    static constexpr int puffCount = 10;
    static constexpr int flatPuffCount = 5;
    static constexpr int glowCount = 2;
    static constexpr int tubeSegments = 30;
    static constexpr float tubeRadius = 20.0f;
    static constexpr float tubeHeight = 20.0f;
    static constexpr float planeWidth = 10000.0f;
    // The tube's alpha never rises above this.
    static constexpr float peakTubeAlpha = 0.01f;

    explicit EnergyPillarExplosion(float effectScale);

    void onBegin() override;
    // A spark returns its core (the copy drawn over it).
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;

    float getPillarRadius() const;
    void randomizeRotation();
    Tube* getPillar() const { return pillar; }

    bool showSparks = true;
    bool showPuffs = true;
    bool showGlow = true;
    bool grounded = false;
    float pillarHeight = 10000.0f;
    float duration = 1.2f;
    bool begun = false;

private:
    void emitLightPlanes();
    void animatePillar();
    Particle* shapeSpark(Particle& p);
    void shapeRing(Particle& p);
    void shapePuff(Particle& p);
    // Owned by the display tree as the effect's child.
    Tube* pillar = nullptr;
};
