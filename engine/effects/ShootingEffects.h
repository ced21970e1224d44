// ShootingEffects: the one shared effect that draws every shot of a battle - muzzle flames,
// tracers, beams, lasers, travelling segments, chains of links and energy bolts.
#pragma once

#include "engine/effects/Effect.h"

#include <array>

class ShootingEffects : public Effect {
public:
    using Point = std::array<float, 3>;
    // Particle types.
    static constexpr int flame = 0;
    static constexpr int tracer = 2;
    static constexpr int laser = 3;
    static constexpr int travellingSegment = 4;
    static constexpr int beam = 5;
    static constexpr int chainLink = 6;
    static constexpr int boltCore = 7;
    static constexpr int boltSpark = 8;
    static constexpr int laserGlow = 9;
    static constexpr int boltCoreFlag = 1;
    // A chain never has more links than this, however thin its links.
    static constexpr int maxChainLinks = 512;

    explicit ShootingEffects(float effectScale);

    virtual void addMuzzleFlash(int r, int g, int b, const Point& from, const Point& to, float size);
    virtual void addTracer(const Point& from, const Point& to, float minimumLength, float maximumLength, float width);
    virtual void addBeam(
        int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float duration);
    virtual void addLaser(
        int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float fadeTime);
    virtual void addLaserGlow(
        int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float fadeTime);
    virtual void addTravellingSegment(int r, int g, int b, const Point& from, const Point& to, float segmentLength,
        float width, float alpha, float lifetime);
    // The last particle emitted, or null when the chain draws nothing.
    virtual Particle* addChain(
        int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float fadeTime);
    virtual void addEnergyBolt(int rA, int gA, int bA, int rB, int gB, int bB, int flags, const Point& from,
        const Point& to, float reach, float width);

    Particle* emitParticle(int type) override;
    void updateParticle(Particle* particle, int index) override;

    float flashTime = 1.0f;

private:
    struct Line {
        Point d { 0, 0, 0 };
        float length = 0.0f, yaw = 0.0f, pitch = 0.0f;
    };
    struct Pair {
        Particle* first = nullptr;
        Particle* second = nullptr;
    };
    static Line lineBetween(const Point& from, const Point& to);
    // Two crossed quads of `type` at `at` along the line; both or neither.
    Pair crossedPair(int type, const Point& at, const Line& line);
    void flamePass(int r, int g, int b, const Point& from, const Line& line, float size, int pass);
    void flashGlows(int r, int g, int b, const Point& from, const Line& line, float size);
    void fadingPair(
        int type, int r, int g, int b, const Point& from, const Line& line, float width, float alpha, float fadeTime);
    void updateSegment(Particle& p);
    void updateFlame(Particle& p, float g);
    void updateBolt(Particle& p, float g);
};
