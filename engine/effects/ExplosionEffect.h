// ExplosionEffect: the fire explosion of the battle - core, flash disc, fire balls that shed
// rising smoke, debris, embers, a ground ring and scorch marks - with an optional companion.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/effects/Effect.h"

#include <array>

class ExplosionEffect : public Effect {
public:
    // Particle types.
    static constexpr int core = 0;
    static constexpr int puff = 1;
    static constexpr int flashDisc = 2;
    static constexpr int fireBall = 3;
    static constexpr int smoke = 4;
    static constexpr int scorchMark = 5;
    static constexpr int debris = 6;
    static constexpr int ember = 7;
    static constexpr int groundRing = 8;
    static constexpr int fireKind = 0;
    static constexpr int energyKind = 1;
    static constexpr int scorchCount = 2;
    static constexpr float puffSeconds = 0.3f;
    static constexpr float coreSeconds = 0.2f;

    ExplosionEffect(int kind, float effectScale);

    void setPrimaryColor(float r, float g, float b, float minimumBrightness) override;
    void setSecondaryColor(float r, float g, float b, float minimumBrightness) override;
    void onBegin() override;
    Particle* emitParticle(int type) override;
    void updateParticle(Particle* particle, int index) override;
    void updateSystem() override;

    // Sheds a smoke copy of a fire ball (or hands the ball to the smoke target); null when
    // no copy was made here.
    virtual Particle* spawnSmoke(Particle* ball);
    // Ends the burning phase: fire balls turn into smoke and everything starts to fade.
    virtual void releaseFire();
    // Makes this explosion the companion of `other` (null unlinks), taking its look.
    virtual void linkTo(ExplosionEffect* other);

    // The explosion that receives this companion's smoke; null once that one is gone.
    ExplosionEffect* getSmokeTarget() const { return smokeTarget.get(); }
    bool hasBegun() const { return begun; }
    bool madeCompanion() const { return companionMade; }
    float getElapsed() const { return elapsed; }
    int getKind() const { return kind; }

    int fireCount = 10;
    float emberSize = 1.0f;
    bool onGround = true;
    bool ringEnabled = true;
    bool scorchEnabled = true;
    bool embersEnabled = true;
    bool flashEnabled = true;
    bool sphereEnabled = false;
    bool companionEnabled = true;
    float releaseTime = 0.0f;
    std::array<float, 3> velocityScale { 1.0f, 1.0f, 1.0f };

private:
    void recomputeColorStep();
    void makeCompanion();
    void emitBurst();
    void addFadingSphere();
    void shapeFireBall(Particle& p, float s);
    void shapeDebris(Particle& p, float s);
    void shapeEmber(Particle& p, float s);
    void updateByType(Particle& p, float g);
    bool walkFireBalls();
    void towardSecondary(Particle& p, const std::array<float, 3>& step, float g) const;
    void turnIntoSmoke(Particle& p);
    float smokeRise();
    bool energy() const { return kind == energyKind; }

    float elapsed = 0.0f;
    bool begun = false;
    bool noLiveParticle = false;
    bool companionMade = false;
    int fireIndex = 0;
    std::array<float, 3> colorStep { 0.0f, 0.0f, 0.0f };
    WeakPointer<ExplosionEffect> smokeTarget;
    int kind = fireKind;
};
