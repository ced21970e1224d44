/*
 * Throws one burst of sparks, rings, smoke and glows when the effect begins, then moves and fades
 * the particles until they die. The enable flags, counts and ranges are read in onBegin and in the
 * shaping it triggers, so they must be set before that. emitParticle gives a new particle the look
 * of its type, and onBegin then varies rings and glows by their index. updateParticle takes over
 * from there and picks the motion by the same type. The optional sphere is not a particle but a
 * child object run by animations.
 */
#include "engine/effects/SparkExplosionEffect.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Sphere.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace R = ParticleRate;
using namespace ExplosionRecipes;

namespace {

constexpr int ringCell = 5, outerRingCell = 15, smokeCell = 1, glowCell = 13;
constexpr int flatRings = 5, firstOuterRing = 6;
constexpr float smokeGrey = 51.0f;
constexpr int sphereSegments = 12;
constexpr float sphereRadius = 150.0f, sphereSpin = 2.0f, sphereAlpha = 0.3f, sphereSeconds = 0.4f;
constexpr int shrinkEasing = 5, fadeEasing = 2;

} // namespace

SparkExplosionEffect::SparkExplosionEffect(float scale)
    : Effect(scale, 1.0f)
{
    className = "SparkExplosionEffect";
    useExplosionSheet(*this);
    setPrimaryColor(255, 204, 51, 1.0f);
}

void SparkExplosionEffect::onBegin()
{
    Effect::onBegin();
    begun = true;
    if (sparksEnabled)
        emitParticles(sparkCount, spark);
    if (ringsEnabled)
        for (int i = 0; i < ringCount; ++i) {
            Particle* p = emitParticle(ring);
            if (p == nullptr)
                continue;
            // Later rings are smaller: ring 0 keeps its full size, ring 11 gets 0.56 of it.
            const float f = 0.6f + 0.04f * static_cast<float>(10 - i);
            p->width *= f;
            p->height *= f;
            // Rings 0 to 2 keep the primary colour. From there each moves 0.12 further to the
            // secondary one, and ring 11 would reach 1.08, hence the clamp.
            moveToward(*p, secondaryColor, std::clamp(static_cast<float>(i - 2) * 0.12f, 0.0f, 1.0f));
            // Replaces the flat mode that emitParticle has just set. Rings 0 to 4 change mode and
            // rings from 6 up change cell, so ring 5 keeps both.
            if (i < flatRings)
                p->billboardMode = ParticleBillboard::off;
            if (i >= firstOuterRing)
                p->textureFrame = outerRingCell;
        }
    if (smokeEnabled)
        emitParticles(smokeCount, smoke);
    if (glowEnabled)
        for (int i = 0; i < glowCount; ++i) {
            Particle* p = emitParticle(glow);
            if (p == nullptr)
                continue;
            if (i == 0 && glowCount >= 3)
                p->billboardMode = ParticleBillboard::flat;
            // The copy is made after the billboard mode is chosen and differs from its glow only
            // in colour.
            if (Particle* copy = copyParticle(*p, false))
                setColour(*copy, secondaryColor, 1.0f);
        }
    if (sphereEnabled)
        addFadingSphere();
}

void SparkExplosionEffect::addFadingSphere()
{
    auto ball = std::make_unique<Sphere>(
        sphereSegments, sphereSegments, sphereRadius * effectScale + randomFloat(-10.0f, 10.0f));
    Sphere* s = ball.get();
    tintObject(*s, primaryColor);
    // Ownership passes to the display tree here. The raw pointer s stays usable for the animations
    // below, and the member is only a weak pointer because the fade destroys the sphere.
    addChild(ball.release());
    sphere = WeakPointer<Sphere>(s);
    AnimatorObject& animator = defaultAnimator();
    AnimatorObject::spinRotationY(animator, s, &s->rotationY, 0, sphereSpin, 0.0f);
    s->scaleX = s->scaleY = s->scaleZ = 0.1f;
    AnimatorObject::animateScaleX(animator, s, shrinkEasing, &s->scaleX, 0, sphereSeconds, 1.0f, 0.0f);
    AnimatorObject::animateScaleY(animator, s, shrinkEasing, &s->scaleY, 0, sphereSeconds, 1.0f, 0.0f);
    AnimatorObject::animateScaleZ(animator, s, shrinkEasing, &s->scaleZ, 0, sphereSeconds, 1.0f, 0.0f);
    s->alpha = sphereAlpha;
    Animation* fade = AnimatorObject::animateAlpha(animator, s, fadeEasing, &s->alpha, 0, sphereSeconds, 0.0f, 0.0f);
    // The fade ends the sphere's life, so it must not finish before the scale animations; all of
    // them last sphereSeconds.
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
}

Particle* SparkExplosionEffect::shapeSpark(Particle& p)
{
    const float s = effectScale;
    sparkHead(p, 30.0f, s);
    float* position[3] = { &p.x, &p.y, &p.z };
    for (std::size_t a = 0; a < 3; ++a)
        *position[a] = randomFloat(-20.0f * spread[a], 20.0f * spread[a]) * s;
    // velocityMin is a size, not a signed limit, because it is negated here. Values of 1 and 0 for
    // an axis give -18 to 0, so the sparks fly to one side only. The index relies on the x, y and
    // z rates lying next to each other.
    for (std::size_t a = 0; a < 3; ++a)
        p.rates[R::x + static_cast<int>(a)] = randomFloat(-18.0f * velocityMin[a], 18.0f * velocityMax[a]) * s;
    sparkTail(p, primaryColor, 0.95f);
    p.rates[R::scaleX] *= sparkScale;
    p.rates[R::scaleY] *= sparkScale;
    p.scaleX *= sparkScale;
    p.scaleY *= sparkScale;
    p.scaleZ *= sparkScale;
    // The core comes last, when position, speed and scale of the spark are final.
    return sparkCore(*this, p, secondaryColor);
}

void SparkExplosionEffect::shapeSmoke(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = smokeCell;
    // One factor serves both the size and the anchor, so the offset stays within a fifth of the
    // puff's own height.
    const float f = randomFloat(0.75f, 1.25f);
    p.width = p.height = 75.0f * s * f;
    p.billboardMode = ParticleBillboard::flat;
    p.anchorY = randomFloat(-0.2f, 0.2f) * -(75.0f * s * f);
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.x = randomFloat(-20.0f, 20.0f) * s;
    p.y = randomFloat(-20.0f, 20.0f) * s;
    p.z = randomFloat(-20.0f, 20.0f) * s;
    p.alpha = 0.0f;
    p.userValue1 = randomFloat(0.65f, 0.85f);
    // A single draw for all three channels keeps the smoke a neutral grey, from 45 to 51.
    const auto grey = static_cast<std::uint8_t>(randomFloat(0.9f, 1.0f) * smokeGrey);
    p.red = p.green = p.blue = grey;
}

Particle* SparkExplosionEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    switch (type) {
    case spark:
        return shapeSpark(*p);
    case ring:
        p->textureFrame = ringCell;
        p->width = p->height = 75.0f * s * randomFloat(1.0f, 1.25f);
        ringBody(*p);
        p->billboardMode = ParticleBillboard::flat;
        p->x = randomFloat(-10.0f, 10.0f) * s;
        p->y = randomFloat(-10.0f, 10.0f) * s;
        p->z = randomFloat(-10.0f, 10.0f) * s;
        ringTail(*p, primaryColor);
        break;
    case smoke:
        shapeSmoke(*p);
        break;
    case glow:
        p->textureFrame = glowCell;
        p->width = p->height = 80.0f * s * randomFloat(0.8f, 1.2f);
        randomRotations(*p);
        p->billboardMode = ParticleBillboard::off;
        p->scaleX = p->scaleY = 0.4f;
        p->alpha = 0.6f;
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.3f;
        setColour(*p, primaryColor, 1.0f);
        break;
    default:
        break;
    }
    return p;
}

void SparkExplosionEffect::updateSystem()
{
    updateBurst(begun);
}

void SparkExplosionEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    const float g = stepScale30();
    switch (p->type) {
    case spark:
        // With damping off, sparks are still slowed during their first 0.1 seconds and then keep
        // their speed.
        updateSpark(*p, g, damping || p->age < 0.1f ? 0.8f : 1.0f);
        break;
    case ring:
        updateRing(*p, g);
        break;
    case smoke:
        updateSmokePuff(*p, g, effectScale);
        break;
    case glow:
        if (p->age >= 0.16f)
            p->rates[R::alpha] = -0.035f;
        if (damping) {
            p->rates[R::scaleX] *= std::pow(0.9f, g);
            p->rates[R::scaleY] *= std::pow(0.9f, g);
        }
        break;
    default:
        break;
    }
    // An alpha of 0 ends a particle only while it is fading out. Smoke starts at 0 and would
    // otherwise die before it shows.
    if ((p->alpha <= 0.0f && p->rates[R::alpha] < 0.0f) || p->scaleX <= 0.0f)
        p->dead = 1;
}
