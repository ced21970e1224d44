// SingleParticleEffects: one shared particle system for loose particles of 32 numbered kinds
// (sparks, embers, smoke, dust, flashes, streaks, glows, ground marks), spawned singly or in groups.
#pragma once

#include "engine/effects/Effect.h"

#include <array>

// Declares a particle system that callers feed one particle at a time or through group calls for
// clusters, lines, bursts, implosions, spheres and rings. A single spawn resolves a colour, runs
// the recipe for its kind and may gain a glow copy. The public scale and flag fields are shared
// state that is read at the moment of spawning, so they must be set before the spawn they are
// meant to affect. Changing them later does not redo the sizes and rates already given to a
// particle.
class CosmeticDraws;

class SingleParticleEffects : public Effect {
public:
    static constexpr int streakKind = 14;
    static constexpr int groundMarkKind = 25;
    // Kind numbers run from 0 to 31.
    static constexpr int kindCount = 32;
    // Tags of group particles: damped (bursts) and imploding.
    static constexpr std::int16_t dampedTag = 1;
    static constexpr std::int16_t implodingTag = 2;
    // Added to the alpha of a particle that waits for its start (negative age).
    static constexpr float hiddenAlpha = 5.0f;
    // A line never spawns more particles than this, whatever its spacing.
    static constexpr int maxLineParticles = 4096;

    SingleParticleEffects();

    // A negative r, g or b asks for the primary colour or the kind's own tint. The result can be
    // null, so check it before use. For groundMarkKind vz is an angle in degrees, 0 meaning
    // random, and vx and vy have no effect.
    virtual Particle* spawnParticle(
        int type, int r, int g, int b, float size, float x, float y, float z, float vx, float vy, float vz);
    virtual void spawnCluster(int type, int count, int r, int g, int b, float size, float x, float y, float z,
        float spread, float vx, float vy, float vz, float alpha);
    // Returns how many particles the line spawned.
    virtual int spawnLine(int type, int r, int g, int b, float size, const std::array<float, 3>& from,
        const std::array<float, 3>& to, float spacing, float spacingJitter, float positionJitter,
        const std::array<float, 3>& velocity, float alpha);
    virtual void spawnBurst(int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at,
        const std::array<float, 3>& velocityMin, const std::array<float, 3>& velocityMax, float spread, float alpha);
    virtual void spawnImplode(int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at,
        const std::array<float, 3>& velocityMin, const std::array<float, 3>& velocityMax, float spread, float alpha);
    virtual void spawnSphereBurst(int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at,
        float speedMin, float speedMax, float radius, float alpha);
    virtual void spawnSphereImplode(int type, int count, int r, int g, int b, float size,
        const std::array<float, 3>& at, float speedMin, float speedMax, float radius, float alpha);
    virtual void spawnRing(
        int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at, float speed, float alpha);
    virtual void setParticleAlpha(Particle* particle, float alpha);
    // spawnParticle ignores the returned pointer and does not test glowCopies before calling.
    virtual Particle* addGlowCopy(Particle* particle);

    void updateParticle(Particle* particle, int index) override;

    std::array<float, 3> wind { 0.0f, 0.0f, 0.0f };
    float lineDelay = 0.0f;
    // Divides fade-out rates and multiplies some stored times, so larger values make particles
    // last longer: a fade of 0.04 per step becomes 0.02 at a lifeScale of 2. It must not be zero,
    // because recipes divide by it.
    float lifeScale = 1.0f;
    // Stretches the height of ground marks; the other recipes do not use it.
    float heightScale = 1.0f;
    bool glowCopies = false;
    // While true, spawnParticle adds no glow copy of its own.
    bool groupSpawn = false;

private:
    // White by default; given is true only when a caller or the primary colour supplied the
    // values, and tells recipes not to use their own tint.
    struct Colour {
        float r = 255.0f, g = 255.0f, b = 255.0f;
        bool given = false;
    };
    Colour pickColour(int r, int g, int b) const;
    // The particle must already carry its colour, since most family recipes read it back from
    // there.
    bool recipe(CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at,
        const std::array<float, 3>& velocity);
    void sparkRecipe(
        CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at);
    void flareRecipe(
        CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at);
    void dropRecipe(CosmeticDraws& draw, Particle& p, Colour colour, float s, const std::array<float, 3>& at);
    void chipRecipe(CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at);
    // The velocity only orients the streak and may be zero; spawnParticle adds the movement
    // afterwards.
    void streakRecipe(CosmeticDraws& draw, Particle& p, Colour colour, float s, const std::array<float, 3>& at,
        const std::array<float, 3>& velocity);
    void smokeRecipe(
        CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at);
    void discRecipe(CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at);
    // Takes only the z velocity, as an angle, and no colour, so the mark keeps the one already
    // painted on it.
    void markRecipe(CosmeticDraws& draw, Particle& p, float s, const std::array<float, 3>& at, float vz);
    void glowRecipe(CosmeticDraws& draw, Particle& p, Colour colour, float s, const std::array<float, 3>& at);
    void shardRecipe(
        CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at);
    // Spawns a streak at the centre and moves both halves back along it by `distance`.
    Particle* centredStreak(int r, int g, int b, float size, const std::array<float, 3>& at, float distance);
    void finishGroupParticle(Particle* p, float alpha);
    // The velocity limits are passed by value, so the function can change them without touching
    // the caller's arrays.
    void groupBurst(int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at,
        std::array<float, 3> velocityMin, std::array<float, 3> velocityMax, float spread, float alpha, bool implode);
    void groupSphere(int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at,
        float speedMin, float speedMax, float radius, float alpha, bool implode);
    void updateByKind(Particle& p, float f, float step);
    void updateGrowth(Particle& p, float f);
    void updateLateKinds(Particle& p, float f, float step, bool fadingIn);
    // The second quad of the streak just spawned. Spawning a particle of another kind resets it to
    // null, and it also stays null when the copy could not be made.
    Particle* lastStreakCopy = nullptr;
};
