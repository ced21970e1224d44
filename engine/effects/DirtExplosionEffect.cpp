/*
 * Throws up a burst of dirt made of dust puffs, clods, smoke and a flash, either upward or
 * spreading to all sides. `onBegin` emits the whole burst at once. Each particle is first shaped
 * by `emitParticle` according to its kind, after which `onBegin` and `emitPlumes` override size or
 * attitude for some of them, so the shaping must come first. `updateParticle` then applies drag,
 * gravity, growth and fade per kind and marks spent particles dead.
 */
#include "engine/effects/DirtExplosionEffect.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/ExplosionRecipes.h"

#include <cmath>

namespace {

// Indices into `Particle::rates`. The order is the contract with the particle system, so entries
// can't be moved or inserted freely.
enum Rate { rWidth, rHeight, rAlpha, rX, rY, rZ, rRotX, rRotY, rRotZ, rScaleX, rScaleY, rScaleZ };
constexpr int puffFrame = 6, smokeFrame = 1, scorchFrame = 4, clodFrame = 2, flashFrame = 13;
constexpr int gridFrames = 16, gridSide = 4;
constexpr float colourTolerance = 0.0001f;

// Clamps before narrowing to a byte and drops the fraction: a channel of 73 at brightness 0.6 is
// 43.8 and becomes 43.
void tint(Particle& p, const std::array<float, 3>& colour, float brightness)
{
    const auto channel = [brightness](float c) {
        const float v = c * brightness;
        return static_cast<std::uint8_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
    };
    p.red = channel(colour[0]);
    p.green = channel(colour[1]);
    p.blue = channel(colour[2]);
}

// Takes a particle off the billboard and stops its tilt and yaw so that it keeps a fixed attitude.
// The X and Y angles are left as they were, so callers set them afterwards.
void flatten(Particle& p)
{
    p.billboardMode = ParticleBillboard::off;
    p.rotationZ = 0.0f;
    p.rates[rRotX] = p.rates[rRotY] = 0.0f;
}

} // namespace

DirtExplosionEffect::DirtExplosionEffect(float scale)
    : Effect(scale, 1.0f)
{
    className = "DirtExplosionEffect";
    setBlendType(ParticleBlend::normal);
    setBillboardMode(ParticleBillboard::flat);
    integrationMode = ParticleIntegration::perThirtieth;
    setImage(EffectTextures::explosion, ExplosionRecipes::sheetCellSize, ExplosionRecipes::sheetCellSize);
    setFrameGrid(gridFrames, gridSide, gridSide);
    // During construction this call resolves to this class's own override, so the secondary colour
    // is set to the same brown.
    setPrimaryColor(73, 51, 38, 1.0f);
}

// Setting the primary colour also overwrites the secondary, so a different smoke colour has to be
// set after this call.
void DirtExplosionEffect::setPrimaryColor(float r, float g, float b, float minimumBrightness)
{
    Effect::setPrimaryColor(r, g, b, minimumBrightness);
    secondaryColor = primaryColor;
}

void DirtExplosionEffect::onBegin()
{
    Effect::onBegin();
    begunBurst = true;
    const float s = effectScale;
    if (showDebris)
        emitParticles(debrisCount, clod);
    const int puffs = upward ? upwardPuffs : flatPuffs;
    for (int i = 0; i < puffs; ++i) {
        Particle* p = emitParticle(dustPuff);
        // Only the first four puffs are reworked, into a nearly level cross close to the ground:
        // tilt 88 degrees and yaws a quarter turn apart, so the third lies between 160 and 200.
        // The rest keep the random shape from `shapePuff`.
        if (p == nullptr || i >= 4)
            continue;
        p->width = p->height = 40.0f * s;
        // The anchor depends on the size, so it is worked out again after the size is replaced.
        p->anchorY = -0.35f * p->width;
        flatten(*p);
        p->rotationX = 88.0f;
        p->rotationY = randomFloat(-20.0f, 20.0f) + 90.0f * static_cast<float>(i);
    }
    if (showPlumes)
        emitPlumes(s);
    if (showSmoke)
        for (int i = 0; i < smokeCount; ++i) {
            Particle* p = emitParticle(smoke);
            // The first four smoke puffs are laid flat as a ground layer and gathered closer to
            // the middle; the others stay as `shapeSmoke` made them.
            if (p == nullptr || i >= 4)
                continue;
            flatten(*p);
            p->rotationX = 90.0f;
            p->rotationY = randomFloat(-10.0f, 10.0f);
            p->x = randomFloat(-30.0f, 30.0f) * s;
            p->y = randomFloat(-10.0f, 10.0f) * s;
            p->z = randomFloat(-30.0f, 30.0f) * s;
        }
    if (showFlash)
        emitParticle(flash);
}

// Adds the tall part of the burst: extra clods with 1.5 to 2.5 times the usual upward speed, if
// debris is shown, and four upright puffs facing the four quarters with some random yaw.
void DirtExplosionEffect::emitPlumes(float s)
{
    if (showDebris)
        for (int i = 0; i < plumeClods; ++i)
            if (Particle* p = emitParticle(clod))
                p->rates[rY] *= randomFloat(1.5f, 2.5f);
    for (float angle : { 0.0f, 90.0f, 180.0f, 270.0f }) {
        Particle* p = emitParticle(dustPuff);
        if (p == nullptr)
            continue;
        p->width = s * randomFloat(50.0f, 70.0f);
        p->height = p->width * randomFloat(1.5f, 2.5f);
        // Uses the new height and replaces the anchor from `shapePuff`, which was based on the old
        // one.
        p->anchorY = -0.4f * p->height;
        flatten(*p);
        p->rotationX = 0.0f;
        p->rotationY = randomFloat(-20.0f, 20.0f) + angle;
    }
}

// The base creates the particle and this adds the look of its kind. Null is passed on, so callers
// must check, and a kind not listed keeps what the base gave it.
Particle* DirtExplosionEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    switch (type) {
    case dustPuff:
        shapePuff(*p, s);
        break;
    case smoke:
        shapeSmoke(*p, s);
        break;
    case scorch:
        p->textureFrame = scorchFrame;
        p->width = p->height = 200.0f * s;
        // Subtracting the effect's own y cancels its height: at y = 30 and scale 1 the offset is
        // -28, which puts the mark 2 above zero level.
        p->y = 2.0f * s - y;
        p->rotationX = 90.0f;
        p->rotationZ = randomFloat(0.0f, 360.0f);
        p->billboardMode = ParticleBillboard::off;
        // Starts small; `updateParticle` eases the scale towards 1.
        p->scaleX = p->scaleY = 0.4f;
        tint(*p, primaryColor, 0.9f);
        break;
    case clod:
        shapeClod(*p, s);
        break;
    case flash:
        p->textureFrame = flashFrame;
        p->width = p->height = 80.0f * s;
        p->billboardMode = ParticleBillboard::off;
        p->rotationX = 90.0f;
        p->rotationZ = randomFloat(0.0f, 360.0f);
        p->scaleX = p->scaleY = 0.4f;
        p->rates[rScaleX] = p->rates[rScaleY] = 0.3f;
        p->alpha = 0.4f;
        tint(*p, primaryColor, 1.0f);
        break;
    default:
        break;
    }
    return p;
}

void DirtExplosionEffect::shapePuff(Particle& p, float s)
{
    p.textureFrame = puffFrame;
    p.width = p.height = 75.0f * s * randomFloat(1.0f, 1.25f);
    if (upward) {
        p.billboardMode = ParticleBillboard::off;
        p.width *= 0.75f;
        p.rotationX = randomFloat(0.0f, 70.0f);
        p.rotationY = randomFloat(0.0f, 360.0f);
        // The more a puff leans, the shorter it gets: full height at tilt 0, 0.65 at 35 degrees
        // and 0.3 at 70.
        p.height *= 1.0f - 0.7f * p.rotationX / 70.0f;
    } else {
        p.billboardMode = randomChance(0.5f) ? ParticleBillboard::off : ParticleBillboard::flat;
        p.rotationX = randomFloat(0.0f, 360.0f);
        p.rotationY = randomFloat(0.0f, 360.0f);
        p.rotationZ = randomFloat(0.0f, 360.0f);
    }
    // Must follow the height change above, or leaning puffs would be anchored for a height they no
    // longer have.
    p.anchorY = -0.35f * p.height;
    p.scaleX = p.scaleY = 0.1f;
    p.x = randomFloat(-10.0f, 10.0f) * s;
    p.y = randomFloat(-10.0f, 10.0f) * s;
    p.z = randomFloat(-10.0f, 10.0f) * s;
    p.rates[rScaleX] = p.rates[rScaleY] = randomFloat(0.2f, 0.3f);
    tint(p, primaryColor, randomFloat(0.6f, 1.0f));
}

void DirtExplosionEffect::shapeSmoke(Particle& p, float s)
{
    p.textureFrame = smokeFrame;
    const float r = randomFloat(0.75f, 1.25f);
    p.width = p.height = 100.0f * s * r;
    p.billboardMode = ParticleBillboard::flat;
    p.anchorY = randomFloat(-0.2f, 0.2f) * (-100.0f * s * r);
    p.rotationX = randomFloat(0.0f, 360.0f);
    p.rotationY = randomFloat(0.0f, 360.0f);
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.x = randomFloat(-40.0f, 40.0f) * s;
    p.y = randomFloat(-40.0f, 40.0f) * s;
    p.z = randomFloat(-40.0f, 40.0f) * s;
    // Starts invisible. The death test in `updateParticle` spares it as long as the alpha rate
    // isn't negative.
    p.alpha = 0.0f;
    p.userValue1 = randomFloat(0.45f, 0.55f);
    // When both colours match, which is the case after `setPrimaryColor`, the smoke is darkened
    // further so that it stands out from the dust. A distinct secondary colour is used at nearly
    // full brightness. The tolerance absorbs float rounding.
    bool same = true;
    for (int c = 0; c < 3; ++c)
        same = same && std::fabs(primaryColor[c] - secondaryColor[c]) <= colourTolerance;
    tint(p, secondaryColor, same ? randomFloat(0.6f, 0.9f) : randomFloat(0.9f, 1.0f));
}

void DirtExplosionEffect::shapeClod(Particle& p, float s)
{
    p.textureFrame = clodFrame;
    p.width = p.height = randomFloat(6.0f, 8.0f) * s;
    p.scaleX = p.scaleY = randomFloat(0.9f, 1.0f);
    p.x = randomFloat(-25.0f, 25.0f) * s;
    p.y = randomFloat(-25.0f, 25.0f) * s;
    p.z = randomFloat(-25.0f, 25.0f) * s;
    if (upward) {
        p.x *= 1.2f;
        p.z *= 1.2f;
        // Clods near the middle fly highest. At scale 1 the speed factor is 1.5 at the centre and
        // 0.9 at a distance of 30, which shapes the burst like a fountain.
        const float d = std::sqrt(p.x * p.x + p.z * p.z);
        p.rates[rX] = randomFloat(0.0f, 2.0f) * randomSign() * s;
        p.rates[rY] = randomFloat(6.0f, 16.0f) * s * (1.5f - d / 50.0f);
        p.rates[rZ] = randomFloat(0.0f, 2.0f) * randomSign() * s;
    } else {
        p.rates[rX] = randomFloat(0.0f, 10.0f) * randomSign() * s;
        p.rates[rY] = randomFloat(2.0f, 15.0f) * s;
        p.rates[rZ] = randomFloat(0.0f, 10.0f) * randomSign() * s;
    }
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.alpha = 0.0f;
    p.rates[rAlpha] = randomFloat(0.2f, 0.3f);
    // Negative, so clods shrink from the start; `updateParticle` makes the shrinking faster with
    // each step.
    p.rates[rScaleX] = p.rates[rScaleY] = -randomFloat(0.012f, 0.014f);
    tint(p, primaryColor, randomFloat(0.7f, 0.9f));
}

void DirtExplosionEffect::updateSystem()
{
    updateBurst(begunBurst);
}

// Growth and spin die away by powers of `step`, so the decay is the same at any frame rate.
void DirtExplosionEffect::updatePuff(Particle& p, float step)
{
    const float shrink = std::pow(0.85f, step), slow = std::pow(0.95f, step);
    for (int r : { rScaleX, rScaleY, rScaleZ })
        p.rates[r] *= shrink;
    for (int r : { rRotX, rRotY, rRotZ })
        p.rates[r] *= slow;
    if (p.age >= 0.35f) {
        p.rates[rAlpha] = -0.03f;
        // The more upright puffs of an upward burst sink as they fade: the height rate drops four
        // times as fast as the width rate.
        if (upward && p.rotationX < 50.0f) {
            p.rates[rScaleX] += step * -0.005f;
            p.rates[rScaleY] += step * -0.02f;
        }
    }
}

// The base update runs first, then the adjustments for the kind, and the death test last, so that
// it sees this frame's rates.
void DirtExplosionEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    const float step = stepScale30();
    const float s = effectScale;
    switch (p->type) {
    case dustPuff:
        updatePuff(*p, step);
        break;
    case smoke:
        ExplosionRecipes::updateSmokePuff(*p, step, s);
        break;
    case scorch:
        if (p->age >= 1.0f)
            p->rates[rAlpha] = -0.035f;
        // Closes half of the remaining gap to 1 per whole step: 0.4, 0.7, 0.85 and so on, quick at
        // first and never overshooting at such steps.
        p->scaleX += (1.0f - p->scaleX) * 0.5f * step;
        p->scaleY += (1.0f - p->scaleY) * 0.5f * step;
        break;
    case clod: {
        const float slow = std::pow(0.95f, step);
        p->rates[rScaleX] -= 0.001f * step;
        p->rates[rScaleY] -= 0.001f * step;
        // Gravity is subtracted before the drag is applied. With whole steps the fall therefore
        // levels off at 7.6 times the scale, where (-7.6 - 0.4) * 0.95 is again -7.6.
        p->rates[rY] = (p->rates[rY] - 0.4f * s * step) * slow;
        p->rates[rX] *= slow;
        p->rates[rZ] *= slow;
        // A clod shrunk below 0.3 fades out quickly, so it doesn't vanish abruptly when its scale
        // reaches zero.
        if (p->scaleX < 0.3f)
            p->rates[rAlpha] = -0.15f;
        break;
    }
    case flash:
        if (p->age >= 0.165f)
            p->rates[rAlpha] = -0.025f;
        p->rates[rScaleX] *= std::pow(0.9f, step);
        p->rates[rScaleY] *= std::pow(0.9f, step);
        break;
    default:
        break;
    }
    // Zero alpha counts as the end only while alpha is falling, since clods and smoke begin at 0
    // and would otherwise die on their first update. The scale tests catch particles whose
    // negative scale rates would carry them through zero and turn them inside out.
    if ((p->alpha <= 0.0f && p->rates[rAlpha] < 0.0f) || p->scaleX <= 0.0f || p->scaleY <= 0.0f)
        p->dead = 1;
}
