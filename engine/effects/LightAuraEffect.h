// LightAuraEffect: a continuous aura of light around an object - long beams, rising glowing
// puffs that turn from the secondary to the primary colour, and optional sparks.
#pragma once

#include "engine/effects/Effect.h"

class LightAuraEffect : public Effect {
public:
    // Particle types.
    static constexpr int spark = 0;
    static constexpr int glow = 1;
    static constexpr int beam = 2;
    static constexpr int beamCount = 10;
    static constexpr float sizeUnit = 50.0f;
    // Emissions per second of sparks and glows.
    static constexpr int sparksPerSecond = 30;
    static constexpr int glowsPerSecond = 10;

    explicit LightAuraEffect(float effectScale);

    void onBegin() override;
    void updateFollow() override;
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;
    // Updates between two emissions of a kind that comes `perSecond` times a second: at least one.
    static int emissionInterval(int perSecond);
    int updateCount() const { return updateCounter; }

    bool counterRotate = true;
    bool showGlows = true;
    bool showSparks = false;
    bool showBeams = true;
    float beamLength = 0.75f;

private:
    void shapeSpark(Particle& p);
    void shapeGlow(Particle& p);
    void shapeBeam(Particle& p);
    void updateGlow(Particle& p, float step);
    int updateCounter = 0;
};
