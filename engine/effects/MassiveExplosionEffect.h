// MassiveExplosionEffect: the large detonation - fire puffs, fireballs that leave smoke and
// darken, a rising smoke column, smoke puffs, debris, a dark ring, scorch marks and a white
// flash over the screen.
#pragma once

#include "engine/effects/Effect.h"

#include <array>

class MassiveExplosionEffect : public Effect {
public:
    // Particle types.
    static constexpr int firePuff = 0;
    static constexpr int fireball = 1;
    static constexpr int trailSmoke = 2;
    static constexpr int smokeColumn = 3;
    static constexpr int scorchMark = 4;
    static constexpr int debris = 6;
    static constexpr int ring = 7;
    static constexpr int risingPuff = 8;
    static constexpr int risingPuffCount = 10;
    static constexpr int scorchCount = 2;
    static constexpr float firePuffSeconds = 2.4f;
    static constexpr float columnSeconds = 6.0f;
    // A fireball at or below this scale has burnt out.
    static constexpr float burntOutScale = 0.25f;
    static constexpr float flashMargin = 200.0f;

    MassiveExplosionEffect(int kind, float effectScale);

    void onBegin() override;
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;
    void setPrimaryColor(float r, float g, float b, float minimumBrightness) override;
    void setTertiaryColor(float r, float g, float b, float minimumBrightness) override;
    // Turns the fireball into smoke where it is and returns the copy that flies on.
    virtual Particle* leaveSmoke(Particle* fireballParticle);

    float getElapsed() const { return elapsed; }
    const std::array<float, 3>& getColourDrift() const { return drift; }

    int kind = 0;
    int fireballCount = 10;
    bool onGround = false;
    bool showRing = true;
    bool flashScreen = true;
    float flashAlpha = 1.0f;
    bool showFireballs = true;
    bool showSmokeColumn = true;
    bool begun = false;

private:
    void recomputeDrift();
    void showFlash();
    void emitOverTime(float dt);
    void burnFireballs();
    void shapeFireball(Particle& p);
    void shapeColumn(Particle& p);
    void shapeDebris(Particle& p);
    void shapeRisingPuff(Particle& p);
    void updateColumn(Particle& p, float g);
    void turnToSmoke(Particle& p);
    float elapsed = 0.0f;
    bool nothingAlive = false;
    std::array<float, 3> drift { 0, 0, 0 };
};
