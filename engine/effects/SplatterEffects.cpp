/*
 * Throws drops of a given colour and size, lets them fall, and leaves marks where they reach the
 * ground. The public calls first store position, velocity, colour and size with setSplat;
 * emitSplat then reads that shared state for each particle, so the order matters. updateParticle
 * pulls the drops down and hands them to land once y is 0 or less. Depending on decalsEnabled,
 * land leaves either a decal, through the hook or as a sprite, or further particles: a stain, a
 * splash and droplets.
 */
#include "engine/effects/SplatterEffects.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Sprite.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int alphaRate = 2, velocityX = 3, velocityY = 4, velocityZ = 5;
constexpr int scaleRateX = 9, scaleRateY = 10, scaleRateZ = 11;
constexpr float minimumScale = 0.01f;

// Picks a value between 85 and 100 percent of the channel, so 200 gives 170 to 200. The channels
// are drawn separately, which also shifts the hue a little.
std::uint8_t variedChannel(float channel)
{
    const int high = static_cast<int>(std::clamp(channel, 0.0f, 255.0f));
    const int low = static_cast<int>(0.85f * static_cast<float>(high));
    return static_cast<std::uint8_t>(std::clamp(randomInt(low, high), 0, 255));
}

} // namespace

// One hook shared by all instances, returned by reference so that it can be assigned. While it is
// empty, land makes the sprite itself.
std::function<void(SplatterEffects&, const SplatterDecal&)>& SplatterEffects::decalHook()
{
    static std::function<void(SplatterEffects&, const SplatterDecal&)> hook;
    return hook;
}

// The returned pointer does not own the sprite: the display tree does, and the fade removes it
// after 0.2 seconds of delay and 0.3 of fading.
Sprite* SplatterEffects::addDecalSprite(const SplatterDecal& decal)
{
    constexpr float growFrom = 0.6f, growSeconds = 0.3f, fadeSeconds = 0.3f, fadeDelay = 0.2f;
    constexpr int growEasing = 2, fadeEasing = 0;
    auto made = std::make_unique<Sprite>(imageName(), imageWidth, imageHeight);
    Sprite* sprite = made.get();
    sprite->setFrameGridAndSize(decal.width, decal.height, frames, frameRows, frameColumns);
    sprite->gotoFrame(1.0f);
    sprite->alignPivot(AlignCode::centre, AlignCode::centre, -1);
    sprite->ignoreLighting = true;
    sprite->rotationX = 90.0f;
    sprite->rotationZ = decal.rotationZ;
    sprite->setColorComponents(decal.red, decal.green, decal.blue, -1.0f);
    sprite->x = decal.position[0];
    sprite->y = decal.position[1];
    sprite->z = decal.position[2];
    addChild(made.release());
    AnimatorObject& animator = defaultAnimator();
    sprite->scaleX = sprite->scaleY = growFrom;
    AnimatorObject::animateScaleX(animator, sprite, growEasing, &sprite->scaleX, 0, growSeconds, 1.0f, 0.0f);
    AnimatorObject::animateScaleY(animator, sprite, growEasing, &sprite->scaleY, 0, growSeconds, 1.0f, 0.0f);
    Animation* fade
        = AnimatorObject::animateAlpha(animator, sprite, fadeEasing, &sprite->alpha, 0, fadeSeconds, 0.0f, fadeDelay);
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
    return sprite;
}

SplatterEffects::SplatterEffects()
    : Effect(constructionScale, 1.0f)
{
    className = "SplatterEffects";
    setImage("Flame.pvr", 0.0f, 0.0f);
    removeWhenTransparent = true;
    removeWhenFinished = false;
    integrationMode = ParticleIntegration::perThirtieth;
    play(0.0f);
    setBillboardMode(ParticleBillboard::flat);
}

// Decides both how emitSplat shapes a particle and whether it falls and lands. A new kind of drop
// has to be listed here, or it gets neither.
bool SplatterEffects::isDrop(int type)
{
    return type == fallingDrop || type == sprayDrop || type == directedDrop || type == droplet;
}

// The values stay until the next call, and land overwrites them too, so set them right before
// emitting.
void SplatterEffects::setSplat(
    float r, float g, float b, float px, float py, float pz, float vx, float vy, float vz, float size)
{
    splatColor = { r, g, b };
    splatPosition = { px, py, pz };
    splatVelocity = { vx, vy, vz };
    splatSize = size;
}

void SplatterEffects::emitMany(int count, int type)
{
    for (int i = 0; i < count; ++i)
        emitSplat(type, nullptr);
}

void SplatterEffects::splashAt(float px, float py, float pz, float size, float r, float g, float b)
{
    setSplat(r, g, b, px, py, pz, 0, 0, 0, size);
    emitSplat(fallingDrop, nullptr);
}

void SplatterEffects::sprayAt(int count, float px, float py, float pz, float size, float r, float g, float b)
{
    setSplat(r, g, b, px, py, pz, 0, 0, 0, size);
    emitMany(count, sprayDrop);
}

void SplatterEffects::sprayAtScaled(
    int count, float px, float py, float pz, float size, float r, float g, float b, float factor)
{
    const float saved = sizeFactor;
    // The factor applies to the spawning only. When these drops land later, land and shapeStain
    // read the restored value.
    sizeFactor = factor;
    sprayAt(count, px, py, pz, size, r, g, b);
    sizeFactor = saved;
}

void SplatterEffects::sprayDirected(int count, float px, float py, float pz, float dx, float dy, float dz, float speed,
    float size, float r, float g, float b)
{
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    float v[3] = { dx, dy, dz };
    // Scales the direction to the speed: (3, 0, 4) at speed 10 gives (6, 0, 8). A zero direction
    // stays zero, and shapeDrop then throws the drops at random.
    if (len > 0.0f && std::isfinite(len))
        for (float& c : v)
            c = c / len * speed;
    setSplat(r, g, b, px, py, pz, v[0], v[1], v[2], size);
    emitMany(count, directedDrop);
}

Particle* SplatterEffects::emitSplat(int type, const Particle* source)
{
    Particle* p = newParticle();
    if (p == nullptr)
        return nullptr;
    p->type = static_cast<std::uint16_t>(type);
    // Keeps the size with the particle, because splatSize may belong to another splat by the time
    // this one lands.
    p->userValue1 = splatSize;
    p->x = splatPosition[0];
    p->y = splatPosition[1];
    p->z = splatPosition[2];
    p->red = variedChannel(splatColor[0]);
    p->green = variedChannel(splatColor[1]);
    p->blue = variedChannel(splatColor[2]);
    if (type == groundStain)
        p->billboardMode = ParticleBillboard::off;
    if (isDrop(type))
        shapeDrop(*p, type, source);
    else if (type == groundStain || type == splash)
        shapeStain(*p, type, source);
    return p;
}

void SplatterEffects::shapeDrop(Particle& p, int type, const Particle* source)
{
    const float k = randomFloat(0.01f * splatSize, 0.02f * splatSize);
    // A size of 0 or less throws nothing: k x frame rate would be 0.
    const float D = splatSize > 0.0f && k > 0.0f ? splatSize * sizeFactor / (k * frameRate()) : 0.0f;
    p.textureFrame = 0;
    p.rates[alphaRate] = type == droplet ? -0.01f : -0.0025f;
    // A falling drop goes straight down and leaves here, so it gets neither the shrinking nor the
    // sideways speed below.
    if (type == fallingDrop) {
        p.width = p.height = randomFloat(0.9f * splatSize, 1.1f * splatSize) * sizeFactor;
        p.rates[velocityY] = -randomFloat(0.6f * D, 1.1f * D);
        return;
    }
    p.rates[scaleRateX] = p.rates[scaleRateY] = p.rates[scaleRateZ] = -0.01f;
    p.width = p.height = source != nullptr ? randomFloat(0.9f * source->width, 1.1f * source->width)
                                           : randomFloat(1.5f, 2.5f) * sizeFactor;
    if (splatVelocity[0] != 0.0f || splatVelocity[1] != 0.0f || splatVelocity[2] != 0.0f) {
        const float f = randomFloat(0.9f * D, 1.1f * D);
        float v[3] = { splatVelocity[0] * f, splatVelocity[1] * f, splatVelocity[2] * f };
        // The size also serves as the limit of the scatter angle, so bigger splats spread wider.
        rotateAroundX(v, randomFloat(-splatSize, splatSize));
        rotateAroundY(v, randomFloat(-splatSize, splatSize));
        v[1] += gravity * static_cast<float>(randomInt(0, 4));
        p.rates[velocityX] = v[0];
        p.rates[velocityY] = v[1];
        p.rates[velocityZ] = v[2];
    } else {
        // Shares the throw between height and width. With D = 2, a = 0.5 gives 1 along y and M = 2
        // for the sides; a = 0.8 gives 1.6 and 0.8. High drops thus stay narrow.
        const float a = randomFloat(0.5f, 0.8f);
        p.rates[velocityY] = D * a;
        const float M = 2.0f * D * (1.0f - a);
        p.rates[velocityX] = randomFloat(0.6f * M, 1.1f * M) * randomSign();
        p.rates[velocityZ] = randomFloat(0.6f * M, 1.1f * M) * randomSign();
    }
    if (type == sprayDrop)
        p.rates[velocityY] *= randomSign();
}

void SplatterEffects::shapeStain(Particle& p, int type, const Particle* source)
{
    p.width = p.height = source != nullptr ? randomFloat(3.2f * source->width, 3.6f * source->width)
                                           : randomFloat(3.0f, 4.0f) * sizeFactor;
    p.scaleX = p.scaleY = p.scaleZ = minimumScale;
    // An image with a single frame has no frame 1, so it keeps the one it has.
    if (frameCount() >= 2)
        p.textureFrame = 1;
    p.rotationX = type == groundStain ? 90.0f : 0.0f;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    // The random lift keeps overlapping stains from lying in exactly the same plane.
    p.y = splatPosition[1] + randomFloat(0.5f * sizeFactor, sizeFactor);
    p.rates[scaleRateX] = p.rates[scaleRateY] = stainGrowth * 0.35f;
}

void SplatterEffects::land(Particle& p)
{
    // Droplets leave nothing behind. If they did, each landing would throw new droplets and the
    // splatter would never end.
    if (p.type == droplet) {
        p.dead = 1;
        return;
    }
    p.y = 0.0f;
    if (decalsEnabled) {
        {
            SplatterDecal decal;
            decal.width = randomFloat(3.2f * p.width, 3.6f * p.width) * sizeFactor;
            decal.height = decal.width;
            decal.rotationZ = randomFloat(0.0f, 360.0f);
            decal.position = { p.x, 1.0f, p.z };
            decal.red = p.red;
            decal.green = p.green;
            decal.blue = p.blue;
            if (const auto& hook = decalHook())
                hook(*this, decal);
            else
                addDecalSprite(decal);
        }
    } else {
        // Puts the drop's own colour, place and size back into the shared state before its
        // followers are emitted. The zero velocity makes the droplets scatter at random.
        setSplat(p.red, p.green, p.blue, p.x, p.y, p.z, 0, 0, 0, p.userValue1);
        emitSplat(groundStain, &p);
        emitSplat(splash, &p);
        for (int i = 0; i < dropletsPerLanding; ++i)
            emitSplat(droplet, &p);
    }
    p.dead = 1;
}

void SplatterEffects::updateParticle(Particle* p, int index)
{
    if (p == nullptr || !isActive(false, true))
        return;
    // land only marks a drop as dead, so without this test it could land a second time before it
    // is removed.
    if (p->dead != 0)
        return;
    Effect::updateParticle(p, index);
    const float g = stepScale30();
    if (isDrop(p->type)) {
        // The fade rate itself grows, so drops vanish faster the longer they fly. With
        // groundStainsEnabled off this is what ends them, together with their shrinking, as they
        // fall on below 0.
        p->rates[alphaRate] -= 0.002f * g;
        p->rates[velocityY] += g * gravity;
        if (groundStainsEnabled && p->y <= 0.0f)
            land(*p);
        return;
    }
    if (p->type == groundStain) {
        // Growth slows down and then stops, so a stain keeps its size until its fade. A splash has
        // no such stop: its rate turns negative and it shrinks again.
        if (p->rates[scaleRateX] > 0.0f) {
            p->rates[scaleRateX] -= 0.07f * g;
            p->rates[scaleRateY] -= 0.07f * g;
        } else {
            p->rates[scaleRateX] = p->rates[scaleRateY] = 0.0f;
        }
        if (p->age > stainFadeTime)
            p->rates[alphaRate] -= 0.006f * g;
    } else if (p->type == splash) {
        p->rates[scaleRateX] -= 0.07f * g;
        p->rates[scaleRateY] -= 0.07f * g;
        if (p->age > 0.2f)
            p->rates[alphaRate] -= 0.025f * g;
    }
    // Keeps a shrinking splash from reaching zero or a negative, mirrored scale; its alpha then
    // has to end it.
    p->scaleX = std::max(p->scaleX, minimumScale);
    p->scaleY = std::max(p->scaleY, minimumScale);
}
