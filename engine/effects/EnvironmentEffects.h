// EnvironmentEffects: the weather of a battle scene - rain streaks, snow, leaves, ash,
// coloured motes, dust and wind streaks kept around a camera, drifted by a wind, recycled as
// the camera moves and topped up to a target count.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/effects/Effect.h"

#include <array>

class Camera;

class EnvironmentEffects : public Effect {
public:
    // Particle types.
    static constexpr int rain = 0;
    static constexpr int ripple = 2;
    static constexpr int snow = 3;
    static constexpr int leaf = 4;
    static constexpr int ash = 5;
    static constexpr int mote = 6;
    static constexpr int dust = 7;
    static constexpr int windStreak = 8;
    static constexpr float radiusUnit = 1800.0f;
    static constexpr float countUnit = 400.0f;
    // The third user value of a particle placed by emitAt (never recycled).
    static constexpr float placedMark = -1.0f;

    EnvironmentEffects(Camera* camera, float effectScale, float intensity);
    ~EnvironmentEffects() override;

    virtual Particle* emitAt(int type, float px, float py, float pz, float scale);
    virtual Particle* addRipple(const Particle* source);

    void onBegin() override { }
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;

    Camera* getCamera() const { return camera.get(); }
    float fieldHeight() const { return height; }

    std::array<float, 3> lastViewDirection { 0, 0, 0 };
    float radius = radiusUnit;
    int targetCount = 0;
    std::array<float, 3> wind { 0, 0, 0 };
    float rainTilt = 0.0f;
    float rainLength = 1.0f;
    float streakLength = 1.0f;
    bool frontOnly = true;
    bool rainEnabled = false;
    bool snowEnabled = false;
    bool ashEnabled = false;
    bool leavesEnabled = false;
    bool dustEnabled = false;
    bool motesEnabled = false;
    bool windStreaksEnabled = false;

private:
    // Places the particle around the camera (x and z) and returns the angle used (degrees).
    float place(Particle& p, float reachMin);
    void topUp();
    void shapeRain(Particle& p);
    void shapeFlake(Particle& p, bool isLeaf);
    void shapeAsh(Particle& p);
    void shapeMote(Particle& p);
    void shapeDust(Particle& p);
    void shapeWindStreak(Particle& p);
    bool outOfRange(const Particle& p) const;
    void updateFalling(Particle& p, float g);
    void updateRain(Particle& p);
    void drift(Particle& p, float g) const;
    WeakPointer<Camera> camera;
    bool viewDirectionSet = false;
    int updateCounter = 0;
};
