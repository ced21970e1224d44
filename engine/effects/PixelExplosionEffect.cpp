/*
 * Throws square pixels out from a point, or draws them in to it, and ends once the last has faded
 * or shrunk away. Both public showers share one loop, which takes a pixel from emitParticle with
 * its random defaults and then overwrites size, place, velocity and colour. updateParticle slows
 * the pixels, starts their fade at an age stored in each pixel and marks them dead. updateSystem
 * finishes the effect only after onBegin has run and when removeWhenFinished is set.
 */
#include "engine/effects/PixelExplosionEffect.h"

#include "engine/core/RandomGenerator.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>

namespace {

// These index Particle::rates. rX, rY and rZ must stay consecutive, as shower reaches them as rX +
// a.
enum Rate { rWidth, rHeight, rAlpha, rX, rY, rZ, rRotX, rRotY, rRotZ, rScaleX, rScaleY, rScaleZ };
constexpr float pixelSize = 3.0f;
constexpr float velocityDamping = 0.82f;

} // namespace

PixelExplosionEffect::PixelExplosionEffect(float scale)
    : Effect(scale, 1.0f)
{
    className = "PixelExplosionEffect";
    setBillboardMode(ParticleBillboard::flat);
    integrationMode = ParticleIntegration::perUpdate;
    setPrimaryColor(255, 204, 51, 1.0f);
}

void PixelExplosionEffect::onBegin()
{
    Effect::onBegin();
    begun = true;
    for (int i = 0; i < burstCount; ++i)
        emitParticle(pixel);
}

Particle* PixelExplosionEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    p->width = p->height = pixelSize;
    p->x = randomFloat(-20.0f, 20.0f) * s;
    p->y = randomFloat(-20.0f, 20.0f) * s;
    p->z = randomFloat(-20.0f, 20.0f) * s;
    for (int r : { rX, rY, rZ })
        p->rates[r] = randomFloat(0.0f, 12.0f) * randomSign() * s;
    p->rates[rScaleX] = p->rates[rScaleY] = -0.015f;
    // Age at which updateParticle starts the fade, random so that the pixels don't all vanish
    // together.
    p->userValue1 = randomFloat(0.1f, 0.4f);
    const float k = randomFloat(0.8f, 1.0f);
    ExplosionRecipes::setColour(*p, primaryColor, k);
    return p;
}

void PixelExplosionEffect::shower(int count, const std::array<int, 3>& colour, const std::array<float, 3>& point,
    float speed, float spread, float size, bool inward)
{
    // The floor keeps the random range from closing to zero, which would leave the pixels with no
    // direction.
    spread = std::max(spread, minimumSpread);
    for (int i = 0; i < count; ++i) {
        Particle* p = emitParticle(pixel);
        if (p == nullptr)
            return;
        p->width = p->height = size;
        float d[3];
        // An inward shower starts far out and gets a negative speed: with speed 1 and spread 2,
        // offsets reach 40 on each axis and the pixel heads back to the point.
        for (float& c : d)
            c = randomFloat(-spread, spread) * (inward ? 20.0f * speed : 1.0f);
        const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        p->x = point[0] + d[0];
        p->y = point[1] + d[1];
        p->z = point[2] + d[2];
        const float v = randomFloat(0.0f, 20.0f) * (inward ? -speed : speed);
        // A zero offset (an implosion at speed 0) gives no direction: the pixel stays.
        for (int a = 0; a < 3; ++a)
            p->rates[rX + a] = len > 0.0f ? d[a] / len * v : 0.0f;
        const float k = randomFloat(0.8f, 1.0f);
        ExplosionRecipes::setColour(
            *p, { static_cast<float>(colour[0]), static_cast<float>(colour[1]), static_cast<float>(colour[2]) }, k);
    }
}

void PixelExplosionEffect::burstAt(
    int count, int r, int g, int b, float px, float py, float pz, float speed, float spread, float size)
{
    shower(count, { r, g, b }, { px, py, pz }, speed, spread, size, false);
}

void PixelExplosionEffect::implodeAt(
    int count, int r, int g, int b, float px, float py, float pz, float speed, float spread, float size)
{
    shower(count, { r, g, b }, { px, py, pz }, speed, spread, size, true);
}

void PixelExplosionEffect::updateSystem()
{
    if (!isActive())
        return;
    Effect::updateSystem();
    // Clearing begun keeps finish from running again before the next onBegin.
    if (begun && getParticleCount() == 0 && removeWhenFinished) {
        begun = false;
        finish();
    }
}

void PixelExplosionEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    // With damping off, a pixel is still slowed until dampingAge. Ten damped updates leave about
    // 14% of its velocity.
    if (damping || p->age < dampingAge)
        for (int r : { rX, rY, rZ })
            p->rates[r] *= velocityDamping;
    if (p->age > p->userValue1)
        p->rates[rAlpha] = -0.05f;
    if ((p->alpha <= 0.0f && p->rates[rAlpha] < 0.0f) || p->scaleX <= 0.0f)
        p->dead = 1;
}
