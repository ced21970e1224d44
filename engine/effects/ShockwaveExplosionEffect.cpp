/*
 * Plays a shockwave: a tube widens from a small ring while its opacity rises, holds and fades,
 * with sparks, rings, rim dust and a glow disc around it. onBegin emits the first particles and
 * starts the tweens. From then on getRadius reads the tube's scale to place dust and to measure
 * how much new rim needs some. emitParticle shapes a particle by its type and updateParticle ages
 * it by the same type. The effect finishes when no particle is left and the tube has faded.
 */
#include "engine/effects/ShockwaveExplosionEffect.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Tube.h"
#include "engine/effects/ExplosionRecipes.h"
#include "engine/graphics/TextureRegistry.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace R = ParticleRate;
using namespace ExplosionRecipes;

namespace {

constexpr int dustCell = 1, ringCell = 5, innerRingCell = 7, flareCell = 8, glowCell = 12;
constexpr int linearEasing = 0;
constexpr int flatOrder = 1;
constexpr float pi = 3.1415927f;
constexpr float degreesToRadians = pi / 180.0f;
constexpr float tubeRadius = 200.0f, tubeHeight = 30.0f, tubeLift = 10.0f;
constexpr float peakTubeAlpha = 0.6f, fadedAlpha = 0.01f, fadeSeconds = 0.3f, riseSeconds = 0.1f;

} // namespace

ShockwaveExplosionEffect::ShockwaveExplosionEffect(float scale)
    : Effect(scale, 1.0f)
{
    if (!hasTextureRegion(tubeRegion))
        registerTextureRegion(tubeRegion, EffectTextures::explosion, 384.0f, 256.0f, 128.0f, 128.0f, 1.0f);
    className = "ShockwaveExplosionEffect";
    useExplosionSheet(*this);
    auto wave = std::make_unique<Tube>(40, false, tubeRadius, tubeRadius, tubeHeight, 1.0f, 1.0f, 0.0f, 0.0f);
    wave->setImage(tubeRegion, 0.0f, 0.0f);
    wave->ignoreLighting = true;
    wave->scaleX = wave->scaleZ = 0.0f;
    wave->alpha = 0.0f;
    tube = wave.get();
    addChild(wave.release());
    setPrimaryColor(109, 255, 240, 1.0f);
}

// tube is null until the constructor has built it; up to then only the base colour is stored.
void ShockwaveExplosionEffect::setPrimaryColor(float r, float g, float b, float minimumBrightness)
{
    Effect::setPrimaryColor(r, g, b, minimumBrightness);
    if (tube != nullptr)
        tintObject(*tube, primaryColor);
}

// upperRadius is the unscaled size: 200 at a scaleX of 0.5 gives 100.
float ShockwaveExplosionEffect::getRadius() const
{
    return tube->upperRadius * tube->scaleX;
}

void ShockwaveExplosionEffect::randomizeRotation()
{
    randomWholeRotation(*this);
}

void ShockwaveExplosionEffect::onBegin()
{
    Effect::onBegin();
    begun = true;
    // Zero tells emitRimDust that no rim has been measured yet in this run.
    lastRimLength = 0.0f;
    if (sparksEnabled)
        emitParticles(sparkCount, spark);
    if (ringsEnabled)
        for (int i = 0; i < ringCount; ++i) {
            // With the default counts, rings 0 to 4 lie in fixed planes and 5 to 9 keep the
            // billboard mode they were shaped with.
            Particle* p = emitParticle(ring);
            if (p != nullptr && i < flatRingCount)
                p->billboardMode = ParticleBillboard::off;
        }
    tube->y = tubeLift;
    tube->height = tubeHeight * effectScale;
    tube->build(false);
    const float spin = randomFloat(0.1f, 0.2f) * randomSign();
    // This must come before the glow disc is emitted, since emitParticle copies glowScale and
    // glowAlpha, which would still hold the values from the end of an earlier run.
    animateWave(spin);
    if (Particle* disc = emitParticle(glowDisc))
        disc->rates[R::rotationZ] = -spin;
    if (facesCamera)
        turnToCamera();
}

void ShockwaveExplosionEffect::animateWave(float spin)
{
    AnimatorObject& animator = defaultAnimator();
    const float s = effectScale;
    // The fade ends together with the growth: a duration of 1.2 starts it at 0.9. A duration below
    // fadeSeconds would make this delay negative.
    const float fadeAt = duration - fadeSeconds;
    AnimatorObject::spinRotationY(animator, tube, &tube->rotationY, 0, spin, 0.0f);
    tube->scaleX = tube->scaleZ = 0.1f;
    AnimatorObject::animateScaleX(animator, tube, easing, &tube->scaleX, 0, duration, s, 0.0f);
    AnimatorObject::animateScaleZ(animator, tube, easing, &tube->scaleZ, 0, duration, s, 0.0f);
    tube->alpha = 0.0f;
    // Two tweens share the tube's alpha: up to 0.6 in the first 0.1 seconds, then down to 0 over
    // the last 0.3.
    AnimatorObject::animateAlpha(animator, tube, linearEasing, &tube->alpha, 0, riseSeconds, peakTubeAlpha, 0.0f);
    AnimatorObject::animateAlpha(animator, tube, linearEasing, &tube->alpha, 0, fadeSeconds, 0.0f, fadeAt);
    glowScale = 0.1f;
    // Just above zero, because the disc copies this value and updateParticle kills a particle
    // whose alpha is zero or less.
    glowAlpha = fadedAlpha;
    AnimatorObject::animateFloat(animator, this, easing, &glowScale, 0, duration, s, 0.0f);
    AnimatorObject::animateFloat(animator, this, linearEasing, &glowAlpha, 0, riseSeconds, 1.0f, 0.0f);
    AnimatorObject::animateFloat(animator, this, linearEasing, &glowAlpha, 0, fadeSeconds, 0.0f, fadeAt);
}

void ShockwaveExplosionEffect::turnToCamera()
{
    Layer* world = effectHooks().worldLayer != nullptr ? effectHooks().worldLayer() : nullptr;
    Camera* camera = world != nullptr ? world->getCamera() : nullptr;
    if (camera == nullptr) {
        KM_LOG_ERROR("ShockwaveExplosionEffect::turnToCamera - no world camera, the wave stays level");
        return;
    }
    lookAtPoint(camera->getPosition());
    // The wave lies level in its own space, so after aiming at the camera it takes a further
    // quarter turn about X to show its full ring.
    rotationX += 90.0f;
}

void ShockwaveExplosionEffect::emitRimDust()
{
    if (!rimDustEnabled)
        return;
    const float s = effectScale;
    const float length = 2.0f * getRadius() * pi;
    const float grown = length - lastRimLength;
    // Written as a negated test so that a NaN length is turned away too, along with a rim that
    // shrank or hardly grew.
    if (!(grown > rimDustSpacing * s))
        return;
    // The first measurement only sets the base length. After that, at scale 1, a radius going from
    // 20 to 24 adds about 25 units of rim, so 5 particles are due.
    if (lastRimLength > 0.0f) {
        const float due = std::min(grown / (rimDustSpacing * s), static_cast<float>(maxRimDustPerUpdate));
        emitParticles(static_cast<int>(due), rimDust);
    }
    // Rim above the cap is dropped, not carried over to the next update.
    lastRimLength = length;
}

void ShockwaveExplosionEffect::shapeRimDust(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = dustCell;
    p.width = p.height = 60.0f * s * randomFloat(0.5f, 1.0f);
    p.billboardMode = ParticleBillboard::off;
    p.rotationX = 90.0f;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    // Set in by a quarter of the particle's width, so that three quarters of the quad lie inside
    // the rim.
    const float radius = getRadius() - 0.25f * p.width;
    const float a = randomFloat(0.0f, 360.0f) * degreesToRadians;
    p.x = std::cos(a) * radius;
    p.y = tube->y + tube->height * randomFloat(0.4f, 0.6f);
    p.z = std::sin(a) * radius;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(-1.0f, 1.0f);
    p.alpha = randomFloat(0.6f, 1.0f);
    p.rates[R::alpha] = -0.035f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = randomFloat(0.05f, 0.15f);
    setColour(p, primaryColor, randomFloat(0.8f, 1.0f));
}

void ShockwaveExplosionEffect::shapeRing(Particle& p, int type)
{
    const float s = effectScale;
    p.textureFrame = type == ring ? ringCell : innerRingCell;
    p.width = p.height = 35.0f * s * randomFloat(1.0f, 1.25f);
    ringBody(p);
    if (type == innerRing) {
        p.billboardMode = randomChance(0.5f) ? ParticleBillboard::off : ParticleBillboard::flat;
        p.anchorY = p.height * -0.35f;
    }
    const float t = type == ring ? 0.2f * p.width : 10.0f;
    p.x = randomFloat(-t, t) * s;
    p.y = randomFloat(-t, t) * s;
    p.z = randomFloat(-t, t) * s;
    ringTail(p, primaryColor);
}

void ShockwaveExplosionEffect::shapeFlare(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = flareCell;
    p.width = 75.0f * s * randomFloat(1.0f, 1.25f);
    p.height = p.width * randomFloat(0.75f, 1.8f);
    p.billboardMode = ParticleBillboard::off;
    p.rotationOrder = flatOrder;
    p.anchorY = p.height * -0.4f;
    const bool upright = randomChance(0.5f);
    const float a = randomFloat(-5.0f, 5.0f);
    p.rotationX = upright ? a : a + 180.0f;
    p.rotationY = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationY] = randomFloat(-5.0f, 5.0f);
    p.scaleX = p.scaleY = 0.1f;
    p.x = randomFloat(-2.0f, 2.0f) * s;
    p.y = randomFloat(-2.0f, 2.0f) * s;
    p.z = randomFloat(-2.0f, 2.0f) * s;
    p.rates[R::scaleX] = p.rates[R::scaleY] = randomFloat(0.2f, 0.3f);
    setColour(p, primaryColor, 1.0f);
}

Particle* ShockwaveExplosionEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    switch (type) {
    case spark:
        sparkHead(*p, 50.0f * sparkSize, s);
        p->x = randomFloat(-25.0f, 25.0f) * s;
        p->y = randomFloat(-25.0f, 25.0f) * s;
        p->z = randomFloat(-25.0f, 25.0f) * s;
        p->rates[R::x] = randomFloat(2.0f, 15.0f) * randomSign() * s;
        p->rates[R::y] = randomFloat(1.0f, 2.0f) * randomSign() * s;
        p->rates[R::z] = randomFloat(2.0f, 15.0f) * randomSign() * s;
        sparkTail(*p, primaryColor, 0.8f);
        break;
    case rimDust:
        shapeRimDust(*p);
        break;
    case ring:
    case innerRing:
        shapeRing(*p, type);
        break;
    case flare:
        shapeFlare(*p);
        break;
    case scorchMark:
        scorch(*p, s, y);
        break;
    case glowDisc:
        p->textureFrame = glowCell;
        // A little wider than the tube: a radius of 200 gives 420 against a diameter of 400.
        p->width = p->height = tube->upperRadius * 2.1f;
        p->y = tube->y + 0.5f * tube->height;
        p->rotationX = 90.0f;
        p->rotationZ = randomFloat(0.0f, 360.0f);
        p->billboardMode = ParticleBillboard::off;
        p->scaleX = p->scaleY = glowScale;
        p->alpha = glowAlpha;
        setColour(*p, primaryColor, 1.0f);
        break;
    default:
        break;
    }
    return p;
}

void ShockwaveExplosionEffect::updateSystem()
{
    if (!isActive()) {
        updateTimers();
        return;
    }
    emitRimDust();
    Effect::updateSystem();
    // The tube's alpha is also 0 right after onBegin, so it is the live particles that keep the
    // effect from finishing at once.
    if (begun && firstParticle() == nullptr && tube->alpha <= fadedAlpha) {
        begun = false;
        finish();
    }
}

void ShockwaveExplosionEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    const float g = stepScale30();
    switch (p->type) {
    case spark:
        updateSpark(*p, g, 0.85f);
        break;
    case rimDust:
        // Raising to the power g makes the slowdown independent of step length: two updates with g
        // at 0.5 reduce the rate as much as one with g at 1.
        p->rates[R::scaleX] *= std::pow(0.9f, g);
        p->rates[R::scaleY] *= std::pow(0.9f, g);
        break;
    case ring:
    case innerRing:
    case flare:
        updateRing(*p, g);
        break;
    case scorchMark:
        updateScorch(*p, g);
        break;
    case glowDisc:
        // Overwrites whatever the base update did to scale and alpha, so the disc stays in step
        // with the tweens and dies when glowAlpha reaches 0.
        p->scaleX = p->scaleY = glowScale;
        p->alpha = glowAlpha;
        break;
    default:
        break;
    }
    if (p->alpha <= 0.0f)
        p->dead = 1;
}
