// LightBeamExplosionEffect: the burst of an energy weapon - swelling glow planes, sparks, long
// beams of light that flash on one after another and fade, a wide spinning ground ring and an
// optional flash of the screen in the effect's colour.
#pragma once

#include "engine/effects/Effect.h"

class Fill;

class LightBeamExplosionEffect : public Effect {
public:
    // Particle types.
    static constexpr int spark = 0;
    static constexpr int plane = 1;
    static constexpr int beam = 2;
    static constexpr int ring = 3;
    static constexpr int sparkCount = 30;
    static constexpr int beamCount = 10;
    static constexpr int planeCount = 20;
    // An appear age no beam reaches once it has appeared.
    static constexpr float appeared = 9999999.0f;

    explicit LightBeamExplosionEffect(float effectScale);

    void setFadeTime(float seconds);
    void stop() override;
    void onBegin() override;
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;

    // The screen flash while it shows, else null.
    Fill* getFlash() const { return flash.get(); }

    bool showSparks = true;
    bool showBeams = true;
    bool flashScreen = false;
    float beamLength = 0.75f;
    float beamSpin = 1.0f;
    float fadeTime = 2.0f;
    bool begun = false;

private:
    void shapeSpark(Particle& p);
    void shapePlane(Particle& p);
    void shapeBeam(Particle& p);
    void shapeRing(Particle& p);
    void showFlash();
    WeakPointer<Fill> flash;
};
