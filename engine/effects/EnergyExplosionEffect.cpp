/*
 * Plays an energy explosion as one burst of particles, started when the effect begins. Emission
 * creates a particle through the base class, then gives it size, motion and colour according to
 * its type; the opening burst further adjusts some rings and bolts by their position in the
 * sequence. On each update the base class handles the particle first, then the rates for its type
 * are changed and faded or shrunken particles are marked dead. The ground flag, the scale and the
 * two colours are shared by these stages.
 */
#include "engine/effects/EnergyExplosionEffect.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>

namespace R = ParticleRate;
using namespace ExplosionRecipes;

namespace {

constexpr int ringCell = 7, glowCell = 13, flashCell = 15;
constexpr int flatBolts = 4, flatRings = 6, firstSmallRing = 23;
constexpr std::array<float, 3> debrisGrey { 51, 51, 51 };

} // namespace

// The recipes read these colours while shaping a particle, so a replacement has to be set before
// onBegin to tint the opening burst.
EnergyExplosionEffect::EnergyExplosionEffect(float scale)
    : Effect(scale, 1.0f)
{
    className = "EnergyExplosionEffect";
    useExplosionSheet(*this);
    setPrimaryColor(109, 255, 240, 1.0f);
    setSecondaryColor(255, 255, 255, 1.0f);
}

// Overrides the orientation the particle got when it was shaped, so it must run after emission.
// The 60 degree steps spread six particles around a full turn: i = 2 lands between 110 and 130
// degrees. The tilt of 80 to 90 degrees keeps them close to horizontal.
void EnergyExplosionEffect::layFlat(Particle& p, int i)
{
    p.billboardMode = ParticleBillboard::off;
    p.y = 0.0f;
    p.rotationY = 60.0f * static_cast<float>(i) + randomFloat(-10.0f, 10.0f);
    p.rotationX = randomFloat(80.0f, 90.0f);
    p.rotationZ = 0.0f;
    p.rates[R::rotationY] = randomFloat(-3.0f, 3.0f);
    p.rates[R::rotationZ] = 0.0f;
}

void EnergyExplosionEffect::onBegin()
{
    Effect::onBegin();
    begun = true;
    emitParticle(flash);
    if (onGround)
        emitParticles(scorchCount, scorch);
    if (sparksEnabled)
        emitParticles(boltsEnabled ? sparksWithBolts : sparksWithoutBolts, spark);
    // The index counts attempts, not successes: if one of the first flatBolts emissions returns
    // null, no later bolt is laid flat in its place.
    if (boltsEnabled)
        for (int i = 0; i < boltCount; ++i)
            if (Particle* p = emitParticle(bolt); p != nullptr && i < flatBolts)
                layFlat(*p, i);
    if (ringsEnabled)
        for (int i = 0; i < ringCount; ++i) {
            Particle* p = emitParticle(ring);
            if (p == nullptr)
                continue;
            // Later rings are smaller: i = 0 keeps its full size, i = 10 gets 0.8 of it. The
            // factor multiplies the random size already chosen in shapeRing, while anchorY keeps
            // the value taken from the unscaled height.
            const float f = 0.6f + 0.02f * static_cast<float>(20 - i);
            p->width *= f;
            p->height *= f;
            if (i < flatRings)
                layFlat(*p, i);
            // From this index on, particles keep the ring type, and so its update, but show the
            // spark cell, centred and in flat mode.
            if (i >= firstSmallRing) {
                p->textureFrame = sparkCell;
                p->anchorX = p->anchorY = 0.0f;
                p->billboardMode = ParticleBillboard::flat;
            }
            // The weight is 0 up to i = 2, 0.5 at i = 12 and 1 from i = 22, so the colour shifts
            // step by step through the sequence.
            moveToward(*p, secondaryColor, std::clamp(static_cast<float>(i - 2) * 0.05f, 0.0f, 1.0f));
        }
    if (glowEnabled)
        emitParticles(glowCount, glow);
}

// The base class creates the particle and may return null, which is passed on; callers must check
// before adjusting the result.
Particle* EnergyExplosionEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    switch (type) {
    case spark:
        sparkHead(*p, 30.0f, s);
        p->x = randomFloat(-25.0f, 25.0f) * s;
        p->y = randomFloat(5.0f, 15.0f) * s;
        p->z = randomFloat(-25.0f, 25.0f) * s;
        // Magnitude and sign are drawn separately, so each axis moves at 5 to 25 units before
        // scaling and none is almost still.
        for (int r : { R::x, R::y, R::z })
            p->rates[r] = randomFloat(5.0f, 25.0f) * randomSign() * s;
        sparkTail(*p, primaryColor, 0.95f);
        break;
    case ring:
        shapeRing(*p);
        break;
    case bolt:
        shapeBolt(*p);
        break;
    case scorch:
        ExplosionRecipes::scorch(*p, s, y);
        break;
    case debris:
        shapeDebris(*p);
        break;
    case glow:
        p->textureFrame = glowCell;
        p->width = p->height = 80.0f * s * randomFloat(0.6f, 1.5f);
        randomRotations(*p);
        p->billboardMode = ParticleBillboard::off;
        p->scaleX = p->scaleY = 0.4f;
        p->alpha = randomFloat(0.4f, 1.0f);
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.5f;
        setColour(*p, primaryColor, 1.0f);
        break;
    case flash:
        shapeFlash(*p);
        break;
    default:
        break;
    }
    return p;
}

void EnergyExplosionEffect::shapeRing(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = ringCell;
    p.width = p.height = 75.0f * s * randomFloat(1.0f, 1.25f);
    ringBody(p);
    p.billboardMode = randomChance(0.5f) ? ParticleBillboard::off : ParticleBillboard::flat;
    // Depends on the height, so it has to follow the size: a height of 80 gives an anchor of -28.
    p.anchorY = p.height * -0.35f;
    p.x = randomFloat(-10.0f, 10.0f) * s;
    p.y = randomFloat(-10.0f, 10.0f) * s;
    p.z = randomFloat(-10.0f, 10.0f) * s;
    ringTail(p, primaryColor);
}

void EnergyExplosionEffect::shapeBolt(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = static_cast<std::uint16_t>(randomInt(9, 10));
    p.width = p.height = 130.0f * s * randomFloat(0.2f, 1.5f);
    p.anchorY = p.height * -0.4f;
    randomRotations(p);
    // Tests the mode the bolt has at this point. For the first bolts layFlat runs later, switches
    // the mode to off and clears this spin again.
    if (p.billboardMode == ParticleBillboard::flat)
        p.rates[R::rotationZ] = randomFloat(-2.0f, 2.0f);
    p.scaleX = p.scaleY = 0.1f;
    p.x = randomFloat(-20.0f, 20.0f) * s;
    p.y = randomFloat(-20.0f, 20.0f) * s;
    p.z = randomFloat(-20.0f, 20.0f) * s;
    p.alpha = randomFloat(0.6f, 1.0f);
    p.rates[R::scaleX] = p.rates[R::scaleY] = randomFloat(0.2f, 0.3f);
    setColour(p, primaryColor, randomFloat(0.95f, 1.0f));
}

void EnergyExplosionEffect::shapeDebris(Particle& p)
{
    const float s = effectScale;
    ExplosionRecipes::debris(p, s, onGround);
    setColour(p, debrisGrey, 1.0f);
}

void EnergyExplosionEffect::shapeFlash(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = flashCell;
    p.width = p.height = randomFloat(500.0f, 520.0f) * s;
    // On the ground the flash lies horizontally, turned by the 90 degree rotationX and raised by
    // one scaled unit; in the air it uses flat mode and is fainter.
    p.billboardMode = onGround ? ParticleBillboard::off : ParticleBillboard::flat;
    p.y = s;
    p.rotationX = 90.0f;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(1.0f, 2.0f) * randomSign();
    p.alpha = onGround ? 0.7f : 0.2f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = 0.001f;
    // One lift is shared by all channels, so they brighten together. The cap keeps the sum within
    // a byte: 240 + 34 = 274 is stored as 254.
    const auto lift = static_cast<float>(randomInt(0, 34));
    p.red = static_cast<std::uint8_t>(std::min(primaryColor[0] + lift, 254.0f));
    p.green = static_cast<std::uint8_t>(std::min(primaryColor[1] + lift, 254.0f));
    p.blue = static_cast<std::uint8_t>(std::min(primaryColor[2] + lift, 254.0f));
}

void EnergyExplosionEffect::updateSystem()
{
    updateBurst(begun);
}

void EnergyExplosionEffect::updateDebris(Particle& p, float g)
{
    const float s = effectScale;
    p.rates[R::scaleX] -= 0.003f * g;
    p.rates[R::scaleY] -= 0.003f * g;
    // Raising the factor to the power g makes the damping depend on elapsed step, not on the
    // number of updates: one step of g = 2 gives 0.9025, the same as two of g = 1.
    const float slow = std::pow(0.95f, g);
    p.rates[R::x] *= slow;
    p.rates[R::z] *= slow;
    p.rates[R::y] -= g * s;
    if (p.scaleX < 0.3f)
        p.rates[R::alpha] = -0.15f;
    if (onGround && p.y < 0.0f) {
        // Gravity has already been subtracted above, so it counts in the rebound. With g = 1 a
        // vertical rate of -8 turns into 4.
        p.rates[R::y] = -p.rates[R::y] * std::pow(2.0f, -g);
        const float bounce = std::pow(0.8f, g);
        p.rates[R::x] *= bounce;
        p.rates[R::z] *= bounce;
    }
}

void EnergyExplosionEffect::updateParticle(Particle* p, int index)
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
    case bolt:
        updateRing(*p, g);
        break;
    case scorch:
        updateScorch(*p, g);
        break;
    case debris:
        updateDebris(*p, g);
        break;
    case glow:
        if (p->age >= 0.165f)
            p->rates[R::alpha] = -0.035f;
        // Growth slows but never reverses: with g = 1 the rate goes from 0.5 to 0.4 to 0.32.
        p->rates[R::scaleX] *= std::pow(0.8f, g);
        p->rates[R::scaleY] *= std::pow(0.8f, g);
        break;
    case flash:
        if (p->age > 0.4f)
            p->rates[R::alpha] = onGround ? -0.04f : -0.02f;
        break;
    default:
        break;
    }
    // Runs after the type's own changes and covers all types. Only scaleX is tested, so a particle
    // whose scaleY alone reaches zero stays alive.
    if (p->alpha <= 0.0f || p->scaleX <= 0.0f)
        p->dead = 1;
}
