/*
 * Builds a burst from one tube, held as a child object, and a set of short-lived particles around
 * it. onBegin sizes the tube, emits the particles and starts the tube's tweens; emitParticle gives
 * a new particle its look and starting rates, and updateParticle damps those rates and fades it.
 * The tube's radius and height are shared state that several shapes read, so they must be scaled
 * before such particles are emitted. updateSystem ends the effect once it has begun and its last
 * particle is gone.
 */
#include "engine/effects/EnergyPillarExplosion.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Tube.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace R = ParticleRate;
using namespace ExplosionRecipes;

namespace {

constexpr int ringCell = 1, puffCell = 5, planeCell = 11, glowCell = 12;
constexpr int linearEasing = 0, returnEasing = 1, openingEasing = 5;
constexpr int firstBlendedPlane = 2;
constexpr float blendPlanes = 10.0f;
constexpr float degreesToRadians = std::numbers::pi_v<float> / 180.0f;

// Scales three neighbouring rates starting at first, so it relies on the X, Y and Z entries of a
// group lying next to each other in ParticleRate.
void dampRates(Particle& p, int first, float factor)
{
    for (int i = first; i < first + 3; ++i)
        p.rates[i] *= factor;
}

} // namespace

EnergyPillarExplosion::EnergyPillarExplosion(float scale)
    : Effect(scale, 1.0f)
{
    className = "EnergyPillarExplosion";
    useExplosionSheet(*this);
    auto tube = std::make_unique<Tube>(tubeSegments, false, tubeRadius, tubeRadius, tubeHeight, 1.0f, 0.0f, 0.0f, 1.0f);
    tube->ignoreLighting = true;
    // Zero scale and alpha keep the tube out of sight between construction and animatePillar.
    tube->scaleX = 0.0f;
    tube->scaleZ = 0.0f;
    tube->alpha = 0.0f;
    pillar = tube.get();
    addChild(tube.release());
    setSecondaryColor(255, 255, 255, 1.0f);
    setPrimaryColor(109, 255, 240, 1.0f);
}

float EnergyPillarExplosion::getPillarRadius() const
{
    // Uses the current scaleX, so the result follows the opening and closing tween: a radius of 20
    // reads as 2 at scale 0.1 and as 20 when fully open.
    return pillar->upperRadius * pillar->scaleX;
}

void EnergyPillarExplosion::randomizeRotation()
{
    randomWholeRotation(*this);
}

void EnergyPillarExplosion::onBegin()
{
    Effect::onBegin();
    begun = true;
    const float s = effectScale;
    // pillarHeight is a multiplier, not a length: at scale 1 the defaults give 20 * 10000 =
    // 200000. Height and radii are set before build so that the mesh gets the new sizes.
    pillar->height = tubeHeight * s * pillarHeight;
    pillar->upperRadius *= s;
    pillar->lowerRadius *= s;
    pillar->build(false);
    // With the pivot at the bottom, the scaleY tween stretches a grounded tube upward from its
    // base; with a central pivot it stretches both ways.
    pillar->alignPivot(AlignCode::centre, grounded ? AlignCode::bottom : AlignCode::centre, -1);
    tintObject(*pillar, primaryColor);
    emitLightPlanes();
    if (showSparks)
        emitParticles(sparkCount, spark);
    if (showPuffs)
        for (int i = 0; i < puffCount; ++i) {
            Particle* p = emitParticle(puff);
            // shapePuff makes every puff a flat billboard, so the first five are switched here to
            // keep their own random rotation instead.
            if (p != nullptr && i < flatPuffCount)
                p->billboardMode = ParticleBillboard::off;
        }
    animatePillar();
    if (showGlow)
        for (int i = 0; i < glowCount; ++i) {
            Particle* p = emitParticle(glow);
            // The first glow stays as shaped; the second is recoloured and shrunk to 0.8, for
            // example 160 across inside one of 200 at scale 1.
            if (p == nullptr || i == 0)
                continue;
            setColour(*p, secondaryColor, 1.0f);
            p->width *= 0.8f;
            p->height *= 0.8f;
        }
}

void EnergyPillarExplosion::emitLightPlanes()
{
    for (int k = 0; k < lightPlaneCount; ++k) {
        Particle* p = emitParticle(lightPlane);
        if (p == nullptr)
            continue;
        // Each plane is 2 percent narrower than the one before, from 1.0 down to 0.62 for k = 19.
        // Height is the visible breadth here, because the plane is turned 90 degrees about Z.
        p->height *= 1.0f - 0.02f * static_cast<float>(k);
        if (grounded) {
            // Halving the upright length and raising the centre by half of what remains puts the
            // lower end at the starting y: 10000 becomes 5000, lifted by 2500.
            p->width *= 0.5f;
            p->y += p->width * 0.5f;
        }
        // Planes 0 to 2 keep the primary colour, plane 7 is halfway and planes from 12 on are
        // fully secondary. A channel of 109 heading for 255 becomes 182 at k = 7.
        const float u = std::clamp(static_cast<float>(k - firstBlendedPlane) / blendPlanes, 0.0f, 1.0f);
        std::uint8_t* channel[3] = { &p->red, &p->green, &p->blue };
        for (std::size_t c = 0; c < 3; ++c) {
            const float current = static_cast<float>(*channel[c]);
            *channel[c] = static_cast<std::uint8_t>(static_cast<int>((secondaryColor[c] - current) * u + current));
        }
    }
}

void EnergyPillarExplosion::animatePillar()
{
    AnimatorObject& animator = defaultAnimator();
    const float d = duration;
    AnimatorObject::spinRotationY(
        animator, pillar, &pillar->rotationY, 0, randomFloat(0.1f, 0.2f) * randomSign(), 0.0f);
    // The tweens start from a tenth of full size. Width opens within 0.2 of the duration and then
    // returns, the shares 0.2, 0.3 and 0.5 adding up to the whole; scaleY has no return, so the
    // tube narrows without getting shorter.
    pillar->scaleX = pillar->scaleZ = pillar->scaleY = 0.1f;
    for (float* field : { &pillar->scaleX, &pillar->scaleZ }) {
        Animation* open = field == &pillar->scaleX
            ? AnimatorObject::animateScaleX(animator, pillar, openingEasing, field, 0, d * 0.2f, 1.0f, 0.0f)
            : AnimatorObject::animateScaleZ(animator, pillar, openingEasing, field, 0, d * 0.2f, 1.0f, 0.0f);
        if (open != nullptr)
            open->setYoyo(1, returnEasing, d * 0.3f, d * 0.5f);
    }
    AnimatorObject::animateScaleY(animator, pillar, openingEasing, &pillar->scaleY, 0, d * 0.2f, 1.0f, 0.0f);
    pillar->alpha = 0.0f;
    AnimatorObject::animateAlpha(animator, pillar, linearEasing, &pillar->alpha, 0, 0.1f, peakTubeAlpha, 0.0f);
    // This fade is delayed so that it ends exactly at duration: with 1.2 seconds it runs from 1.1
    // to 1.2.
    AnimatorObject::animateAlpha(animator, pillar, linearEasing, &pillar->alpha, 0, 0.1f, 0.0f, d - 0.1f);
}

// Sideways speeds reach 15 but vertical ones only 2, so the sparks spread outward as a disc. The
// shaping must be finished before sparkCore is called, since it works from this particle.
Particle* EnergyPillarExplosion::shapeSpark(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = sparkCell;
    p.width = p.height = 50.0f * s * randomFloat(0.5f, 1.0f);
    p.x = randomFloat(-25.0f, 25.0f) * s;
    p.y = randomFloat(-25.0f, 25.0f) * s;
    p.z = randomFloat(-25.0f, 25.0f) * s;
    p.rates[R::x] = randomFloat(2.0f, 15.0f) * randomSign() * s;
    p.rates[R::y] = randomFloat(1.0f, 2.0f) * randomSign() * s;
    p.rates[R::z] = randomFloat(2.0f, 15.0f) * randomSign() * s;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::alpha] = -0.03f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = -randomFloat(0.012f, 0.018f);
    setColour(p, primaryColor, randomFloat(0.8f, 1.0f));
    return sparkCore(*this, p, secondaryColor);
}

void EnergyPillarExplosion::shapeRing(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = ringCell;
    p.width = p.height = 60.0f * s * randomFloat(0.5f, 1.0f);
    p.billboardMode = ParticleBillboard::off;
    p.rotationX = 90.0f;
    // Pulls the ring in by a quarter of its width so that it overlaps the tube's edge. At scale 1
    // with the tube fully open, a ring 40 wide sits at radius 10; a negative radius merely lands
    // on the opposite side of the axis.
    const float radius = getPillarRadius() - p.width / 4.0f;
    const float a = randomFloat(0.0f, 360.0f) * degreesToRadians;
    p.x = std::cos(a) * radius;
    p.z = std::sin(a) * radius;
    p.y = pillar->y + s * randomFloat(-3.0f, 3.0f);
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(-1.0f, 1.0f);
    p.alpha = randomFloat(0.6f, 1.0f);
    p.rates[R::alpha] = -0.035f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = randomFloat(0.05f, 0.15f);
    setColour(p, primaryColor, randomFloat(0.8f, 1.0f));
}

void EnergyPillarExplosion::shapePuff(Particle& p)
{
    const float s = effectScale;
    p.textureFrame = puffCell;
    p.width = p.height = 35.0f * s * randomFloat(1.0f, 1.25f);
    p.billboardMode = ParticleBillboard::flat;
    randomRotations(p);
    for (int i = R::rotationX; i <= R::rotationZ; ++i)
        p.rates[i] = randomFloat(-5.0f, 5.0f);
    p.scaleX = p.scaleY = 0.1f;
    const float t = 0.2f * p.width;
    p.x = randomFloat(-t, t) * s;
    p.y = randomFloat(-t, t) * s;
    p.z = randomFloat(-t, t) * s;
    p.rates[R::scaleX] = p.rates[R::scaleY] = randomFloat(0.2f, 0.3f);
    setColour(p, secondaryColor, 1.0f);
}

Particle* EnergyPillarExplosion::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    switch (type) {
    case spark:
        // Returns at once because the pointer handed back is the core and not p, so later changes
        // by the caller reach the core alone.
        return shapeSpark(*p);
    case ring:
        shapeRing(*p);
        break;
    case puff:
        shapePuff(*p);
        break;
    case streak:
        p->textureFrame = planeCell;
        // Lying on its side, the streak uses its width as length along the tube and its height as
        // thickness.
        p->width = pillar->height;
        p->height = pillar->upperRadius * randomFloat(0.2f, 0.75f);
        p->anchorY = -0.5f * p->height;
        p->rotationZ = 90.0f;
        p->rates[R::rotationX] = 10.0f;
        p->scaleX = p->scaleY = 0.1f;
        p->rates[R::scaleX] = p->rates[R::scaleY] = randomFloat(0.2f, 0.3f);
        setColour(*p, secondaryColor, 1.0f);
        break;
    case lightPlane:
        p->textureFrame = planeCell;
        p->width = planeWidth;
        p->height = 100.0f * s;
        p->billboardMode = ParticleBillboard::off;
        p->rotationZ = 90.0f;
        p->rotationY = randomFloat(0.0f, 360.0f);
        setColour(*p, primaryColor, 1.0f);
        break;
    case scorchMark:
        ExplosionRecipes::scorch(*p, s, y);
        break;
    case glow:
        p->textureFrame = glowCell;
        p->width = p->height = 10.0f * pillar->upperRadius;
        p->y = pillar->y;
        p->rotationX = 90.0f;
        p->rotationZ = randomFloat(0.0f, 360.0f);
        p->billboardMode = ParticleBillboard::off;
        p->scaleX = p->scaleY = p->scaleZ = 0.1f;
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.3f;
        p->alpha = 0.6f;
        p->rates[R::alpha] = 0.1f;
        setColour(*p, primaryColor, 1.0f);
        break;
    default:
        break;
    }
    return p;
}

void EnergyPillarExplosion::updateSystem()
{
    Effect::updateSystem();
    // begun stops the effect from finishing before onBegin has emitted anything, and clearing it
    // makes finish run once. The tube's tweens peak at this same alpha limit, so the empty
    // particle list is what decides the moment.
    if (isActive() && begun && pillar->alpha <= peakTubeAlpha && firstParticle() == nullptr) {
        begun = false;
        finish();
    }
}

void EnergyPillarExplosion::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    const float g = stepScale30();
    const float d = duration;
    switch (p->type) {
    case spark:
        updateSpark(*p, g, 0.85f);
        break;
    case ring:
        // Raising the factor to g keeps damping independent of step length: two steps of g = 0.5
        // slow the growth exactly as much as one of g = 1.
        p->rates[R::scaleX] *= std::pow(0.9f, g);
        p->rates[R::scaleY] *= std::pow(0.9f, g);
        if (p->age >= d - 0.4f)
            p->rates[R::alpha] = -0.075f;
        break;
    case puff:
    case streak:
    case lightPlane:
        dampRates(*p, R::rotationX, std::pow(0.95f, g));
        dampRates(*p, R::scaleX, std::pow(0.85f, g));
        // Nothing in the shaping of these three types sets an alpha rate, so this starts their
        // fade: at age 0.4 with the default duration, or straight away when duration is 0.8 or
        // less.
        if (p->age >= d - 0.8f)
            p->rates[R::alpha] = -0.03f;
        break;
    case scorchMark:
        if (p->age >= d - 0.2f)
            p->rates[R::alpha] = -0.035f;
        // Closes half of the remaining gap to full size per unit of g, so 0.5 becomes 0.75 and
        // then 0.875.
        p->scaleX += (1.0f - p->scaleX) * g * 0.5f;
        p->scaleY += (1.0f - p->scaleY) * g * 0.5f;
        break;
    case glow:
        dampRates(*p, R::scaleX, std::pow(0.75f, g));
        // The sign test lets the switch from brightening to fading happen once only.
        if (p->rates[R::alpha] >= 0.0f && p->age >= d - 0.6f)
            p->rates[R::alpha] = -0.05f;
        break;
    default:
        break;
    }
    // Applies whichever way alpha is heading, so a new type must have alpha above zero by its
    // first update or it is removed at once.
    if (p->alpha <= 0.0f)
        p->dead = 1;
}
