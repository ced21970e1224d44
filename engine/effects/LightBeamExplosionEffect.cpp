/*
 * Plays a burst of light: a flat ring, sparks, long beams and a series of glowing planes, with an
 * optional full-screen flash. onBegin emits them all together, and emitParticle shapes each
 * particle by its type. From then on age drives the show: the ring and planes fade from fadeTime,
 * and each beam carries its own appearance and fade times in userValue1 and userValue2. stop uses
 * the same path by setting fadeTime to 0, which brings the fades forward.
 */
#include "engine/effects/LightBeamExplosionEffect.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer.h"
#include "engine/display/UIBounds.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace R = ParticleRate;
using namespace ExplosionRecipes;

namespace {

constexpr int planeFrame = 7, lastPlaneFrame = 4, beamFrame = 8, ringFrame = 15;
constexpr int firstFlatPlane = 17;
constexpr float beamAppearLimit = 0.5f, beamFadeSpread = 0.1f;
constexpr float flashPeak = 0.8f, flashShowDelay = 0.5f, flashFadeDelay = 0.55f, flashFadeSeconds = 1.2f;
constexpr int stepEasing = 0, fadeEasing = 1;
constexpr int ringColourSpread = 34;
constexpr std::uint8_t ringColourTop = 254;

// Packs the colour as 0xRRGGBB, so 255, 128, 0 gives 0xFF8000. Without the clamp a component above
// 255 would spill into its neighbour.
std::uint32_t hexOf(const std::array<float, 3>& c)
{
    const auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(static_cast<int>(v), 0, 255)); };
    return byte(c[0]) << 16 | byte(c[1]) << 8 | byte(c[2]);
}

} // namespace

LightBeamExplosionEffect::LightBeamExplosionEffect(float scale)
    : Effect(scale, 1.0f)
{
    // Its own class name: the energy explosion is a different effect.
    className = "LightBeamExplosionEffect";
    useExplosionSheet(*this);
    setPrimaryColor(255, 255, 255, 1.0f);
}

void LightBeamExplosionEffect::setFadeTime(float seconds)
{
    fadeTime = seconds;
    // Live beams carry a fade time drawn when they were shaped, so changing fadeTime alone would
    // not reach them. The ring and planes need no such pass, since updateParticle reads fadeTime
    // for them directly.
    for (Particle* p = firstParticle(); p != nullptr; p = p->next)
        if (p->type == beam)
            p->userValue2 = randomFloat(seconds, seconds + beamFadeSpread);
}

void LightBeamExplosionEffect::stop()
{
    Effect::stop();
    // The ring and planes are now due to fade at their next update, and each beam at an age
    // between 0 and 0.1.
    setFadeTime(0.0f);
}

void LightBeamExplosionEffect::onBegin()
{
    Effect::onBegin();
    begun = true;
    emitParticle(ring);
    if (showSparks)
        emitParticles(sparkCount, spark);
    if (showBeams)
        emitParticles(beamCount, beam);
    for (int i = 0; i < planeCount; ++i) {
        Particle* p = emitParticle(plane);
        // The first plane keeps its full size and later ones shrink toward 0.6 of it.
        const float f = static_cast<float>(planeCount - i) * 0.4f / static_cast<float>(planeCount) + 0.6f;
        p->width *= f;
        p->height *= f;
        // Planes from index 17 on give up the anchor and the random billboard mode that shapePlane
        // chose, so this has to come after emitParticle.
        if (i >= firstFlatPlane) {
            p->textureFrame = lastPlaneFrame;
            p->anchorX = p->anchorY = 0.0f;
            p->billboardMode = ParticleBillboard::flat;
        }
        // Planes 0 to 2 keep the primary colour; each later one takes a further 0.05 of the way to
        // the secondary, so plane 12 is halfway.
        moveToward(*p, secondaryColor, std::clamp(static_cast<float>(i - 2) * 0.05f, 0.0f, 1.0f));
    }
    if (flashScreen)
        showFlash();
}

void LightBeamExplosionEffect::showFlash()
{
    // Both the hook and the layer it returns may be null; the burst then goes on without a flash.
    Layer* layer = effectHooks().topLayer != nullptr ? effectHooks().topLayer() : nullptr;
    if (layer == nullptr)
        return;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    auto fill = std::make_unique<Fill>(
        hexOf(primaryColor), bounds.getScreenWidth(), bounds.getScreenHeight(), 0.0f, 0.0f, 0.0f);
    AnimatorObject& animator = defaultAnimator();
    // The alpha jumps to 0.8 after 0.5 s; the second animation starts at 0.55 s and takes 1.2 s to
    // reach 0, so the flash is over at 1.75 s.
    AnimatorObject::animateAlpha(animator, fill.get(), stepEasing, &fill->alpha, 0, 0.0f, flashPeak, flashShowDelay);
    Animation* fade = AnimatorObject::animateAlpha(
        animator, fill.get(), fadeEasing, &fill->alpha, 0, flashFadeSeconds, 0.0f, flashFadeDelay);
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
    // The weak pointer is taken before release, which empties the unique_ptr as the fill is passed
    // to the layer.
    flash = WeakPointer<Fill>(fill.get());
    layer->addChild(fill.release());
}

void LightBeamExplosionEffect::shapeSpark(Particle& p)
{
    const float s = effectScale;
    sparkHead(p, 40.0f, s);
    p.x = randomFloat(-20.0f, 20.0f) * s;
    p.y = randomFloat(-20.0f, 20.0f) * s;
    p.z = randomFloat(-20.0f, 20.0f) * s;
    for (const int axis : { R::x, R::y, R::z })
        p.rates[axis] = randomFloat(5.0f, 20.0f) * randomSign() * s;
    sparkTail(p, primaryColor, 0.95f);
    p.rates[R::rotationZ] = randomFloat(-20.0f, 20.0f);
    p.alpha = randomFloat(0.75f, 1.0f);
}

void LightBeamExplosionEffect::shapePlane(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = planeFrame;
    p.width = p.height = 60.0f * s * randomFloat(1.0f, 1.25f);
    p.billboardMode = randomChance(0.5f) ? ParticleBillboard::off : ParticleBillboard::flat;
    p.anchorY = -0.35f * p.height;
    randomRotations(p);
    p.rates[R::rotationX] = randomFloat(-1.0f, 1.0f);
    p.rates[R::rotationY] = randomFloat(-1.0f, 1.0f);
    p.rates[R::rotationZ] = randomFloat(-1.0f, 1.0f);
    p.x = randomFloat(-5.0f, 5.0f) * s;
    p.y = randomFloat(-5.0f, 5.0f) * s;
    p.z = randomFloat(-5.0f, 5.0f) * s;
    p.rates[R::scaleX] = p.rates[R::scaleY] = randomFloat(0.2f, 0.3f);
    setColour(p, primaryColor, 1.0f);
}

void LightBeamExplosionEffect::shapeBeam(Particle& p)
{
    const float s = effectScale;
    const float h = s * randomFloat(800.0f, 1000.0f) * beamLength;
    p.textureFrame = beamFrame;
    p.width = 0.2f * h;
    p.height = h;
    p.billboardMode = ParticleBillboard::flat;
    p.anchorY = -0.45f * h;
    randomRotations(p);
    p.rates[R::rotationX] = randomFloat(-0.1f, 0.1f) * beamSpin;
    p.rates[R::rotationY] = randomFloat(-0.1f, 0.1f) * beamSpin;
    p.rates[R::rotationZ] = randomFloat(-0.1f, 0.1f) * beamSpin;
    p.x = randomFloat(-5.0f, 5.0f) * s;
    p.y = randomFloat(-5.0f, 5.0f) * s;
    p.z = randomFloat(-5.0f, 5.0f) * s;
    p.alpha = 0.0f;
    setColour(p, primaryColor, 1.0f);
    // The range ends before the fade can begin: a fadeTime of 0.3 gives 0 to 0.2 and a fadeTime of
    // 2 gives 0 to 0.5, while userValue2 starts from fadeTime.
    p.userValue1 = randomFloat(0.0f, std::min(fadeTime - beamFadeSpread, beamAppearLimit));
    p.userValue2 = randomFloat(fadeTime, fadeTime + beamFadeSpread);
}

void LightBeamExplosionEffect::shapeRing(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = ringFrame;
    p.width = p.height = randomFloat(300.0f, 320.0f) * s;
    p.billboardMode = ParticleBillboard::flat;
    p.y = s;
    p.rotationX = 90.0f;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(1.0f, 2.0f) * randomSign();
    p.rates[R::scaleX] = p.rates[R::scaleY] = 0.001f;
    p.alpha = 0.4f;
    // One offset serves all three channels. With an offset of 34, a channel of 200 becomes 234 and
    // one of 240 is held at 254.
    const int c = randomInt(0, ringColourSpread);
    const auto channel = [c](float v) {
        return static_cast<std::uint8_t>(std::min(static_cast<int>(v) + c, static_cast<int>(ringColourTop)));
    };
    p.red = channel(primaryColor[0]);
    p.green = channel(primaryColor[1]);
    p.blue = channel(primaryColor[2]);
}

Particle* LightBeamExplosionEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (type == spark)
        shapeSpark(*p);
    else if (type == plane)
        shapePlane(*p);
    else if (type == beam)
        shapeBeam(*p);
    else if (type == ring)
        shapeRing(*p);
    return p;
}

void LightBeamExplosionEffect::updateSystem()
{
    updateBurst(begun);
}

void LightBeamExplosionEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    const float g = stepScale30();
    switch (p->type) {
    case spark:
        updateSpark(*p, g, 0.85f);
        break;
    case plane:
        for (const int axis : { R::scaleX, R::scaleY, R::scaleZ })
            p->rates[axis] *= std::pow(0.85f, g);
        if (p->age >= fadeTime)
            p->rates[R::alpha] = -0.05f;
        break;
    case beam:
        // Appearing is tested before fading, so an update in which both are due shows the beam and
        // leaves the fade to a later one.
        if (p->age >= p->userValue1) {
            p->alpha = randomFloat(0.7f, 0.9f);
            p->userValue1 = appeared;
        } else if (p->rates[R::alpha] >= 0.0f && p->age >= p->userValue2) {
            p->rates[R::alpha] = -0.1f;
            p->rates[R::scaleX] = p->rates[R::scaleY] = -0.1f;
        }
        break;
    case ring:
        if (p->age >= fadeTime)
            p->rates[R::alpha] = -0.04f;
        break;
    default:
        break;
    }
    // The rate is tested too, because a beam waiting to appear also has alpha 0 and must not be
    // removed.
    if (p->alpha <= 0.0f && p->rates[R::alpha] < 0.0f)
        p->dead = 1;
}
