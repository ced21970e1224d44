// PixelExplosionEffect: untextured square pixels thrown out from (or drawn in to) a point; one
// instance serves every shower of a match.
#pragma once

#include "engine/effects/Effect.h"

class PixelExplosionEffect : public Effect {
public:
    static constexpr int pixel = 0;
    static constexpr float minimumSpread = 0.01f;
    static constexpr float dampingAge = 0.1f;

    explicit PixelExplosionEffect(float effectScale);

    void onBegin() override;
    Particle* emitParticle(int type) override;
    void updateSystem() override;
    void updateParticle(Particle* particle, int index) override;
    virtual void burstAt(
        int count, int r, int g, int b, float px, float py, float pz, float speed, float spread, float size);
    virtual void implodeAt(
        int count, int r, int g, int b, float px, float py, float pz, float speed, float spread, float size);

    bool begun = false;
    bool damping = true;
    int burstCount = 30;

private:
    void shower(int count, const std::array<int, 3>& colour, const std::array<float, 3>& point, float speed,
        float spread, float size, bool inward);
};
