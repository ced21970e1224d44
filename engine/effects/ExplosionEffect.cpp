/*
 * Runs one explosion as a particle system: onBegin fires a burst, each updateSystem moves the
 * particles and lets the shrinking fire balls shed smoke, and releaseFire then fades what is left
 * until the effect finishes. An additive explosion may split in two: it makes a child companion
 * that emits the burst and burns, turns itself to normal blending and holds the smoke the child
 * sends through smokeTarget. Colours drift from primary to secondary by colorStep, which has to be
 * recomputed whenever either colour changes. The begun flag marks the burning phase, and the
 * effect can finish only after it is cleared.
 */
#include "engine/effects/ExplosionEffect.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Sphere.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

namespace R = ParticleRate;
constexpr int coreCell = 0, puffCell = 1, flashCell = 15, fireCell = 0;
constexpr int emberCell = 4, ringCell = 13;
constexpr int colourJitter = 34, primaryRedJitter = 51;
constexpr float colourLimit = 254.0f;
// Particle ages after which updateByType starts fading the core, the flash disc and the ground
// ring.
constexpr float coreFadeAge = 0.1f, flashFadeAge = 0.1f, ringFadeAge = 0.165f;
constexpr int sphereSegments = 16, sphereGrowEasing = 5, sphereFadeEasing = 2;
constexpr float sphereSeconds = 0.4f;
constexpr float degrees = std::numbers::pi_v<float> / 180.0f;

// Clamps before the cast because converting an out-of-range float to a byte is undefined in C++.
// The fraction is cut off, not rounded: 188.7 becomes 188.
std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Each primary channel plus one shared draw, limited to 254.
void jitteredPrimary(Particle& p, const std::array<float, 3>& primary)
{
    // One draw for all three channels brightens the colour while keeping its hue, until a channel
    // reaches the limit: 240 with a draw of 34 stops at 254.
    const float k = static_cast<float>(randomInt(0, colourJitter));
    p.red = toByte(std::min(primary[0] + k, colourLimit));
    p.green = toByte(std::min(primary[1] + k, colourLimit));
    p.blue = toByte(std::min(primary[2] + k, colourLimit));
}

void plainColour(Particle& p, const std::array<float, 3>& colour)
{
    p.red = toByte(colour[0]);
    p.green = toByte(colour[1]);
    p.blue = toByte(colour[2]);
}

// Raising the factor to g makes the damping independent of step length: 0.9 with g = 2 gives 0.81,
// the same as two steps with g = 1.
void damp(float& value, float factor, float g)
{
    value *= std::pow(factor, g);
}

} // namespace

ExplosionEffect::ExplosionEffect(int explosionKind, float scale)
    : Effect(scale, 1.0f)
    , kind(explosionKind)
{
    className = "ExplosionEffect";
    ExplosionRecipes::useExplosionSheet(*this);
    // Red and green share this draw and blue stays 0, so the fire varies between orange tones: a
    // draw of 20 gives 224, 122, 0.
    const float k = static_cast<float>(randomInt(0, primaryRedJitter));
    setPrimaryColor(204.0f + k, 102.0f + k, 0.0f, 1.0f);
    setSecondaryColor(51.0f, 51.0f, 51.0f, 1.0f);
    setTertiaryColor(255.0f, 204.0f, 0.0f, 1.0f);
}

void ExplosionEffect::setPrimaryColor(float r, float g, float b, float minimumBrightness)
{
    Effect::setPrimaryColor(r, g, b, minimumBrightness);
    recomputeColorStep();
}

void ExplosionEffect::setSecondaryColor(float r, float g, float b, float minimumBrightness)
{
    Effect::setSecondaryColor(r, g, b, minimumBrightness);
    recomputeColorStep();
}

void ExplosionEffect::recomputeColorStep()
{
    // The fraction is drawn anew on each call, so setting a colour also changes the pace of the
    // drift. With primary red 204, secondary red 51 and f = 0.1 the red step is -15.3; a channel
    // that has to rise gets a positive step.
    const float f = randomFloat(0.1f, 0.16f);
    for (int c = 0; c < 3; ++c)
        colorStep[c] = (secondaryColor[c] - primaryColor[c]) * f;
}

void ExplosionEffect::onBegin()
{
    Effect::onBegin();
    begun = true;
    setRotation(rotationX, randomFloat(0.0f, 360.0f), rotationZ);
    // The smokeTarget test stops a companion from making a companion of its own. When this branch
    // is taken the burst is left to the child, and this effect emits none itself.
    if (companionEnabled && getBlendType() == ParticleBlend::additive && !smokeTarget) {
        if (!hasChildren())
            makeCompanion();
        return;
    }
    emitBurst();
}

void ExplosionEffect::makeCompanion()
{
    auto companion = std::make_unique<ExplosionEffect>(kind, effectScale);
    // The link has to exist before the companion's onBegin runs, since that is what sends it to
    // emitBurst. It also copies this effect's look, which the burst reads.
    companion->linkTo(this);
    companion->play(0.0f);
    // Clears the random Y turn from onBegin. Smoke is copied from the child's system into this one
    // without converting positions, so a turn of the child's own would put the smoke beside its
    // ball.
    companion->setRotation(companion->rotationX, 0.0f, companion->rotationZ);
    addChildAt(companion.release(), 0);
    // From here on updateSystem only moves and fades this effect's particles, and spawnSmoke no
    // longer shakes the balls, which belong to the child.
    companionMade = true;
    setBlendType(ParticleBlend::normal);
}

void ExplosionEffect::emitBurst()
{
    if (onGround && scorchEnabled)
        emitParticles(scorchCount, scorchMark);
    // The counts hang on fireCount: with the default of 10 there are 10 fire balls, 10 pieces of
    // debris and 20 embers.
    emitParticle(flashDisc);
    emitParticles(fireCount, fireBall);
    emitParticles(fireCount, debris);
    if (embersEnabled)
        emitParticles(2 * fireCount, ember);
    if (ringEnabled)
        emitParticle(groundRing);
    if (flashEnabled)
        emitParticle(core);
    if (sphereEnabled)
        addFadingSphere();
}

// A sphere in the primary colour that swells from a tenth to full size while it fades out,
// destroyed by its fade.
void ExplosionEffect::addFadingSphere()
{
    // The unique_ptr owns the sphere until addChild takes it over; the raw pointer is kept for the
    // animations. The random 10 units either way are not multiplied by effectScale.
    auto owned
        = std::make_unique<Sphere>(sphereSegments, sphereSegments, effectScale * 180.0f + randomFloat(-10.0f, 10.0f));
    Sphere* sphere = owned.get();
    sphere->setColorComponents(
        static_cast<int>(primaryColor[0]), static_cast<int>(primaryColor[1]), static_cast<int>(primaryColor[2]), 1.0f);
    addChild(owned.release());
    AnimatorObject& animator = defaultAnimator();
    AnimatorObject::spinRotationY(animator, sphere, &sphere->rotationY, 0, 2.0f, 0.0f);
    sphere->scaleX = sphere->scaleY = sphere->scaleZ = 0.1f;
    AnimatorObject::animateScaleX(animator, sphere, sphereGrowEasing, &sphere->scaleX, 0, sphereSeconds, 1.0f, 0.0f);
    AnimatorObject::animateScaleY(animator, sphere, sphereGrowEasing, &sphere->scaleY, 0, sphereSeconds, 1.0f, 0.0f);
    AnimatorObject::animateScaleZ(animator, sphere, sphereGrowEasing, &sphere->scaleZ, 0, sphereSeconds, 1.0f, 0.0f);
    sphere->alpha = 0.3f;
    Animation* fade = AnimatorObject::animateAlpha(
        animator, sphere, sphereFadeEasing, &sphere->alpha, 0, sphereSeconds, 0.0f, 0.0f);
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
}

Particle* ExplosionEffect::emitParticle(int type)
{
    // The base class supplies the particle and the cases below overwrite only the fields their
    // type needs. A null result is passed on, so callers must expect it.
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    switch (type) {
    case core:
        p->textureFrame = coreCell;
        p->width = p->height = randomFloat(80.0f, 120.0f) * s;
        p->billboardMode = ParticleBillboard::flat;
        p->x = randomFloat(-35.0f, 35.0f) * s;
        p->y = randomFloat(0.0f, 35.0f) * s;
        p->z = randomFloat(-35.0f, 35.0f) * s;
        // On the ground the core stays at or above the centre; in the air it may lie on either
        // side of it.
        if (!onGround)
            p->y *= randomSign();
        p->alpha = randomFloat(0.7f, 0.9f);
        p->rotationZ = randomFloat(0.0f, 360.0f);
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.01f;
        jitteredPrimary(*p, primaryColor);
        break;
    case puff:
        p->textureFrame = puffCell;
        p->width = p->height = randomFloat(60.0f, 130.0f) * s;
        p->billboardMode = ParticleBillboard::flat;
        p->x = randomFloat(-35.0f, 35.0f) * s;
        p->y = randomFloat(-35.0f, 35.0f) * s;
        p->z = randomFloat(-35.0f, 35.0f) * s;
        p->rotationZ = randomFloat(0.0f, 360.0f);
        p->rates[R::rotationZ] = randomFloat(3.0f, 5.0f) * randomSign();
        p->scaleX = p->scaleY = 0.6f;
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.16f;
        p->rates[R::alpha] = -0.02f;
        jitteredPrimary(*p, primaryColor);
        break;
    case flashDisc:
        p->textureFrame = flashCell;
        p->width = p->height = randomFloat(500.0f, 520.0f) * s;
        // On the ground billboarding is off, so the 90 degree X rotation lays the disc level; y =
        // s lifts it slightly above the centre.
        p->billboardMode = onGround ? ParticleBillboard::off : ParticleBillboard::flat;
        p->y = s;
        p->rotationX = 90.0f;
        p->rotationZ = randomFloat(0.0f, 360.0f);
        p->rates[R::rotationZ] = randomFloat(1.0f, 2.0f) * randomSign();
        p->alpha = onGround ? 0.7f : 0.2f;
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.001f;
        jitteredPrimary(*p, primaryColor);
        break;
    case fireBall:
        shapeFireBall(*p, s);
        break;
    case scorchMark:
        // The y passed here is the effect's own height, not the particle's.
        ExplosionRecipes::scorch(*p, s, y);
        break;
    case debris:
        shapeDebris(*p, s);
        break;
    case ember:
        shapeEmber(*p, s);
        break;
    case groundRing:
        p->textureFrame = ringCell;
        p->width = p->height = 100.0f * s;
        p->rotationX = 90.0f;
        p->rotationZ = randomFloat(0.0f, 360.0f);
        p->scaleX = p->scaleY = 0.4f;
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.35f;
        p->billboardMode = ParticleBillboard::off;
        plainColour(*p, secondaryColor);
        p->alpha = 0.6f;
        break;
    default:
        break;
    }
    return p;
}

void ExplosionEffect::shapeFireBall(Particle& p, float s)
{
    p.textureFrame = fireCell;
    p.width = p.height = (energy() ? 40.0f : 50.0f) * s;
    p.x = randomFloat(-20.0f, 25.0f) * s;
    p.y = randomFloat(0.0f, 25.0f) * s;
    p.z = randomFloat(-25.0f, 25.0f) * s;
    // Only the first fireCount balls are given a launch velocity; fireIndex counts them and stops
    // there.
    if (fireCount >= 1 && fireIndex < fireCount) {
        float vx = 0.0f, vy = 0.0f, vz = 0.0f;
        // The first ball goes up almost straight and the others fan out around it.
        if (fireIndex == 0) {
            vx = randomFloat(-10.0f, 10.0f) * s;
            vy = randomFloat(13.0f, 16.0f) * s;
        } else {
            const float v = randomFloat(14.0f, 20.0f) * s;
            const float tilt = randomFloat(40.0f, 85.0f) * degrees;
            // Each further ball gets its own sector of the circle, so the fan stays even. With 10
            // balls a share is 36 degrees and ball 3 flies at 108 degrees, give or take 10.8;
            // neighbouring ranges cannot overlap.
            const float share = 360.0f / static_cast<float>(fireCount);
            const float turn
                = (static_cast<float>(fireIndex) * share + randomFloat(-0.3f * share, 0.3f * share)) * degrees;
            vx = v * std::sin(tilt) * std::sin(turn);
            // The tilt is measured from the vertical: a speed of 20 at 60 degrees gives 10 upward
            // and about 17.3 sideways.
            vy = v * std::cos(tilt);
            vz = v * std::sin(tilt) * std::cos(turn);
        }
        p.rates[R::x] = vx * velocityScale[0];
        p.rates[R::y] = vy * velocityScale[1];
        p.rates[R::z] = vz * velocityScale[2];
    }
    if (!onGround)
        p.rates[R::y] *= randomSign();
    p.rotationZ = randomFloat(0.0f, 360.0f);
    if (energy()) {
        p.scaleX = p.scaleY = randomFloat(0.9f, 1.0f);
        // Almost invisible, but above zero, because updateParticle marks a particle dead at zero
        // alpha. An energy ball is seen mainly through the smoke copies it sheds.
        p.alpha = 0.01f;
        p.rates[R::scaleX] = p.rates[R::scaleY] = -randomFloat(0.015f, 0.018f);
        for (int r : { R::x, R::y, R::z })
            p.rates[r] *= 0.75f;
    } else {
        p.scaleX = p.scaleY = randomFloat(0.9f, 1.2f);
        p.rates[R::alpha] = -0.03f;
        p.rates[R::scaleX] = p.rates[R::scaleY] = -randomFloat(0.014f, 0.018f);
    }
    plainColour(p, primaryColor);
    float f = randomFloat(0.6f, 1.0f);
    // A companion's balls change colour at half pace, and fire balls fade half as fast again:
    // -0.03 becomes -0.045.
    if (smokeTarget) {
        f *= 0.5f;
        p.rates[R::alpha] *= 1.5f;
    }
    // The user values carry this ball's own colour step, which updateByType reads back, so balls
    // do not all darken in unison.
    p.userValue1 = f * colorStep[0];
    p.userValue2 = f * colorStep[1];
    p.userValue3 = f * colorStep[2];
    if (fireIndex < fireCount)
        ++fireIndex;
}

void ExplosionEffect::shapeDebris(Particle& p, float s)
{
    ExplosionRecipes::debris(p, s, onGround);
    plainColour(p, secondaryColor);
}

void ExplosionEffect::shapeEmber(Particle& p, float s)
{
    p.textureFrame = emberCell;
    p.width = p.height = randomFloat(5.0f, 10.0f) * s * emberSize;
    p.scaleX = p.scaleY = 1.0f;
    p.x = randomFloat(-5.0f, 5.0f) * s;
    p.y = randomFloat(0.0f, 5.0f) * s;
    p.z = randomFloat(-5.0f, 5.0f) * s;
    // The speed is at least 2 before scaling and the sign is drawn apart, so no ember starts
    // almost at rest.
    p.rates[R::x] = randomFloat(2.0f, 12.0f) * randomSign() * s;
    p.rates[R::y] = randomFloat(2.0f, 12.0f) * s;
    p.rates[R::z] = randomFloat(2.0f, 12.0f) * randomSign() * s;
    if (!onGround)
        p.rates[R::y] *= randomSign();
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(4.0f, 8.0f) * randomSign();
    p.rates[R::scaleX] = p.rates[R::scaleY] = -randomFloat(0.012f, 0.036f);
    // One shared t moves all channels toward white: 255, 204, 0 with t = 0.2 becomes 255, 214, 51.
    const float t = randomFloat(0.0f, 0.2f);
    p.red = toByte(tertiaryColor[0] + (255.0f - tertiaryColor[0]) * t);
    p.green = toByte(tertiaryColor[1] + (255.0f - tertiaryColor[1]) * t);
    p.blue = toByte(tertiaryColor[2] + (255.0f - tertiaryColor[2]) * t);
}

void ExplosionEffect::towardSecondary(Particle& p, const std::array<float, 3>& step, float g) const
{
    std::uint8_t* channels[3] = { &p.red, &p.green, &p.blue };
    for (int c = 0; c < 3; ++c) {
        const float value = static_cast<float>(*channels[c]);
        // A channel stops once it is closer to the secondary colour than one full step, which
        // keeps it from swinging around the target. With a step of -15.3 and a target of 51, a red
        // of 60 stays at 60.
        if (std::fabs(secondaryColor[c] - value) >= std::fabs(step[c]))
            *channels[c] = toByte(value + step[c] * g);
    }
}

void ExplosionEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    updateByType(*p, stepScale30());
    // This test comes after updateByType so that an alpha set to zero there counts in the same
    // step. A survivor clears the flag that updateSystem raised before the pass.
    if (p->alpha <= 0.0f)
        p->dead = 1;
    else
        noLiveParticle = false;
}

void ExplosionEffect::updateByType(Particle& p, float g)
{
    switch (p.type) {
    case core:
        if (p.age > coreFadeAge) {
            p.rates[R::alpha] = -0.2f;
            towardSecondary(p, { 2.0f * colorStep[0], 2.0f * colorStep[1], 2.0f * colorStep[2] }, g);
        }
        // The small starting growth of 0.01 turns negative at once: with g = 1 it is -0.02 after
        // the first step, and the core shrinks ever faster.
        for (int r : { R::scaleX, R::scaleY, R::scaleZ })
            p.rates[r] -= 0.03f * g;
        break;
    case puff:
        damp(p.rates[R::rotationZ], 0.9f, g);
        for (int r : { R::scaleX, R::scaleY, R::scaleZ })
            damp(p.rates[r], 0.75f, g);
        break;
    case flashDisc:
        if (p.age > flashFadeAge)
            p.rates[R::alpha] = onGround ? -0.07f : -0.02f;
        break;
    case fireBall:
        p.rates[R::scaleX] -= (energy() ? 0.002f : 0.003f) * g;
        p.rates[R::scaleY] -= (energy() ? 0.002f : 0.003f) * g;
        for (int r : { R::x, R::y, R::z })
            damp(p.rates[r], energy() ? 0.97f : 0.94f, g);
        towardSecondary(p, { p.userValue1, p.userValue2, p.userValue3 }, g);
        // A ball at a quarter of its size dies in this same step. A ball of the fire kind has by
        // then already stopped burning, at 0.4.
        if (p.scaleX <= 0.25f)
            p.alpha = 0.0f;
        break;
    case smoke:
        // Smoke uses the effect's full colorStep, not the reduced step its ball carried.
        towardSecondary(p, colorStep, g);
        break;
    case scorchMark:
        // The mark keeps its own rate while the fire burns. Once begun is cleared, this replaces
        // the random rate from releaseFire on every update.
        if (!begun)
            p.rates[R::alpha] = -0.035f;
        // Closes half of the remaining gap to full size when g is 1: 0.5, 0.75, 0.875.
        p.scaleX += (1.0f - p.scaleX) * g * 0.5f;
        p.scaleY += (1.0f - p.scaleY) * g * 0.5f;
        break;
    case debris:
        p.rates[R::scaleX] -= 0.003f * g;
        p.rates[R::scaleY] -= 0.003f * g;
        damp(p.rates[R::x], 0.95f, g);
        damp(p.rates[R::z], 0.95f, g);
        // The pull is scaled by effectScale like the sizes, so a larger explosion keeps the same
        // arc.
        p.rates[R::y] -= g * effectScale;
        if (p.scaleX < 0.3f)
            p.rates[R::alpha] = -0.15f;
        break;
    case ember:
        for (int r : { R::x, R::y, R::z, R::scaleX, R::scaleY, R::scaleZ })
            damp(p.rates[r], 0.9f, g);
        if (p.scaleX < 0.2f)
            p.rates[R::alpha] = -0.1f;
        break;
    case groundRing:
        if (p.age > ringFadeAge)
            p.rates[R::alpha] = -0.03f;
        damp(p.rates[R::scaleX], 0.9f, g);
        damp(p.rates[R::scaleY], 0.9f, g);
        break;
    default:
        break;
    }
}

void ExplosionEffect::updateSystem()
{
    if (!isActive(false, true)) {
        updateTimers();
        return;
    }
    // Must be raised before the base update, which leads to updateParticle, where a live particle
    // lowers it again.
    noLiveParticle = true;
    elapsed += getTimeStep();
    Effect::updateSystem();
    if (!begun && noLiveParticle) {
        finish();
        return;
    }
    // An effect with a companion leaves the burning to it. Its own begun flag is cleared when the
    // companion calls releaseFire on it below, and then it can finish.
    if (companionMade)
        return;
    bool burning = begun && walkFireBalls();
    if (!burning && firstParticle() != nullptr) {
        // The fire is released once no ball burns and releaseTime has passed; with the default of
        // 0 that is as soon as the balls burn out. The return also ends the emission of puffs and
        // cores.
        if (begun && elapsed >= releaseTime) {
            releaseFire();
            if (ExplosionEffect* target = smokeTarget.get())
                target->releaseFire();
        }
        return;
    }
    // The chance is drawn on each update, so the number of puffs depends on the update rate as
    // well as on puffSeconds.
    if (elapsed < puffSeconds && randomChance(0.65f))
        emitParticle(puff);
    if (elapsed < coreSeconds && flashEnabled && randomChance(0.75f))
        emitParticle(core);
}

// Sheds smoke from the fire balls present when the walk starts (copies are appended behind
// them and are not visited); true when any ball still burns.
bool ExplosionEffect::walkFireBalls()
{
    bool burning = false;
    Particle* last = nullptr;
    for (Particle* p = firstParticle(); p != nullptr; p = p->next)
        last = p;
    for (Particle* p = firstParticle(); p != nullptr; p = p->next) {
        const bool atEnd = p == last;
        if (p->type == fireBall) {
            const float v = p->scaleX;
            // An energy ball sheds smoke on every update once it is below 0.9. A fire ball sheds
            // it in about 65 of 100 updates, and on every update between 0.5 and 0.4, where it
            // burns out.
            if (energy()) {
                if (v > 0.05f) {
                    burning = true;
                    if (v < 0.9f)
                        spawnSmoke(p);
                }
            } else if (v > 0.4f) {
                burning = true;
                if (v < 0.5f || randomChance(0.65f))
                    spawnSmoke(p);
            }
        }
        if (atEnd)
            break;
    }
    return burning;
}

float ExplosionEffect::smokeRise()
{
    const float rise = effectScale * randomFloat(0.3f, 0.5f);
    // Smoke that is held longer climbs more slowly: a rise of 0.4 with a releaseTime of 4 becomes
    // 0.1. Times of 1 or less are not divided, which avoids a division by zero and very fast
    // smoke.
    return releaseTime > 1.0f ? rise / releaseTime : rise;
}

Particle* ExplosionEffect::spawnSmoke(Particle* ball)
{
    if (ball == nullptr)
        return nullptr;
    // The target makes the copy in its own particle list, with its own scale and rise. The caller
    // gets null because nothing was added here.
    if (ExplosionEffect* target = smokeTarget.get()) {
        target->spawnSmoke(ball);
        return nullptr;
    }
    Particle* copy = copyParticle(*ball, false);
    if (copy == nullptr)
        return nullptr;
    const float s = effectScale;
    if (energy()) {
        // The ball is moved only after it was copied, so the smoke stays at the old spot and the
        // next copy appears beside it.
        if (!companionMade) {
            ball->x += randomFloat(-1.0f, 1.0f) * s;
            ball->y += randomFloat(-1.0f, 1.0f) * s;
            ball->z += randomFloat(-1.0f, 1.0f) * s;
        }
        // The copy's opacity follows the ball's age: 0.5 at age 0.25, and the cap of 0.8 from age
        // 0.4 on.
        copy->alpha = std::min(2.0f * ball->age, 0.8f);
    } else if (!companionMade) {
        ball->x += randomFloat(-4.0f, 4.0f) * s;
        ball->y += randomFloat(-4.0f, 8.0f) * s;
        ball->z += randomFloat(-4.0f, 4.0f) * s;
        ball->rates[R::y] += -0.1f * s * stepScale30();
    }
    copy->type = smoke;
    copy->textureFrame = fireCell;
    copy->width = copy->height * randomFloat(0.8f, 1.2f);
    // Smoke does not fade while the fire burns; releaseFire later gives it a negative rate.
    copy->rates[R::alpha] = 0.0f;
    copy->rates[R::scaleX] = copy->rates[R::scaleY] = 0.01f;
    copy->rates[R::x] = copy->rates[R::z] = 0.0f;
    copy->rates[R::y] = smokeRise();
    copy->rotationZ = randomFloat(0.0f, 360.0f);
    copy->rates[R::rotationZ] = randomFloat(-0.8f, 0.8f);
    return copy;
}

// Position, size, colour and alpha are kept, so the ball becomes smoke without a visible jump.
void ExplosionEffect::turnIntoSmoke(Particle& p)
{
    p.type = smoke;
    p.textureFrame = fireCell;
    p.rates[R::scaleX] = p.rates[R::scaleY] = 0.01f;
    p.rates[R::x] = p.rates[R::z] = 0.0f;
    p.rates[R::y] = smokeRise();
}

void ExplosionEffect::releaseFire()
{
    for (Particle* p = firstParticle(); p != nullptr; p = p->next) {
        // A companion's balls stay fire balls and just fade, since their smoke already lives in
        // the target.
        if (p->type == fireBall && !smokeTarget)
            turnIntoSmoke(*p);
        // Rates run from -0.02 to -0.1 in steps of 0.01, a draw of 3 giving -0.05, so the
        // particles do not all vanish together.
        p->rates[R::alpha] = static_cast<float>(randomInt(0, 8) + 2) * -0.01f;
    }
    // Stops the walk over the fire balls and allows updateSystem to finish the effect once nothing
    // is alive.
    begun = false;
}

void ExplosionEffect::linkTo(ExplosionEffect* other)
{
    ExplosionEffect* previous = smokeTarget.get();
    // Moving the link elsewhere, or to null, destroys the explosion linked before; linking to the
    // same one again leaves it alone.
    if (previous != nullptr && previous != other)
        previous->destroy(true);
    smokeTarget = other;
    if (other == nullptr)
        return;
    const auto whole = [](float v) { return std::trunc(v); };
    const auto& a = other->primaryColor;
    const auto& b = other->secondaryColor;
    const auto& c = other->tertiaryColor;
    // Going through the setters also recomputes colorStep, with a fraction drawn for this effect
    // alone, so its colours drift at a different pace from the other's.
    setPrimaryColor(whole(a[0]), whole(a[1]), whole(a[2]), 1.0f);
    setSecondaryColor(whole(b[0]), whole(b[1]), whole(b[2]), 1.0f);
    setTertiaryColor(whole(c[0]), whole(c[1]), whole(c[2]), 1.0f);
    flashEnabled = other->flashEnabled;
    sphereEnabled = other->sphereEnabled;
    onGround = other->onGround;
    ringEnabled = other->ringEnabled;
    scorchEnabled = other->scorchEnabled;
    embersEnabled = other->embersEnabled;
    fireCount = other->fireCount;
    emberSize = other->emberSize;
}
