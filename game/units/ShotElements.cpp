/*
 * Turns a shot's points, colours and sizes into particles, beams and bolts. Simple elements
 * forward to the presentation's two effect sets or to the combatlook helpers; lightning, crackles
 * and spark explosions are built here as effect objects and moved into the presentation, which
 * then owns them. The presentation is looked up again on each use, so nothing is cached between
 * calls.
 */
#include "game/units/ShotElements.h"

#include "engine/core/RandomGenerator.h"
#include "engine/effects/LightningEffect.h"
#include "engine/effects/Particle.h"
#include "engine/effects/ShootingEffects.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/effects/SparkExplosionEffect.h"

#include <memory>

using namespace combatlook;

namespace shotlook {

namespace {

constexpr int glowType = 27;
constexpr int burstType = 16;
constexpr int burstCount = 30;
constexpr float burstSize = 8.0f;
constexpr float burstSpeedMin = 3.0f;
constexpr float burstSpeedMax = 5.0f;
constexpr float burstRadius = 60.0f;
constexpr float shortShot = 250.0f;
constexpr int shortLevels = 3;
constexpr int longLevels = 4;
// Shared by both bolt colours and the spark explosion, so a change here alters all of them.
constexpr float colourMinimum = 0.9f;
constexpr float crackleThickness = 9.0f;
constexpr int crackleLevels = 3;
constexpr float crackleFade = 0.1f;
// The debris velocity box.
constexpr Point debrisMin { -3.0f, 1.0f, -3.0f };
// x and z are symmetric around zero while y stays positive, so the pieces scatter to all sides but
// none starts with a negative y velocity.
constexpr Point debrisMax { 3.0f, 6.0f, 3.0f };

SingleParticleEffects* singles()
{
    CombatPresentation* look = combatPresentation();
    // Null covers both cases, no presentation installed and a presentation without this effect
    // set, so callers need one test.
    return look != nullptr ? look->particles : nullptr;
}

ShootingEffects* shooting()
{
    CombatPresentation* look = combatPresentation();
    return look != nullptr ? look->shooting : nullptr;
}

void setColours(Effect& effect, Colour primary, const Colour* secondary)
{
    // The channels go over on their integer scale, so 109 becomes 109.0 and is not divided by 255.
    effect.setPrimaryColor(
        static_cast<float>(primary.r), static_cast<float>(primary.g), static_cast<float>(primary.b), colourMinimum);
    // Without a secondary colour the effect keeps the one it was constructed with.
    if (secondary != nullptr) {
        effect.setSecondaryColor(static_cast<float>(secondary->r), static_cast<float>(secondary->g),
            static_cast<float>(secondary->b), colourMinimum);
    }
}

} // namespace

int ShotLine::levels() const
{
    // The limit itself counts as long: a length of 249 gives 3 levels, 250 gives 4.
    return d.length < shortShot ? shortLevels : longLevels;
}

void flash(int type, Colour colour, float size, const Point& at)
{
    glow(type, colour, size, at);
}

void glowDecay(Colour colour, float size, const Point& at, Decay decay)
{
    SingleParticleEffects* effects = singles();
    if (effects == nullptr) {
        return;
    }
    Particle* p = effects->spawnParticle(glowType, colour.r, colour.g, colour.b, size, at[0], at[1], at[2], 0, 0, 0);
    // The spawn call takes no decay, so the values are written into the new particle afterwards;
    // strongDecay stores 0.8, 0.1 and 0.4. A null result means there is nothing to fill in.
    if (p != nullptr) {
        p->userValue1 = decay.a;
        p->userValue2 = decay.b;
        p->userValue3 = decay.c;
    }
}

void particles(int type, int count, Colour colour, float size, const Point& at, float spread, float factor,
    const Point& velocity)
{
    // Here velocity comes before the factor, the reverse of this function's own parameter order.
    puffs(type, count, colour, size, at, spread, velocity, factor);
}

void trail(int type, Colour colour, float size, const Point& from, const Point& to, float step, float stepJitter,
    float positionJitter)
{
    if (SingleParticleEffects* effects = singles()) {
        effects->spawnLine(
            type, colour.r, colour.g, colour.b, size, from, to, step, stepJitter, positionJitter, { 0, 0, 0 }, 1.0f);
    }
}

void debris(int type, int count, Colour colour, float size, const Point& at)
{
    if (SingleParticleEffects* effects = singles()) {
        effects->spawnBurst(type, count, colour.r, colour.g, colour.b, size, at, debrisMin, debrisMax, 0.0f, 1.0f);
    }
}

void burst16(Colour colour, const Point& at)
{
    if (SingleParticleEffects* effects = singles()) {
        effects->spawnSphereBurst(burstType, burstCount, colour.r, colour.g, colour.b, burstSize, at, burstSpeedMin,
            burstSpeedMax, burstRadius, 1.0f);
    }
}

void sparks(int count, Colour colour, const Point& at, float speed, float spread, float life)
{
    pixelBurst(count, colour, at, speed, spread, life);
}

void pixelAlong(const ShotLine& line, const Point& from, float vMin, float vMax, float lifeMin, Colour colour,
    float colourMin, float jitter)
{
    // Each random value is drawn in its own statement, which fixes the order of the draws. As
    // arguments of a single call their order would be left to the compiler.
    const Point at = jittered(from, jitter);
    const Point velocity = scaled(line.d.unit, randomFloat(vMin, vMax));
    const float life = randomFloat(lifeMin, 1.0f);
    const float bright = randomFloat(colourMin, 1.0f);
    // One brightness scales all three channels, which keeps the hue, and the casts drop the
    // fraction: 109, 255, 240 at 0.5 gives 54, 127, 120.
    const Colour c { static_cast<int>(colour.r * bright), static_cast<int>(colour.g * bright),
        static_cast<int>(colour.b * bright) };
    pixel(c, at, velocity, life);
}

void muzzleFlash(const ShotLine& line, Colour colour, float size)
{
    if (ShootingEffects* effects = shooting()) {
        // The flash aims at the impact's x and z but at the muzzle's own height, so it stays level
        // on a slope. Muzzle (0, 20, 0) and impact (100, 5, 40) give the aim point (100, 20, 40).
        effects->addMuzzleFlash(colour.r, colour.g, colour.b, line.m, { line.i[0], line.m[1], line.i[2] }, size);
    }
}

void tracer(const ShotLine& line, float minLength, float maxLength, float width)
{
    if (ShootingEffects* effects = shooting()) {
        effects->addTracer(line.m, line.i, minLength, maxLength, width);
    }
}

void streak(const ShotLine& line, Colour colour, float width, float duration)
{
    if (ShootingEffects* effects = shooting()) {
        effects->addLaser(colour.r, colour.g, colour.b, line.m, line.i, width, 1.0f, duration);
    }
}

void beam3(const ShotLine& line, Colour colour, float width, float duration)
{
    beam3Between(line.m, line.i, colour, width, duration);
}

void beam3Between(const Point& from, const Point& to, Colour colour, float width, float duration)
{
    if (ShootingEffects* effects = shooting()) {
        effects->addBeam(colour.r, colour.g, colour.b, from, to, width, 1.0f, duration);
    }
}

void segmentedBeam(const ShotLine& line, Colour colour, float width, float duration)
{
    if (ShootingEffects* effects = shooting()) {
        effects->addChain(colour.r, colour.g, colour.b, line.m, line.i, width, 1.0f, duration);
    }
}

void lightning(const ShotLine& line, Colour primary, const Colour* secondary, std::initializer_list<float> thicknesses,
    float displacement, bool upOnly)
{
    CombatPresentation* look = combatPresentation();
    if (look == nullptr) {
        return;
    }
    // Each thickness gets its own effect object between the same end points, so two values add two
    // bolts and an empty list adds none.
    for (const float thickness : thicknesses) {
        auto bolt = std::make_unique<LightningEffect>(1.0f);
        setColours(*bolt, primary, secondary);
        // The depth comes from the length stored in line.d, not from m and i, so the caller must
        // keep the three in agreement.
        bolt->depth = line.levels();
        bolt->thickness = thickness;
        bolt->displacement = displacement;
        if (upOnly) {
            bolt->verticalMode = LightningEffect::verticalUp;
        }
        // The bolt is struck inside this call, so its settings have to be complete by now;
        // afterwards the pointer is empty.
        addStruckBolt(std::move(bolt), line.m, line.i);
    }
}

void addStruckBolt(std::unique_ptr<LightningEffect> bolt, const Point& from, const Point& to)
{
    CombatPresentation* look = combatPresentation();
    // The bolt was passed by value, so returning here destroys it.
    if (look == nullptr || !bolt) {
        return;
    }
    // The end points must be in place before strike(), which builds the bolt between them.
    bolt->startOffset = from;
    bolt->endOffset = to;
    bolt->strike();
    look->addEffect(std::move(bolt), { 0.0f, 0.0f, 0.0f }, 0.0f);
}

void crackle(const Point& at, float scale, float displacement, float length, float duration, float chance,
    Colour primary, const Colour* secondary)
{
    CombatPresentation* look = combatPresentation();
    if (look == nullptr) {
        return;
    }
    auto bolt = std::make_unique<LightningEffect>(scale);
    setColours(*bolt, primary, secondary);
    bolt->thickness = crackleThickness;
    // A crackle: strikes of the crackle length around the point for its duration, each turn
    // with the chance.
    bolt->startStrikeSeries(crackleLevels, displacement, chance);
    bolt->segmentLength = length;
    bolt->lifeBase = duration;
    // crackleFade is a positive amount, negated here so that alpha falls.
    bolt->alphaRate = -crackleFade;
    look->addEffect(std::move(bolt), at, 0.0f);
}

void sparkExplosion(float scale, const Point& at, bool firstFlag, bool secondFlag)
{
    CombatPresentation* look = combatPresentation();
    if (look == nullptr) {
        return;
    }
    auto spark = std::make_unique<SparkExplosionEffect>(scale);
    // The same colour as crackle's default primary, but written separately, so changing one leaves
    // the other as it was.
    spark->setPrimaryColor(109.0f, 255.0f, 240.0f, colourMinimum);
    spark->sparksEnabled = firstFlag;
    spark->ringsEnabled = secondFlag;
    look->addEffect(std::move(spark), at, 0.0f);
}

} // namespace shotlook
