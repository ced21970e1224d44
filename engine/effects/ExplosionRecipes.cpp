/*
 * Shapes and ages the particles that explosion effects are built from. A shaping function runs
 * once on a new particle and writes its size, position, colour or rates; the matching update then
 * runs on each frame, bends those rates and starts the fade. Nothing here marks a particle dead,
 * so that is left to the calling effect. In the updates, g is the elapsed time in rate steps of
 * 1/30 s.
 */
#include "engine/effects/ExplosionRecipes.h"

#include "engine/core/RandomGenerator.h"
#include "engine/display/DisplayObject.h"
#include "engine/effects/Effect.h"

#include <algorithm>
#include <cmath>

namespace ExplosionRecipes {

namespace {

// Clamps before the cast, since converting a float outside the byte's range is undefined. The
// fraction is dropped: 127.9 gives 127.
std::uint8_t byteOf(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

} // namespace

void useExplosionSheet(ParticleSystem& system)
{
    constexpr int gridFrames = 16, gridSide = 4;
    system.setIgnoreLighting(true);
    system.setBillboardMode(ParticleBillboard::flat);
    system.setImage(EffectTextures::explosion, sheetCellSize, sheetCellSize);
    system.setFrameGrid(gridFrames, gridSide, gridSide);
    system.integrationMode = ParticleIntegration::perThirtieth;
}

void randomRotations(Particle& p)
{
    p.rotationX = randomFloat(0.0f, 360.0f);
    p.rotationY = randomFloat(0.0f, 360.0f);
    p.rotationZ = randomFloat(0.0f, 360.0f);
}

void setColour(Particle& p, const std::array<float, 3>& colour, float brightness)
{
    p.red = byteOf(colour[0] * brightness);
    p.green = byteOf(colour[1] * brightness);
    p.blue = byteOf(colour[2] * brightness);
}

// Because byteOf drops the fraction, 100 moved toward 200 with t = 0.25 becomes 125, while a rise
// of less than 1 leaves the byte where it was.
void moveToward(Particle& p, const std::array<float, 3>& target, float t)
{
    std::uint8_t* channels[3] = { &p.red, &p.green, &p.blue };
    for (int c = 0; c < 3; ++c) {
        const float now = static_cast<float>(*channels[c]);
        *channels[c] = byteOf(now + (target[static_cast<std::size_t>(c)] - now) * t);
    }
}

void sparkHead(Particle& p, float baseSize, float scale)
{
    p.textureFrame = sparkCell;
    p.width = p.height = baseSize * scale * randomFloat(0.5f, 1.0f);
}

void sparkTail(Particle& p, const std::array<float, 3>& primary, float minimumBrightness)
{
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[ParticleRate::alpha] = -0.03f;
    p.rates[ParticleRate::scaleX] = p.rates[ParticleRate::scaleY] = -randomFloat(0.012f, 0.018f);
    setColour(p, primary, randomFloat(minimumBrightness, 1.0f));
}

// The shrink speeds up by 0.002 a step, while the velocity is damped by a power of g. The power
// makes the damping independent of frame rate: two updates with g = 0.5 slow a spark as much as
// one with g = 1.
void updateSpark(Particle& p, float g, float velocityDamping)
{
    p.rates[ParticleRate::scaleX] -= 0.002f * g;
    p.rates[ParticleRate::scaleY] -= 0.002f * g;
    const float f = std::pow(velocityDamping, g);
    for (int r : { ParticleRate::x, ParticleRate::y, ParticleRate::z })
        p.rates[r] *= f;
}

void ringBody(Particle& p)
{
    randomRotations(p);
    for (int r : { ParticleRate::rotationX, ParticleRate::rotationY, ParticleRate::rotationZ })
        p.rates[r] = randomFloat(-5.0f, 5.0f);
    p.scaleX = p.scaleY = 0.1f;
}

void ringTail(Particle& p, const std::array<float, 3>& primary)
{
    p.rates[ParticleRate::scaleX] = p.rates[ParticleRate::scaleY] = randomFloat(0.2f, 0.3f);
    setColour(p, primary, 1.0f);
}

void updateRing(Particle& p, float g)
{
    // At g = 1 a growth rate of 0.3 can add at most 0.3 / (1 - 0.85) = 2 to the scale, so a ring
    // levels off instead of growing without end.
    const float turn = std::pow(0.95f, g), grow = std::pow(0.85f, g);
    for (int r : { ParticleRate::rotationX, ParticleRate::rotationY, ParticleRate::rotationZ })
        p.rates[r] *= turn;
    for (int r : { ParticleRate::scaleX, ParticleRate::scaleY, ParticleRate::scaleZ })
        p.rates[r] *= grow;
    if (p.age >= ringFadeAge)
        p.rates[ParticleRate::alpha] = -0.03f;
}

void updateSmokePuff(Particle& p, float g, float scale)
{
    constexpr float neverAgain = 999999.0f;
    constexpr float fadeOutAge = 1.65f;
    // Launches the puff once. A waiting puff and a fully faded one both have alpha 0, so the start
    // time is pushed out of reach below to keep the faded one from launching again.
    if (p.alpha <= 0.0f && p.age >= p.userValue1) {
        p.rates[ParticleRate::x] = randomFloat(-0.2f, 0.2f) * scale;
        p.rates[ParticleRate::y] = randomFloat(0.2f, 0.5f) * scale;
        p.rates[ParticleRate::z] = randomFloat(-0.2f, 0.2f) * scale;
        p.rates[ParticleRate::scaleX] = p.rates[ParticleRate::scaleY] = randomFloat(0.01f, 0.03f);
        p.rates[ParticleRate::rotationZ] = randomFloat(-0.2f, 0.2f);
        p.rates[ParticleRate::alpha] = 0.05f;
        p.userValue1 = neverAgain;
        return;
    }
    if (p.age >= fadeOutAge)
        p.rates[ParticleRate::alpha] = -0.05f;
    if (p.alpha > 0.0f) {
        const float slow = std::pow(0.95f, g);
        for (int r : { ParticleRate::rotationX, ParticleRate::rotationY, ParticleRate::rotationZ, ParticleRate::scaleX,
                 ParticleRate::scaleY, ParticleRate::scaleZ })
            p.rates[r] *= slow;
    }
}

void scorch(Particle& p, float scale, float effectY)
{
    p.textureFrame = scorchCell;
    p.width = p.height = 200.0f * scale;
    // Subtracting effectY cancels the effect's own height: with scale 1 and effectY 50 the mark
    // gets y = -48, which is 2 above the level that height is measured from.
    p.y = 2.0f * scale - effectY;
    p.rotationX = 90.0f;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.billboardMode = 0;
    p.scaleX = p.scaleY = 0.4f;
    p.red = p.green = p.blue = 0;
}

void updateScorch(Particle& p, float g)
{
    if (p.age >= scorchFadeAge)
        p.rates[ParticleRate::alpha] = -0.035f;
    // Closes half of the remaining gap to full size at g = 1: 0.4 becomes 0.7, then 0.85.
    p.scaleX += (1.0f - p.scaleX) * g * 0.5f;
    p.scaleY += (1.0f - p.scaleY) * g * 0.5f;
}

void debris(Particle& p, float s, bool onGround)
{
    p.textureFrame = debrisCell;
    p.width = p.height = randomFloat(8.0f, 12.0f) * s;
    p.scaleX = p.scaleY = randomFloat(0.6f, 1.0f);
    p.x = randomFloat(-15.0f, 15.0f) * s;
    p.y = randomFloat(0.0f, 15.0f) * s;
    p.z = randomFloat(-15.0f, 15.0f) * s;
    p.rates[ParticleRate::x] = randomFloat(2.0f, 10.0f) * randomSign() * s;
    p.rates[ParticleRate::y] = randomFloat(2.0f, 10.0f) * s;
    p.rates[ParticleRate::z] = randomFloat(2.0f, 10.0f) * randomSign() * s;
    if (!onGround)
        p.rates[ParticleRate::y] *= randomSign();
    p.rotationZ = randomFloat(0.0f, 360.0f);
    // Starts invisible and reaches alpha 1 after four steps of 0.25, so a caller must not take
    // alpha 0 alone as the end of a chip.
    p.alpha = 0.0f;
    p.rates[ParticleRate::alpha] = 0.25f;
    p.rates[ParticleRate::scaleX] = p.rates[ParticleRate::scaleY] = -randomFloat(0.012f, 0.018f);
}

Particle* sparkCore(ParticleSystem& system, Particle& p, const std::array<float, 3>& secondary)
{
    Particle* core = system.copyParticle(p, false);
    // Falling back to the spark lets the caller write through the result without a null test; the
    // spark then keeps its full size and its colour.
    if (core == nullptr)
        return &p;
    core->width *= 0.4f;
    core->height *= 0.4f;
    setColour(*core, secondary, 1.0f);
    return core;
}

void tintObject(DisplayObject& object, const std::array<float, 3>& colour)
{
    object.setColorComponents(static_cast<std::int32_t>(colour[0]), static_cast<std::int32_t>(colour[1]),
        static_cast<std::int32_t>(colour[2]), -1.0f);
}

void randomWholeRotation(DisplayObject& object)
{
    object.rotationX = static_cast<float>(randomInt(0, 360));
    object.rotationY = static_cast<float>(randomInt(0, 360));
    object.rotationZ = static_cast<float>(randomInt(0, 360));
}

} // namespace ExplosionRecipes
