/*
 * Grows a textured sphere and fades it out while rings, sparks, a glow and optional scorch marks
 * play around it. onBegin emits the particles and starts tweens on the sphere and on two glow
 * values held by the effect; the glow particle copies those values at each update. twoStage picks
 * between a growth followed by a burst and one single growth, and sphere and glow follow the same
 * timetable so that they stay together. updateSystem finishes once the particles are gone and the
 * sphere has faded.
 */
#include "engine/effects/EnergySphereExplosionEffect.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Sphere.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <memory>

namespace R = ParticleRate;
using namespace ExplosionRecipes;

namespace {

constexpr int ringCell = 5, glowCell = 13;
constexpr int sphereSegments = 12;
constexpr int linearEasing = 0, smoothEasing = 2, burstEasing = 19, growEasing = 20;
constexpr float growSeconds = 0.8f, burstSeconds = 0.3f, fadeInSeconds = 0.4f, singleFadeAt = 0.5f;
constexpr float sphereAlpha = 0.3f, glowPeakAlpha = 0.5f, fadedAlpha = 0.01f, burstScale = 1.2f;
constexpr int firstBlendedRing = 2;

using ScaleTween = Animation* (*)(AnimatorObject&, Object*, int, float*, int, float, float, float);

} // namespace

EnergySphereExplosionEffect::EnergySphereExplosionEffect(float scale)
    : Effect(scale, 1.0f)
{
    className = "EnergySphereExplosionEffect";
    useExplosionSheet(*this);
    auto ball = std::make_unique<Sphere>(sphereSegments, sphereSegments, sphereRadius);
    ball->setImage(sphereImage, 0.0f, 0.0f);
    ball->alpha = 0.0f;
    AnimatorObject::spinRotationY(defaultAnimator(), ball.get(), &ball->rotationY, 0, randomFloat(-1.0f, 1.0f), 0.0f);
    // The raw pointer is stored before setPrimaryColor runs below, since that override tints the
    // sphere only when the pointer is set.
    sphere = ball.get();
    addChild(ball.release());
    setPrimaryColor(109, 255, 240, 1.0f);
    setSecondaryColor(255, 255, 255, 1.0f);
}

// Overridden so that a colour change at any time also reaches the sphere; particles already
// emitted keep the colour they were given.
void EnergySphereExplosionEffect::setPrimaryColor(float r, float g, float b, float minimumBrightness)
{
    Effect::setPrimaryColor(r, g, b, minimumBrightness);
    if (sphere != nullptr)
        tintObject(*sphere, primaryColor);
}

void EnergySphereExplosionEffect::onBegin()
{
    Effect::onBegin();
    begun = true;
    if (scorchEnabled)
        emitParticles(scorchCount, scorchMark);
    if (sparksEnabled)
        emitParticles(sparkCount, spark);
    if (ringsEnabled)
        for (int i = 0; i < ringCount; ++i) {
            Particle* p = emitParticle(ring);
            if (p == nullptr)
                continue;
            // Later rings are smaller: the factor falls from 1.0 for i = 0 to 0.64 for i = 9.
            const float f = 0.6f + 0.04f * static_cast<float>(ringCount - i);
            p->width *= f;
            p->height *= f;
            // Rings 0 to 2 stay in the primary colour; from there the blend rises by 0.1 a ring to
            // 0.7 for the last, which therefore keeps some primary colour.
            moveToward(*p, secondaryColor, std::clamp(static_cast<float>(i - firstBlendedRing) * 0.1f, 0.0f, 1.0f));
            // The first four rings drop the random offset from emitParticle and share the centre,
            // each keeping its own orientation rather than turning to the viewer.
            if (i < flatRingCount) {
                p->billboardMode = ParticleBillboard::off;
                p->x = p->y = p->z = 0.0f;
            }
        }
    animateSphere();
    if (glowEnabled) {
        // Must come before the glow is emitted, because emitParticle copies glowScale and
        // glowAlpha into the new particle.
        animateGlow();
        emitParticle(glow);
    }
}

void EnergySphereExplosionEffect::animateSphere()
{
    AnimatorObject& animator = defaultAnimator();
    const float s = effectScale;
    // One function and one field per axis, in matching order, so the loop gives all three axes
    // identical tweens and the sphere stays round.
    const ScaleTween tweens[3] { &AnimatorObject::animateScaleX, &AnimatorObject::animateScaleY,
        &AnimatorObject::animateScaleZ };
    float* fields[3] { &sphere->scaleX, &sphere->scaleY, &sphere->scaleZ };
    for (std::size_t a = 0; a < 3; ++a) {
        *fields[a] = 0.1f * s;
        if (twoStage) {
            // The second tween is delayed by the length of the first, so they never drive the
            // field together: growth to s ends at 0.8 seconds, then the burst takes it to 1.2 * s
            // by 1.1 seconds.
            tweens[a](animator, sphere, growEasing, fields[a], 0, growSeconds, s, 0.0f);
            tweens[a](animator, sphere, burstEasing, fields[a], 0, burstSeconds, burstScale * s, growSeconds);
        } else {
            tweens[a](animator, sphere, smoothEasing, fields[a], 0, growSeconds, burstScale * s, 0.0f);
        }
    }
    if (twoStage) {
        sphere->alpha = 0.0f;
        // Alpha reaches 0.3 at 0.4 seconds, holds until 0.8 and is back at zero at 1.1, together
        // with the end of the burst.
        AnimatorObject::animateAlpha(
            animator, sphere, linearEasing, &sphere->alpha, 0, fadeInSeconds, sphereAlpha, 0.0f);
        AnimatorObject::animateAlpha(
            animator, sphere, linearEasing, &sphere->alpha, 0, burstSeconds, 0.0f, growSeconds);
    } else {
        sphere->alpha = sphereAlpha;
        // The fade runs from 0.5 to 0.8 seconds, ending just as the single growth does.
        AnimatorObject::animateAlpha(
            animator, sphere, linearEasing, &sphere->alpha, 0, burstSeconds, 0.0f, singleFadeAt);
    }
}

void EnergySphereExplosionEffect::animateGlow()
{
    AnimatorObject& animator = defaultAnimator();
    const float s = effectScale;
    glowScale = 0.1f * s;
    if (twoStage) {
        // Starts slightly above zero because updateParticle removes a particle whose alpha is zero
        // or less; from 0 the glow could be lost before its fade-in took hold.
        glowAlpha = fadedAlpha;
        AnimatorObject::animateFloat(animator, this, growEasing, &glowScale, 0, growSeconds, s, 0.0f);
        AnimatorObject::animateFloat(animator, this, linearEasing, &glowAlpha, 0, fadeInSeconds, glowPeakAlpha, 0.0f);
        AnimatorObject::animateFloat(
            animator, this, burstEasing, &glowScale, 0, burstSeconds, burstScale * s, growSeconds);
        AnimatorObject::animateFloat(animator, this, linearEasing, &glowAlpha, 0, burstSeconds, 0.0f, growSeconds);
    } else {
        glowAlpha = glowPeakAlpha;
        AnimatorObject::animateFloat(animator, this, smoothEasing, &glowScale, 0, growSeconds, burstScale * s, 0.0f);
        AnimatorObject::animateFloat(animator, this, linearEasing, &glowAlpha, 0, burstSeconds, 0.0f, singleFadeAt);
    }
}

Particle* EnergySphereExplosionEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    switch (type) {
    case spark:
        sparkHead(*p, 50.0f, s);
        p->x = randomFloat(-25.0f, 25.0f) * s;
        p->y = randomFloat(-25.0f, 25.0f) * s;
        p->z = randomFloat(-25.0f, 25.0f) * s;
        // Each axis gets a speed of at least 5 with a random sign, so sparks leave diagonally and
        // none hangs still at the centre.
        p->rates[R::x] = randomFloat(5.0f, 20.0f) * randomSign() * s;
        p->rates[R::y] = randomFloat(5.0f, 20.0f) * randomSign() * s;
        p->rates[R::z] = randomFloat(5.0f, 20.0f) * randomSign() * s;
        sparkTail(*p, primaryColor, 0.95f);
        break;
    case ring: {
        p->textureFrame = ringCell;
        // ringSize is a share of the sphere's diameter: 240 * 0.4 gives about 96 at scale 1,
        // varied by 10 percent either way before onBegin applies its own factor.
        p->width = p->height = 2.0f * sphereRadius * ringSize * s * randomFloat(0.9f, 1.1f);
        ringBody(*p);
        const float t = 0.2f * p->width;
        p->x = randomFloat(-t, t) * s;
        p->y = randomFloat(-t, t) * s;
        p->z = randomFloat(-t, t) * s;
        ringTail(*p, primaryColor);
        break;
    }
    case scorchMark:
        scorch(*p, s, y);
        break;
    case glow:
        p->textureFrame = glowCell;
        // effectScale is left out here because glowScale already contains it; multiplying by it
        // again would make the glow outgrow the sphere.
        p->width = p->height = sphereRadius * 2.18f;
        p->billboardMode = ParticleBillboard::flat;
        p->scaleX = p->scaleY = glowScale;
        p->alpha = glowAlpha;
        setColour(*p, primaryColor, 1.0f);
        break;
    default:
        break;
    }
    return p;
}

void EnergySphereExplosionEffect::updateSystem()
{
    // While inactive only the timers run, so the effect can't finish in that state.
    if (!isActive()) {
        updateTimers();
        return;
    }
    Effect::updateSystem();
    // The alpha test keeps the effect alive for a sphere that outlasts its particles, and begun
    // keeps it from finishing before the start or twice.
    if (begun && firstParticle() == nullptr && sphere->alpha <= fadedAlpha) {
        begun = false;
        finish();
    }
}

void EnergySphereExplosionEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    const float g = stepScale30();
    switch (p->type) {
    case spark:
        updateSpark(*p, g, 0.85f);
        break;
    case ring:
        updateRing(*p, g);
        break;
    case scorchMark:
        updateScorch(*p, g);
        break;
    case glow:
        // Overwrites whatever the base update did to scale and alpha, so the tweened values alone
        // shape the glow; when glowAlpha reaches zero the check below removes it.
        p->scaleX = p->scaleY = glowScale;
        p->alpha = glowAlpha;
        break;
    default:
        break;
    }
    if (p->alpha <= 0.0f)
        p->dead = 1;
}
