/*
 * Plays a large explosion: a first burst, then fire and smoke fed in over time, then a slow fade.
 * onBegin emits the burst and sets begun; updateSystem adds particles by elapsed time, runs the
 * base update, which reaches updateParticle, and calls burnFireballs. When no fireball burns any
 * more, burnFireballs clears begun, which lets the trail smoke and scorch marks fade.
 * updateParticle clears nothingAlive for each survivor, and the effect finishes once begun is
 * false and nothing survived. The userValue fields carry limits and colour steps from the shape
 * methods to the update code.
 */
#include "engine/effects/MassiveExplosionEffect.h"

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
#include <numbers>

namespace R = ParticleRate;
using namespace ExplosionRecipes;

namespace {

constexpr int smokeCell = 0, puffCell = 1, fireballCell = 2, ringCell = 13;
constexpr int linearEasing = 0;
constexpr int cloudKind = 1;
constexpr float fireballGrowth = 1.5f;
constexpr float sheddingScale = 0.5f, sheddingChance = 0.35f;
constexpr float columnSlowAge = 3.5f;
constexpr float smokeGrey = 51.0f;
constexpr float flashFadeSeconds = 2.0f, flashDelay = 0.05f;

// Converting a float that does not fit a byte is undefined in C++, so the clamp has to come before
// the cast.
std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Moves each channel at least its drift away from the target by drift x g.
void driftColour(Particle& p, const std::array<float, 3>& target, const std::array<float, 3>& step, float g)
{
    std::uint8_t* channel[3] = { &p.red, &p.green, &p.blue };
    // A channel closer than one step is left alone, so it settles near the target: with target 51,
    // step -20 and g = 1, 240 goes to 220, but 70 stays. Because of the truncation, a scaled step
    // below 1 moves nothing.
    for (std::size_t c = 0; c < 3; ++c)
        if (std::fabs(target[c] - static_cast<float>(*channel[c])) >= std::fabs(step[c]))
            *channel[c] = toByte(static_cast<float>(*channel[c]) + std::trunc(step[c] * g));
}

} // namespace

MassiveExplosionEffect::MassiveExplosionEffect(int explosionKind, float scale)
    : Effect(scale, 1.0f)
    , kind(explosionKind)
{
    className = "MassiveExplosionEffect";
    useExplosionSheet(*this);
    // One random amount raises red and green together, which varies the orange between explosions
    // and keeps red within 255.
    const auto a = static_cast<float>(randomInt(0, 51));
    setPrimaryColor(a + 204.0f, a + 102.0f, 0.0f, 1.0f);
    setSecondaryColor(255, 204, 51, 1.0f);
    // setPrimaryColor has already computed a drift, but against the earlier tertiary colour; this
    // call computes it again with both colours in place.
    setTertiaryColor(smokeGrey, smokeGrey, smokeGrey, 1.0f);
}

void MassiveExplosionEffect::setPrimaryColor(float r, float g, float b, float minimumBrightness)
{
    Effect::setPrimaryColor(r, g, b, minimumBrightness);
    recomputeDrift();
}

void MassiveExplosionEffect::setTertiaryColor(float r, float g, float b, float minimumBrightness)
{
    Effect::setTertiaryColor(r, g, b, minimumBrightness);
    recomputeDrift();
}

// Sets the colour step for trail smoke, 10 to 16 percent of the way from primary to tertiary. With
// red going from 230 to 51 and f = 0.1 that is -17.9. Fireballs store a share of it when shaped,
// so a later colour change does not reach those already burning.
void MassiveExplosionEffect::recomputeDrift()
{
    const float f = randomFloat(0.1f, 0.16f);
    for (std::size_t c = 0; c < 3; ++c)
        drift[c] = (tertiaryColor[c] - primaryColor[c]) * f;
}

void MassiveExplosionEffect::onBegin()
{
    Effect::onBegin();
    begun = true;
    nothingAlive = false;
    // Must be reset before the puffs are emitted, because shapeRisingPuff derives their distance
    // from it.
    elapsed = 0.0f;
    if (onGround)
        emitParticles(scorchCount, scorchMark);
    emitParticles(risingPuffCount, risingPuff);
    // The shape code reads effectScale directly, so it is raised just for the fireballs and the
    // ring and then put back; whatever is emitted in between comes out 1.5 times as large.
    effectScale *= fireballGrowth;
    if (showFireballs)
        emitParticles(fireballCount, fireball);
    if (showRing)
        emitParticle(ring);
    effectScale /= fireballGrowth;
    if (flashScreen)
        showFlash();
}

void MassiveExplosionEffect::showFlash()
{
    // Both the hook and the layer it returns are optional; without them the explosion plays with
    // no flash.
    Layer* layer = effectHooks().topLayer != nullptr ? effectHooks().topLayer() : nullptr;
    if (layer == nullptr)
        return;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    auto fill = std::make_unique<Fill>(0xFFFFFF, bounds.getScreenWidth() + flashMargin,
        bounds.getScreenHeight() + flashMargin, flashAlpha, 0.0f, 0.0f);
    fill->centerOn(layer, false);
    Animation* fade = AnimatorObject::animateAlpha(
        defaultAnimator(), fill.get(), linearEasing, &fill->alpha, 0, flashFadeSeconds, 0.0f, flashDelay);
    // Without this the fill would stay in the layer as an invisible child after its fade.
    if (fade != nullptr)
        fade->removeTargetOnFinish = true;
    // The unique_ptr gives up the fill only here, so until this point an early exit still frees
    // it.
    layer->addChild(fill.release());
}

void MassiveExplosionEffect::shapeFireball(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = fireballCell;
    p.width = p.height = 70.0f * s;
    p.scaleX = p.scaleY = randomFloat(0.5f, 1.0f);
    p.x = randomFloat(-25.0f, 25.0f) * s;
    p.y = randomFloat(0.0f, 5.0f) * s;
    p.z = randomFloat(-25.0f, 25.0f) * s;
    p.rates[R::x] = randomFloat(4.0f, 14.0f) * randomSign() * s;
    p.rates[R::y] = randomFloat(4.0f, 14.0f) * s;
    p.rates[R::z] = randomFloat(4.0f, 14.0f) * randomSign() * s;
    // On the ground the burst is steeper and goes only upwards; in the air a random sign sends
    // some fireballs down.
    if (onGround) {
        p.rates[R::x] *= 0.75f;
        p.rates[R::y] *= 1.25f;
        p.rates[R::z] *= 0.75f;
    } else {
        p.rates[R::y] *= randomSign();
    }
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::alpha] = -0.03f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = -randomFloat(0.012f, 0.018f);
    setColour(p, primaryColor, randomFloat(0.9f, 1.0f));
    // Each fireball darkens at its own pace, between half and all of the drift; updateParticle
    // passes these three values to driftColour.
    const float f = randomFloat(0.5f, 1.0f);
    p.userValue1 = f * drift[0];
    p.userValue2 = f * drift[1];
    p.userValue3 = f * drift[2];
}

void MassiveExplosionEffect::shapeColumn(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = kind == cloudKind ? puffCell : smokeCell;
    p.width = p.height = randomFloat(40.0f, 70.0f) * s;
    p.x = randomFloat(-5.0f, 5.0f) * s;
    p.y = randomFloat(30.0f, 50.0f) * s;
    p.z = randomFloat(-5.0f, 5.0f) * s;
    p.rates[R::x] = randomFloat(-0.2f, 0.2f) * randomSign() * s;
    p.rates[R::y] = randomFloat(3.4f, 4.0f) * s;
    p.rates[R::z] = randomFloat(-0.2f, 0.2f) * randomSign() * s;
    p.anchorY = -randomFloat(0.0f, 0.4f) * p.height;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(-1.0f, 1.0f);
    p.alpha = 0.0f;
    p.rates[R::alpha] = randomFloat(0.08f, 0.1f);
    setColour(p, tertiaryColor, randomFloat(0.9f, 1.0f));
    // Column smoke fades in up to the alpha in userValue1 and starts to fade out at the age in
    // userValue2. emitOverTime lowers the first value for late smoke.
    p.userValue1 = 1.0f;
    p.userValue2 = randomFloat(5.0f, 6.0f);
    moveParticleToFront(&p);
}

void MassiveExplosionEffect::shapeDebris(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = fireballCell;
    p.width = p.height = randomFloat(8.0f, 12.0f) * s;
    p.scaleX = p.scaleY = randomFloat(0.6f, 1.0f);
    p.x = randomFloat(-15.0f, 15.0f) * s;
    p.y = randomFloat(0.0f, 15.0f) * s;
    p.z = randomFloat(-15.0f, 15.0f) * s;
    p.rates[R::x] = randomFloat(2.0f, 10.0f) * randomSign() * s;
    p.rates[R::y] = randomFloat(2.0f, 10.0f) * s;
    if (!onGround)
        p.rates[R::y] *= randomSign();
    p.rates[R::z] = randomFloat(2.0f, 10.0f) * randomSign() * s;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.alpha = 0.0f;
    p.rates[R::alpha] = 0.25f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = -randomFloat(0.012f, 0.018f);
    p.red = p.green = p.blue = static_cast<std::uint8_t>(smokeGrey);
}

void MassiveExplosionEffect::shapeRisingPuff(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = kind == cloudKind ? puffCell : smokeCell;
    p.width = p.height = randomFloat(55.0f, 75.0f) * s;
    p.billboardMode = ParticleBillboard::flat;
    p.anchorY = randomFloat(-0.2f, 0.2f) * -p.width;
    const float radius = s * (45.0f * elapsed + 30.0f);
    const float a = randomFloat(0.0f, 2.0f * std::numbers::pi_v<float>);
    p.x = std::cos(a) * radius;
    p.z = std::sin(a) * radius;
    p.y = randomFloat(20.0f, 60.0f) * s;
    p.rates[R::y] = randomFloat(0.1f, 0.3f);
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(-3.0f, 3.0f);
    p.rates[R::scaleX] = p.rates[R::scaleY] = 0.01f;
    p.alpha = 0.0f;
    p.rates[R::alpha] = randomFloat(0.02f, 0.03f);
    setColour(p, tertiaryColor, randomFloat(0.9f, 1.0f));
    // Puffs that start farther out stay fainter. The radius at scale 1 is 30 at first, which
    // allows an alpha of 0.8, and 120 after 2 seconds, which gives the floor of 0.2. The scale
    // cancels out of the ratio, and the test avoids a division by zero.
    p.userValue1 = s > 0.0f ? std::max(1.0f - radius / (150.0f * s), 0.2f) : 0.2f;
    p.userValue2 = randomFloat(2.0f, 3.0f);
}

Particle* MassiveExplosionEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    switch (type) {
    case firePuff: {
        p->textureFrame = puffCell;
        p->width = p->height = randomFloat(60.0f, 130.0f) * s;
        p->billboardMode = ParticleBillboard::flat;
        p->x = randomFloat(-35.0f, 35.0f) * s;
        p->y = randomFloat(-35.0f, 35.0f) * s;
        p->z = randomFloat(-35.0f, 35.0f) * s;
        p->scaleX = p->scaleY = 0.6f;
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.16f;
        p->rates[R::alpha] = -0.02f;
        // The same amount goes onto the three channels, so the puff gets lighter; the limit of 254
        // keeps the sum within a byte.
        const auto c = static_cast<float>(randomInt(0, 34));
        p->red = toByte(std::min(secondaryColor[0] + c, 254.0f));
        p->green = toByte(std::min(secondaryColor[1] + c, 254.0f));
        p->blue = toByte(std::min(secondaryColor[2] + c, 254.0f));
        break;
    }
    case fireball:
        shapeFireball(*p);
        break;
    case smokeColumn:
        shapeColumn(*p);
        break;
    case scorchMark:
        scorch(*p, s, y);
        break;
    case debris:
        shapeDebris(*p);
        break;
    case ring:
        p->textureFrame = ringCell;
        p->width = p->height = 100.0f * s;
        p->rotationX = 90.0f;
        p->rotationZ = randomFloat(0.0f, 360.0f);
        p->billboardMode = ParticleBillboard::off;
        p->scaleX = p->scaleY = 0.4f;
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.4f;
        p->red = p->green = p->blue = static_cast<std::uint8_t>(smokeGrey);
        p->alpha = 0.75f;
        break;
    case risingPuff:
        shapeRisingPuff(*p);
        break;
    default:
        break;
    }
    return p;
}

// The alpha rate is left to the caller: leaveSmoke sets it to 0, and burnFireballs makes it
// negative.
void MassiveExplosionEffect::turnToSmoke(Particle& p)
{
    p.type = trailSmoke;
    p.textureFrame = smokeCell;
    p.rates[R::scaleX] = p.rates[R::scaleY] = 0.02f;
    p.rates[R::y] = effectScale;
    p.rates[R::x] = p.rates[R::z] = 0.0f;
}

// The copy carries on as the fireball, slightly displaced, while the original becomes the smoke
// left behind. The copy has to be made first, or it would be smoke too. If there is no copy, the
// fireball simply ends as smoke.
Particle* MassiveExplosionEffect::leaveSmoke(Particle* f)
{
    if (f == nullptr)
        return nullptr;
    const float s = effectScale;
    Particle* copy = copyParticle(*f, false);
    if (copy != nullptr) {
        copy->x += randomFloat(-4.0f, 4.0f) * s;
        copy->y += randomFloat(-15.0f, 15.0f) * s;
        copy->z += randomFloat(-4.0f, 4.0f) * s;
        copy->rotationZ = randomFloat(0.0f, 360.0f);
    }
    turnToSmoke(*f);
    // Trail smoke holds its alpha until burnFireballs starts the fade for the whole trail.
    f->rates[R::alpha] = 0.0f;
    f->rates[R::rotationZ] = randomFloat(-0.8f, 0.8f);
    return copy;
}

void MassiveExplosionEffect::emitOverTime(float dt)
{
    const float t = elapsed;
    // Gives one puff in 0.65 seconds on average: with dt = 1/30 the chance is about 0.05. After
    // the first second new puffs start fainter, for example at alpha 0.5 when t is 1.5.
    if (t < firePuffSeconds && randomChance(dt / 0.65f))
        if (Particle* p = emitParticle(firePuff); p != nullptr && t > 1.0f)
            p->alpha = 2.0f - t;
    if (t < columnSeconds && showSmokeColumn) {
        if (Particle* p = emitParticle(smokeColumn))
            p->userValue1 = std::min((columnSeconds - t) / 5.0f, 1.0f);
        // The chance grows with time, from 0.25 at half a second to certain at 2 seconds.
        if (randomChance(t * 0.5f))
            emitParticle(risingPuff);
    }
}

// Visits only the particles present when the walk starts: a fireball's smoke copy joins the
// tail and must not shed smoke again in the same walk.
void MassiveExplosionEffect::burnFireballs()
{
    int left = getParticleCount();
    bool burning = false;
    for (Particle* p = firstParticle(); p != nullptr && left > 0; --left) {
        Particle* next = p->next;
        if (p->type == fireball && p->scaleX > burntOutScale) {
            burning = true;
            // Below half size a fireball sheds smoke on every walk, above it in about a third of
            // them.
            if (p->scaleX < sheddingScale || randomChance(sheddingChance))
                leaveSmoke(p);
        }
        p = next;
    }
    if (burning || firstParticle() == nullptr)
        return;
    // Reached once no fireball is above burntOutScale. Each smoke particle gets its own fade
    // speed, so the trail thins out unevenly instead of vanishing at once.
    for (Particle* p = firstParticle(); p != nullptr; p = p->next) {
        if (p->type == fireball)
            turnToSmoke(*p);
        if (p->type == fireball || p->type == trailSmoke)
            p->rates[R::alpha] = -randomFloat(0.02f, 0.1f);
    }
    begun = false;
}

void MassiveExplosionEffect::updateSystem()
{
    if (!isActive()) {
        updateTimers();
        return;
    }
    const float dt = getTimeStep();
    // Has to be set before the base update, during which updateParticle clears it; set afterwards,
    // it would end the effect with particles still showing.
    nothingAlive = true;
    emitOverTime(dt);
    elapsed += dt;
    Effect::updateSystem();
    if (begun)
        burnFireballs();
    if (!begun && nothingAlive)
        finish();
}

void MassiveExplosionEffect::updateColumn(Particle& p, float g)
{
    if (p.age < columnSlowAge) {
        for (int i = R::scaleX; i <= R::scaleZ; ++i)
            p.rates[i] *= std::pow(0.8f, g);
    } else {
        // The growth rate now moves a tenth of the way towards 0.01 per update: from 0 it goes to
        // 0.001, then 0.0019. Old smoke thus keeps spreading slowly while it rises less and drifts
        // more to the sides.
        const float r = p.rates[R::scaleX];
        for (int i = R::scaleX; i <= R::scaleZ; ++i)
            p.rates[i] = r + (0.01f - r) * 0.1f;
        p.rates[R::y] *= std::pow(0.98f, g);
        p.anchorY *= std::pow(0.98f, g);
        p.rates[R::x] *= std::pow(1.02f, g);
        p.rates[R::z] *= std::pow(1.02f, g);
    }
    // Holds the smoke at its limit. The age test below starts the fade-out even if the limit was
    // never reached.
    if (p.rates[R::alpha] > 0.0f && p.alpha >= p.userValue1)
        p.rates[R::alpha] = 0.0f;
    if (p.age >= p.userValue2)
        p.rates[R::alpha] = -0.03f;
}

void MassiveExplosionEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    const float g = stepScale30();
    const float s = effectScale;
    switch (p->type) {
    case firePuff:
        // Raising the factor to g makes the damping independent of the step length: two steps with
        // g = 1 and one with g = 2 both leave 0.5625 of the rate.
        for (int i = R::scaleX; i <= R::scaleZ; ++i)
            p->rates[i] *= std::pow(0.75f, g);
        break;
    case fireball:
        p->rates[R::scaleX] -= 0.003f * g;
        p->rates[R::scaleY] -= 0.003f * g;
        p->rates[R::x] *= std::pow(0.95f, g);
        p->rates[R::z] *= std::pow(0.95f, g);
        p->rates[R::y] -= 1.2f * g * s;
        driftColour(*p, tertiaryColor, { p->userValue1, p->userValue2, p->userValue3 }, g);
        // This is the limit burnFireballs uses too, so a fireball dies in the same update in which
        // it stops counting as burning.
        if (p->scaleX <= burntOutScale)
            p->dead = 1;
        break;
    case trailSmoke:
        driftColour(*p, tertiaryColor, drift, g);
        break;
    case smokeColumn:
        updateColumn(*p, g);
        break;
    case scorchMark:
        // The mark stays until the fireballs have burnt out. With g = 1 its scale closes half the
        // gap to 1 each time: 0.4, 0.7, 0.85.
        if (!begun)
            p->rates[R::alpha] = -0.035f;
        p->scaleX += (1.0f - p->scaleX) * g * 0.5f;
        p->scaleY += (1.0f - p->scaleY) * g * 0.5f;
        break;
    case debris:
        p->rates[R::scaleX] -= 0.003f * g;
        p->rates[R::scaleY] -= 0.003f * g;
        p->rates[R::x] *= std::pow(0.95f, g);
        p->rates[R::z] *= std::pow(0.95f, g);
        p->rates[R::y] -= g * s;
        if (p->scaleX < 0.3f)
            p->rates[R::alpha] = -0.15f;
        break;
    case ring:
        if (p->age >= 0.165f)
            p->rates[R::alpha] = -0.03f;
        p->rates[R::scaleX] *= std::pow(0.9f, g);
        p->rates[R::scaleY] *= std::pow(0.9f, g);
        break;
    case risingPuff:
        p->rates[R::x] *= std::pow(0.92f, g);
        p->rates[R::z] *= std::pow(0.92f, g);
        // Only a rising alpha is stopped at the limit, so a fade-out already under way is not
        // touched.
        if (p->rates[R::alpha] > 0.0f && p->alpha >= p->userValue1)
            p->rates[R::alpha] = 0.0f;
        if (p->age >= p->userValue2)
            p->rates[R::alpha] = -0.02f;
        break;
    default:
        break;
    }
    // Smoke and debris start at alpha 0, so only a falling alpha counts as the end. A particle
    // already marked dead, such as a burnt-out fireball, does not keep the effect alive.
    if (p->alpha <= 0.0f && p->rates[R::alpha] < 0.0f)
        p->dead = 1;
    else if (p->dead == 0)
        nothingAlive = false;
}
