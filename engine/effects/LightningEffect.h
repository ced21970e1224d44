// LightningEffect: a lightning bolt between two points or two followed objects, split
// recursively with random midpoint offsets, drawn as crossed planes with glowing caps and
// layered three times from the primary to the secondary colour; it can flicker and fire a
// series of random strikes through its centre.
#pragma once

#include "engine/effects/Effect.h"

#include <array>
#include <vector>

class LightningEffect : public Effect {
public:
    // Particle types.
    static constexpr int boltPlane = 3;
    static constexpr int glow = 4;
    // Subdivision levels at most: each level doubles the segments, so a deeper bolt would
    // overflow the quads a system draws.
    static constexpr int maxDepth = 7;
    static constexpr int layerPasses = 2;
    static constexpr int verticalFree = 0;
    static constexpr int verticalUp = 1;
    static constexpr int verticalDown = 2;

    explicit LightningEffect(float effectScale);
    LightningEffect(float sx, float sy, float sz, float ex, float ey, float ez, float effectScale);

    void setFromTarget(DisplayObject* object);
    void setToTarget(DisplayObject* object);
    DisplayObject* getFromTarget() const;
    DisplayObject* getToTarget() const;
    void addFlickers(int count);
    void startStrikeSeries(int depth, float radius, float rate);
    void strike();
    void onStrike() { strike(); }
    void buildBolt(int level, int branch, const std::array<float, 3>& a, const std::array<float, 3>& b,
        float displacement, float thickness);

    void stop() override;
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;

    // The depth a bolt of length `length` gets from a segment length `segment` (> 0).
    static int depthForLength(float length, float segment);

    std::array<float, 3> startOffset { 0, 0, 0 };
    std::array<float, 3> endOffset { 0, 0, 0 };
    bool startBound = false;
    bool endBound = false;
    bool finishOnTargetLoss = true;
    bool keepAlive = false;
    float thickness = 10.0f;
    int depth = 4;
    float displacement = 6.0f;
    int branchDepth = 2;
    float segmentLength = 0.0f;
    int verticalMode = verticalFree;
    float alphaRate = -0.05f;
    float boltLife = 0.0f;
    float lifeBase = 1.0f;
    float lifeVariation = 0.2f;
    float glowScale = 1.0f;
    // Seconds between flashes; the last one is used first.
    std::vector<float> flickerDelays;
    float flickerTimer = 0.0f;
    bool strikeSeries = false;
    float seriesRadius = 0.0f;
    // Seconds left of the series; 0 or less runs without end.
    float seriesTimeLeft = 0.0f;
    float thicknessJitter = 0.0f;
    float seriesRate = 1.0f;
    bool turnAboutX = true;
    bool turnAboutZ = true;
    float boltLength = 0.0f;
    std::vector<std::array<float, 3>> pathPoints;

private:
    void setUp();
    // The end point in layer space; false when a bound end lost its target.
    bool endPoint(bool start, std::array<float, 3>& out) const;
    void finalSegment(const std::array<float, 3>& a, const std::array<float, 3>& b, float t);
    Particle* boltParticle(int type, const std::array<float, 3>& at, float size, float t);
    void layerBolt();
    void randomStrike();
    void runSeries();
    std::vector<Particle*> boltParticles;
};
