/*
 * Keeps a cloud of weather particles around the camera: rain, snow, leaves, ash, motes, dust and
 * wind streaks. updateSystem tops the cloud up toward targetCount, emitParticle hands each new
 * particle to the shaper for its type, and updateParticle removes those that leave the volume,
 * applies wind and runs the fades. Nearly everything starts at alpha 0 and fades in, so sign and
 * size of the alpha rate serve as each particle's state. Some types are moved and reused when they
 * fade out, others die and are replaced. Once stopping is set nothing is added, and the effect
 * finishes when the last particle is gone.
 */
#include "engine/effects/EnvironmentEffects.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>

namespace R = ParticleRate;
using ExplosionRecipes::setColour;

namespace {

constexpr float cellSize = 128.0f;
constexpr int gridFrames = 16, gridSide = 4;
constexpr int neverCulled = 1;
constexpr float heightShare = 1.6f;
constexpr int rainCell = 0, rippleCell = 1, ashCell = 7, streakCell = 4, moteCellA = 4, moteCellB = 7;
constexpr float fadeIn = 0.06f;
constexpr float rainAlphaTop = 0.35f, rainFadeOut = -0.04f;
constexpr float streakAlphaTop = 0.25f, streakFadeOut = -0.06f;
constexpr float dustAlphaTop = 0.5f;
constexpr float moteDamping = 0.98f;
constexpr float radiansPerDegree = 0.01745329f, degreesPerRadian = 57.29578f;
const std::array<float, 3> rainColour { 146, 178, 203 };
const std::array<float, 3> rippleColour { 140, 179, 217 };
const std::array<float, 3> emberColour { 255, 204, 0 };

// The constructor stores -1 in the colours to mean that none was chosen. Only red is tested, so a
// chosen colour needs a red of zero or more.
bool isSet(const std::array<float, 3>& colour)
{
    return colour[0] >= 0.0f;
}

std::array<float, 3> grey(float v)
{
    return { v, v, v };
}

void spinFlat(Particle& p, float size)
{
    p.width = p.height = size;
    p.billboardMode = ParticleBillboard::flat;
}

} // namespace

EnvironmentEffects::EnvironmentEffects(Camera* cameraObject, float scale, float intensityValue)
    : Effect(scale, intensityValue)
{
    className = "EnvironmentEffects";
    // Held weakly, so the camera may disappear while the effect lives; each use has to cope with a
    // null result.
    camera = WeakPointer<Camera>(cameraObject);
    setCullModeRecursive(neverCulled, 0);
    setBlendType(ParticleBlend::normal);
    removeWhenFinished = false;
    // The volume follows from radius: 2 * radius wide and deep and 1.6 * radius high. With radius
    // 1000 a particle may be up to 800 above or below the camera.
    radius = radiusUnit * scale;
    targetCount = static_cast<int>(intensityValue * countUnit);
    setImage(EffectTextures::environment, cellSize, cellSize);
    setFrameGrid(gridFrames, gridSide, gridSide);
    width = 2.0f * radius;
    height = heightShare * radius;
    extentDepth = 2.0f * radius;
    setPrimaryColor(-1, -1, -1, 0.9f);
    setSecondaryColor(-1, -1, -1, 0.9f);
    setTertiaryColor(-1, -1, -1, 0.9f);
    integrationMode = ParticleIntegration::perThirtieth;
}

EnvironmentEffects::~EnvironmentEffects()
{
    camera.reset();
    destroyAllChildren();
}

// Picks a random spot around the camera, or around the origin without one, and returns its angle
// in degrees so that rain can be turned to match. Only x and z are set; the caller chooses y.
// reachMin keeps particles off the camera itself, and because distance is drawn evenly, they lie
// denser near the middle.
float EnvironmentEffects::place(Particle& p, float reachMin)
{
    const Camera* view = camera.get();
    const Vector3 c = view != nullptr ? view->getPosition() : Vector3 {};
    const float yaw = view != nullptr ? view->getYaw() : 0.0f;
    // With frontOnly the angle covers the half circle from yaw - 180 to yaw, centred on yaw - 90.
    const float a = frontOnly ? yaw + randomFloat(-90.0f, 90.0f) - 90.0f : randomFloat(0.0f, 360.0f);
    const float reach = randomFloat(reachMin, 1.0f) * radius;
    p.x = c.x + std::cos(a * radiansPerDegree) * reach;
    p.z = c.z + std::sin(a * radiansPerDegree) * reach;
    return a;
}

Particle* EnvironmentEffects::emitAt(int type, float px, float py, float pz, float scale)
{
    // The shapers read effectScale, so it is changed for this one call and then put back for the
    // particles that follow.
    const float kept = effectScale;
    effectScale *= scale;
    Particle* p = emitParticle(type);
    effectScale = kept;
    p->x = px;
    p->y = py;
    p->z = pz;
    // Marks the particle as placed by a caller: when it fades out it dies instead of being moved
    // to a random spot near the camera.
    p->userValue3 = placedMark;
    return p;
}

// emitParticle has no shaper for ripples, so their whole setup is here. The ripple lies flat just
// above y = 0, under the source if one is given.
Particle* EnvironmentEffects::addRipple(const Particle* source)
{
    Particle* p = emitParticle(ripple);
    p->textureFrame = rippleCell;
    p->width = p->height = 8.0f;
    p->y = 1.0f;
    if (source != nullptr) {
        p->x = source->x;
        p->z = source->z;
        // Once tipped flat by rotationX, the ripple turns about its own Z, so that takes over the
        // source's heading.
        p->rotationZ = source->rotationY;
        p->anchorY = -source->anchorZ;
    }
    p->rotationX = -90.0f;
    // Alpha falls from 1 by 0.06 a unit and lasts about 17 units, during which the ripple widens
    // from 8 to about 108.
    p->rates[R::width] = p->rates[R::height] = 6.0f;
    setColour(*p, rippleColour, 1.0f);
    p->alpha = 1.0f;
    p->rates[R::alpha] = -fadeIn;
    return p;
}

void EnvironmentEffects::shapeRain(Particle& p)
{
    const float s = effectScale, h = height, cy = camera.get() != nullptr ? camera.get()->getPosition().y : 0.0f;
    p.textureFrame = rainCell;
    p.width = randomFloat(5.0f, 5.0f) * s;
    p.height = randomFloat(0.5f, 0.6f) * h * rainLength;
    const float a = place(p, 0.05f);
    p.y = cy + randomFloat(0.5f, 0.6f) * h;
    // Turns the drop's broad side toward the camera's vertical axis: at angle 0 it stands on the
    // +x side and gets a rotationY of 90.
    p.rotationY = -a + 90.0f;
    p.rotationZ = rainTilt;
    p.anchorY = -0.5f * p.height;
    p.rates[R::y] = -0.12f * h;
    p.alpha = 0.0f;
    p.rates[R::alpha] = fadeIn;
    const float f = randomFloat(0.9f, 1.0f);
    setColour(p, isSet(primaryColor) ? primaryColor : rainColour, f);
}

void EnvironmentEffects::shapeFlake(Particle& p, bool isLeaf)
{
    const float s = effectScale, h = height, cy = camera.get() != nullptr ? camera.get()->getPosition().y : 0.0f;
    if (isLeaf) {
        p.textureFrame = static_cast<std::uint16_t>(randomInt(9, 11));
        p.width = p.height = randomFloat(26.0f, 28.0f) * s;
    } else {
        p.textureFrame = static_cast<std::uint16_t>(randomInt(4, 7));
        spinFlat(p, randomFloat(12.0f, 16.0f) * s);
    }
    place(p, 0.05f);
    // Spreads flakes over most of the height instead of only the top, so the volume looks filled
    // from the start.
    p.y = cy + randomFloat(-0.4f, 0.5f) * h;
    p.rates[R::x] = randomFloat(-2.0f, 2.0f) * s;
    p.rates[R::y] = -randomFloat(2.0f, 3.0f) * s;
    p.rates[R::z] = randomFloat(-2.0f, 2.0f) * s;
    p.alpha = 0.0f;
    const float f = randomFloat(0.9f, 1.0f);
    if (isLeaf) {
        // Leaves tumble freely on two axes, and the X spin is at least 2 either way so none falls
        // rigid. Snow stays a flat billboard and spins only about Z, with its anchor up to four
        // heights off centre.
        p.anchorZ = randomFloat(0.0f, 1.0f) * p.height;
        p.rotationX = randomFloat(0.0f, 360.0f);
        p.rotationY = randomFloat(0.0f, 360.0f);
        p.rotationZ = randomFloat(-30.0f, 30.0f);
        p.rates[R::rotationY] = randomFloat(-4.0f, 4.0f);
        p.rates[R::rotationX] = randomFloat(2.0f, 10.0f) * randomSign();
        p.rates[R::alpha] = fadeIn;
        if (isSet(secondaryColor)) {
            setColour(p, secondaryColor, f);
        } else {
            const float r = static_cast<float>(randomInt(119, 153));
            const float g = static_cast<float>(randomInt(119, 153));
            const float b = static_cast<float>(randomInt(51, 68));
            setColour(p, { r, g, b }, f);
        }
    } else {
        p.anchorY = randomFloat(0.0f, 4.0f) * p.height;
        p.rotationZ = randomFloat(0.0f, 360.0f);
        p.rates[R::rotationZ] = randomFloat(-4.0f, 4.0f);
        p.rates[R::alpha] = 0.1f;
        setColour(p, isSet(primaryColor) ? primaryColor : grey(255.0f), f);
    }
}

void EnvironmentEffects::shapeAsh(Particle& p)
{
    const float s = effectScale, h = height, cy = camera.get() != nullptr ? camera.get()->getPosition().y : 0.0f;
    p.textureFrame = ashCell;
    spinFlat(p, randomFloat(8.0f, 16.0f) * s);
    place(p, 0.05f);
    p.y = cy + randomFloat(-0.4f, 0.5f) * h;
    p.rates[R::x] = randomFloat(-2.0f, 2.0f) * s;
    p.rates[R::y] = randomFloat(-3.0f, 1.0f) * s;
    p.rates[R::z] = randomFloat(-2.0f, 2.0f) * s;
    p.anchorY = randomFloat(-6.0f, 6.0f) * p.height;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(-4.0f, 4.0f);
    p.alpha = 0.0f;
    p.rates[R::alpha] = fadeIn;
    p.scaleX = p.scaleY = p.scaleZ = randomFloat(1.0f, 1.4f);
    p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = randomFloat(0.0f, 0.02f);
    if (isSet(primaryColor)) {
        setColour(p, primaryColor, randomFloat(0.6f, 1.0f));
        return;
    }
    // t runs from dull brown to bright orange: 0.2 gives about (85, 61, 41) and 1.0 gives (221,
    // 102, 0).
    const float t = randomFloat(0.2f, 1.0f);
    setColour(p, { 51.0f + 170.0f * t, 51.0f + 51.0f * t, 51.0f - 51.0f * t }, 1.0f);
    // The hottest quarter of the flakes get a yellow copy at 0.4 of the size. Copying comes last
    // so that the ember inherits position, motion and fade, and the two stay together.
    if (t > 0.8f) {
        Particle* ember = copyParticle(p, false);
        ember->textureFrame = ashCell;
        ember->width *= 0.4f;
        ember->height *= 0.4f;
        setColour(*ember, emberColour, 1.0f);
    }
}

void EnvironmentEffects::shapeMote(Particle& p)
{
    const float s = effectScale, h = height, cy = camera.get() != nullptr ? camera.get()->getPosition().y : 0.0f;
    p.textureFrame = randomChance(0.5f) ? moteCellA : moteCellB;
    spinFlat(p, randomFloat(8.0f, 12.0f) * s);
    place(p, 0.05f);
    p.y = cy + randomFloat(-0.4f, 0.5f) * h;
    for (const int axis : { R::x, R::y, R::z })
        p.rates[axis] = randomFloat(0.5f, 1.25f) * randomSign() * s;
    p.alpha = 0.0f;
    p.rates[R::alpha] = randomFloat(0.05f, 0.07f);
    // Negative age is a hold time: updateParticle starts the fade-out only once age reaches zero.
    p.age = -randomFloat(1.0f, 3.0f);
    const float f = randomFloat(0.9f, 1.0f);
    if (isSet(tertiaryColor)) {
        setColour(p, tertiaryColor, f);
        return;
    }
    std::array<float, 3> colour {};
    for (float& channel : colour)
        channel = f * static_cast<float>(randomInt(102, 255));
    // Keeps a mote from coming out dull: if no channel is above 170, as with (110, 150, 120), one
    // picked at random is raised to 255.
    if (std::max({ colour[0], colour[1], colour[2] }) <= 170.0f)
        colour[static_cast<std::size_t>(randomInt(0, 2))] = 255.0f;
    setColour(p, colour, 1.0f);
}

void EnvironmentEffects::shapeDust(Particle& p)
{
    const float s = effectScale, h = height, cy = camera.get() != nullptr ? camera.get()->getPosition().y : 0.0f;
    p.textureFrame = randomChance(0.5f) ? moteCellA : moteCellB;
    spinFlat(p, randomFloat(2.0f, 3.0f) * s);
    p.anchorY = randomFloat(-4.0f, 4.0f) * p.height;
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(-4.0f, 4.0f);
    // A larger minimum distance than the other types use, leaving the nearest tenth of the radius
    // free of new dust.
    place(p, 0.1f);
    p.y = cy + randomFloat(-0.4f, 0.5f) * h;
    p.rates[R::x] = randomFloat(0.05f, 0.1f) * randomSign() * s;
    p.rates[R::y] = randomFloat(-0.3f, 0.3f) * s;
    p.rates[R::z] = randomFloat(0.05f, 0.1f) * randomSign() * s;
    p.alpha = 0.0f;
    p.rates[R::alpha] = randomFloat(0.03f, 0.04f);
    p.age = -randomFloat(4.0f, 6.0f);
    const float f = randomFloat(0.8f, 1.0f);
    setColour(p, isSet(tertiaryColor) ? tertiaryColor : grey(255.0f), f);
}

void EnvironmentEffects::shapeWindStreak(Particle& p)
{
    const float s = effectScale, h = height, cy = camera.get() != nullptr ? camera.get()->getPosition().y : 0.0f;
    p.textureFrame = streakCell;
    p.width = randomFloat(1800.0f, 2400.0f) * s * streakLength;
    p.height = randomFloat(10.0f, 15.0f) * s;
    p.anchorX = 0.5f * p.width;
    place(p, 0.05f);
    p.y = cy + randomFloat(-0.4f, 0.4f) * h;
    if (wind[0] != 0.0f || wind[1] != 0.0f || wind[2] != 0.0f) {
        // A streak of no length has no pitch; the sine is kept within its range.
        const float pitch = p.width != 0.0f ? std::asin(std::clamp(wind[1] / p.width, -1.0f, 1.0f)) : 0.0f;
        p.rotationX = 0.0f;
        // The streak's length lies along x, hence the 90 degree correction: wind along +x gives
        // atan2 = 90 and a rotationY of 0. Without wind the rotation is left alone.
        p.rotationY = std::atan2(wind[0], wind[2]) * degreesPerRadian - 90.0f;
        p.rotationZ = pitch * degreesPerRadian;
    }
    p.alpha = 0.0f;
    p.rates[R::alpha] = fadeIn;
    p.age = -randomFloat(0.6f, 1.2f);
    const float f = randomFloat(0.9f, 1.0f);
    setColour(p, isSet(primaryColor) ? primaryColor : grey(255.0f), f);
}

Particle* EnvironmentEffects::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    switch (type) {
    case rain:
        shapeRain(*p);
        break;
    case snow:
        shapeFlake(*p, false);
        break;
    case leaf:
        shapeFlake(*p, true);
        break;
    case ash:
        shapeAsh(*p);
        break;
    case mote:
        shapeMote(*p);
        break;
    case dust:
        shapeDust(*p);
        break;
    case windStreak:
        shapeWindStreak(*p);
        break;
    default:
        break;
    }
    return p;
}

void EnvironmentEffects::topUp()
{
    // Every enabled type is offered the full shortfall, except rain with a quarter. If 100 are
    // missing with rain and snow on, 25 drops and 100 flakes are requested, so the count can pass
    // the target; topping up then pauses until it falls below. Rain gets nothing while fewer than
    // four are missing.
    const int missing = targetCount - getParticleCount();
    if (missing <= 0)
        return;
    const struct {
        bool on;
        int type;
        int count;
    } kinds[] = { { rainEnabled, rain, missing / 4 }, { snowEnabled, snow, missing }, { ashEnabled, ash, missing },
        { leavesEnabled, leaf, missing }, { motesEnabled, mote, missing }, { dustEnabled, dust, missing },
        { windStreaksEnabled, windStreak, missing } };
    for (const auto& kind : kinds)
        if (kind.on)
            emitParticles(kind.count, kind.type);
}

void EnvironmentEffects::updateSystem()
{
    if (!isActive(false, true))
        return;
    // Waits for the remaining particles to fade or leave, so stopping lets the weather thin out
    // rather than vanish.
    if (stopping && getParticleCount() == 0) {
        finish();
        return;
    }
    Camera* view = camera.get();
    // Topping up runs 30 times a second whatever the frame rate; without a camera nothing is
    // placed.
    if (updateCounter++ % stepsPer30() == 0 && !stopping && view != nullptr)
        topUp();
    // Refreshed before the base update so that outOfRange can compare particles with the current
    // view.
    if (frontOnly && view != nullptr) {
        const Vector3 look = view->getViewDirection();
        lastViewDirection = { look.x, look.y, look.z };
        viewDirectionSet = true;
    }
    Effect::updateSystem();
}

// Needs a live camera, which updateParticle checks before calling.
bool EnvironmentEffects::outOfRange(const Particle& p) const
{
    const Vector3 c = camera.get()->getPosition();
    const float dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
    if (frontOnly) {
        // A negative dot product in the ground plane means behind the viewer: looking along -z, a
        // particle at dz = 5 gives -5 and is dropped.
        if (viewDirectionSet && lastViewDirection[0] * dx + lastViewDirection[2] * dz < 0.0f)
            return true;
        if (std::abs(dx) > radius || std::abs(dz) > radius)
            return true;
    } else if (dx * dx + dz * dz > radius * radius) {
        return true;
    }
    return std::abs(dy) > 0.5f * height;
}

// Wind is added straight to the position and not to the rates, so a change of wind acts at once on
// particles already in flight.
void EnvironmentEffects::drift(Particle& p, float g) const
{
    p.x += wind[0] * g;
    p.y += wind[1] * g;
    p.z += wind[2] * g;
}

void EnvironmentEffects::updateFalling(Particle& p, float g)
{
    drift(p, g);
    // Ash that has grown past 1.5 starts to fade at twice its growth rate, so 0.02 gives -0.04.
    // Testing for a rate of zero or more makes this happen once.
    if (p.type == ash && p.scaleX > 1.5f && p.rates[R::scaleX] > 0.0f && p.rates[R::alpha] >= 0.0f)
        p.rates[R::alpha] = -2.0f * p.rates[R::scaleX];
    if (p.alpha > 0.0f)
        return;
    // Only snow and leaves are reused, and only while their type is enabled; ash dies and is
    // replaced by topUp.
    const bool recycle = (p.type == snow && snowEnabled) || (p.type == leaf && leavesEnabled);
    if (stopping || p.userValue3 == placedMark || !recycle || camera.get() == nullptr) {
        p.dead = 1;
        return;
    }
    p.alpha = 0.0f;
    p.rates[R::alpha] = fadeIn;
    place(p, 0.05f);
    p.y = camera.get()->getPosition().y + randomFloat(-0.3f, 0.5f) * height;
}

void EnvironmentEffects::updateRain(Particle& p)
{
    Camera* view = camera.get();
    const float cy = view != nullptr ? view->getPosition().y : 0.0f;
    // Stops the fade-in at the rain's top alpha; the zero rate then holds it there until the drop
    // has passed the camera.
    if (p.rates[R::alpha] > 0.0f && p.alpha >= rainAlphaTop) {
        p.alpha = rainAlphaTop;
        p.rates[R::alpha] = 0.0f;
    }
    const float dy = p.y - cy;
    // Below the camera this comes down to a distance of at least twice the drop's own height: one
    // 50 high starts to fade 100 below. Above the camera it can't be true.
    if (p.rates[R::alpha] >= 0.0f && p.y <= cy - 0.5f * std::abs(dy) - p.height)
        p.rates[R::alpha] = rainFadeOut;
    if (p.alpha > 0.0f)
        return;
    if (stopping || !rainEnabled || p.userValue3 == placedMark || view == nullptr) {
        p.dead = 1;
        return;
    }
    // Reusing the drop keeps its size, colour and falling speed; only fade, position and heading
    // are renewed, the heading because it depends on the new angle.
    p.alpha = 0.0f;
    p.rates[R::alpha] = fadeIn;
    const float a = place(p, 0.05f);
    p.y = cy + randomFloat(0.4f, 0.5f) * height;
    p.rotationY = -a + 90.0f;
    p.rotationZ = rainTilt;
}

void EnvironmentEffects::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    const float g = stepScale30();
    // Runs after the base update and before the type rules, so a particle that has left the volume
    // dies whatever its fade state, including those placed by a caller. Without a camera nothing
    // is out of range.
    if (camera.get() != nullptr && outOfRange(*p)) {
        p->dead = 1;
        return;
    }
    switch (p->type) {
    case snow:
    case leaf:
    case ash:
        updateFalling(*p, g);
        break;
    case rain:
        updateRain(*p);
        break;
    case mote:
        for (const int axis : { R::x, R::y, R::z })
            p->rates[axis] *= moteDamping;
        // Motes share the fade-out below with dust; the inner test keeps wind and the alpha cap
        // for dust alone.
        [[fallthrough]];
    case dust:
        if (p->type == dust) {
            drift(*p, g);
            p->alpha = std::min(p->alpha, dustAlphaTop);
        }
        // Runs once, as the rate is negative afterwards. From its cap of 0.5, dust fades in 25 to
        // 50 units, shrinking at half the rate at which it fades.
        if (p->age >= 0.0f && p->rates[R::alpha] >= 0.0f) {
            const float k = p->type == dust ? randomFloat(0.01f, 0.02f) : randomFloat(0.04f, 0.05f);
            p->rates[R::alpha] = -k;
            p->rates[R::scaleX] = p->rates[R::scaleY] = p->rates[R::scaleZ] = -0.5f * k;
        }
        break;
    case windStreak:
        drift(*p, g);
        // Holds the streak at its top alpha until its age passes zero; the fade-out then takes
        // about four units.
        if (p->rates[R::alpha] > 0.0f && p->alpha >= streakAlphaTop) {
            p->alpha = streakAlphaTop;
            p->rates[R::alpha] = 0.0f;
        }
        if (p->age > 0.0f)
            p->rates[R::alpha] = streakFadeOut;
        if (p->alpha <= 0.0f && p->rates[R::alpha] < 0.0f)
            p->dead = 1;
        break;
    default:
        break;
    }
    // The rate must be negative as well, because new and reused particles start at alpha 0 with a
    // rising rate and would otherwise be removed before they appear.
    if (p->alpha <= 0.0f && p->rates[R::alpha] < 0.0f)
        p->dead = 1;
}
