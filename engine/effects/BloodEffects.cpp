/*
 * Leaves a blot at each hit and now and then adds a spray of droplets, both built on the splatter
 * base. `bleed` stores colour and position, emits the blot, and sprays only when enough updates
 * have passed since the last spray. `updateSystem` counts those updates, so the limit works only
 * while the effect is being updated. `updateParticle` adds the blot's growth and fade on top of
 * the base motion and leaves other kinds to the base.
 */
#include "engine/effects/BloodEffects.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"

#include <cmath>

namespace {

// Indices into a particle's `rates`; they must match the order in which the particle system lays
// them out.
constexpr int alphaRate = 2, scaleRateX = 9, scaleRateY = 10, scaleRateZ = 11;
constexpr float bloodGravity = -0.9f;
constexpr float blotStartScale = 0.25f;
constexpr float blotGrowth = 0.2f;
constexpr float blotFadeAge = 0.165f;
constexpr float blotGrowthDecay = 0.8f;

} // namespace

BloodEffects::BloodEffects()
{
    className = "BloodEffects";
    setBlendType(ParticleBlend::normal);
    sizeFactor = 1.0f;
    gravity = bloodGravity;
    setIgnoreLighting(true);
    integrationMode = ParticleIntegration::perThirtieth;
    setImage("bloodParticles", imageSize, imageSize);
    setFrameGrid(gridFrames, gridSide, gridSide);
}

void BloodEffects::bleed(
    int count, float px, float py, float pz, float force, float r, float g, float b, float size, float rotation)
{
    // A positive `size` applies to this call alone; the old factor is put back at the end, so a
    // new early return must restore it too.
    const float saved = sizeFactor;
    if (size > 0.0f)
        sizeFactor = size;
    splatColor = { r, g, b };
    splatPosition = { px, py, pz };
    Particle* p = emitBloodParticle(blot);
    // A negative rotation keeps the random one chosen at emission.
    if (p != nullptr && rotation >= 0.0f)
        p->rotationZ = rotation;
    // At 60 frames a second the spray needs a count above 30. The counter starts at 0, so hits
    // right after creation leave only blots.
    if (static_cast<float>(updateCounter) > frameRate() / 2.0f) {
        sprayAt(count, px, py, pz, force, r, g, b);
        updateCounter = 0;
    }
    sizeFactor = saved;
}

Particle* BloodEffects::emitBloodParticle(int type)
{
    Particle* p = emitSplat(type, nullptr);
    if (p == nullptr || type != blot)
        return p;
    p->width = p->height = sizeFactor * blotUnit;
    p->textureFrame = static_cast<std::uint16_t>(randomInt(2, 5));
    p->anchorX = p->anchorY = -0.16f * p->width;
    p->rotationZ = randomFloat(0.0f, 360.0f);
    p->scaleX = p->scaleY = blotStartScale;
    p->rates[scaleRateX] = p->rates[scaleRateY] = blotGrowth;
    return p;
}

void BloodEffects::updateSystem()
{
    SplatterEffects::updateSystem();
    ++updateCounter;
}

void BloodEffects::updateParticle(Particle* p, int index)
{
    SplatterEffects::updateParticle(p, index);
    if (p == nullptr || p->type != blot || !isActive(false, true))
        return;
    const float step = stepScale30();
    // The rate itself drops each step, so the fade speeds up instead of running evenly.
    if (p->age > blotFadeAge)
        p->rates[alphaRate] -= 0.02f * step;
    // On whole steps the growth goes 0.2, 0.16, 0.128 and so on, so the blot spreads quickly and
    // then settles.
    const float decay = std::pow(blotGrowthDecay, step);
    p->rates[scaleRateX] *= decay;
    p->rates[scaleRateY] *= decay;
    p->rates[scaleRateZ] *= decay;
    if (p->dead != 0 || (p->rates[alphaRate] < 0.0f && p->alpha <= 0.0f))
        p->dead = 1;
}
