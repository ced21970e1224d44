// SplatterEffects: liquid drops thrown from a point that fall under gravity and, on the ground,
// die or leave a stain, a splash and droplets, or a decal sprite.
#pragma once

#include "engine/effects/Effect.h"

#include <array>
#include <functional>

class Sprite;

// A decal a landing drop leaves while decals are enabled.
struct SplatterDecal {
    std::array<float, 3> position { 0, 0, 0 };
    float width = 0.0f;
    float height = 0.0f;
    float rotationZ = 0.0f;
    std::uint8_t red = 0, green = 0, blue = 0;
};

class SplatterEffects : public Effect {
public:
    // Particle types.
    static constexpr int fallingDrop = 8000;
    static constexpr int sprayDrop = 8001;
    static constexpr int directedDrop = 8002;
    static constexpr int groundStain = 8003;
    static constexpr int splash = 8004;
    static constexpr int droplet = 8005;
    static constexpr int dropletsPerLanding = 4;
    static constexpr float constructionScale = 0.5f;

    SplatterEffects();

    virtual void splashAt(float px, float py, float pz, float size, float r, float g, float b);
    virtual void sprayAt(int count, float px, float py, float pz, float size, float r, float g, float b);
    virtual void sprayAtScaled(
        int count, float px, float py, float pz, float size, float r, float g, float b, float factor);
    virtual void sprayDirected(int count, float px, float py, float pz, float dx, float dy, float dz, float speed,
        float size, float r, float g, float b);
    virtual Particle* emitSplat(int type, const Particle* source);
    virtual void setSplat(
        float r, float g, float b, float px, float py, float pz, float vx, float vy, float vz, float size);

    void updateParticle(Particle* particle, int index) override;

    // Replaces the decal sprite of a landing drop when set (unset: addDecalSprite).
    static std::function<void(SplatterEffects&, const SplatterDecal&)>& decalHook();
    // A flat sprite of the effect's image at frame 1, a child of the effect, that grows in,
    // fades and is destroyed when faded. Returns it (owned by the display tree).
    virtual Sprite* addDecalSprite(const SplatterDecal& decal);

    std::array<float, 3> splatColor { 0, 0, 0 };
    std::array<float, 3> splatPosition { 0, 0, 0 };
    std::array<float, 3> splatVelocity { 0, 0, 0 };
    float splatSize = 0.0f;
    bool decalsEnabled = false;
    bool groundStainsEnabled = true;
    float stainFadeTime = 0.66f;
    float stainGrowth = 1.0f;
    float sizeFactor = 1.0f;
    float gravity = -0.4f;

protected:
    static bool isDrop(int type);
    void shapeDrop(Particle& p, int type, const Particle* source);
    void shapeStain(Particle& p, int type, const Particle* source);
    void land(Particle& p);
    void emitMany(int count, int type);
};
