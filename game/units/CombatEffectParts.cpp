/*
 * Turns plain points, colours and counts into calls on the shared particle and pixel effects of
 * the presentation that combatPresentation() returns. Each spawning helper fetches it anew and
 * draws nothing when it, or the effect it needs, is null, so callers need no check of their own.
 * The point helpers return new values and keep no state; jittered and pixel also draw random
 * numbers, so the order of calls decides which values each one gets.
 */
#include "game/units/CombatEffectParts.h"

#include "engine/core/RandomGenerator.h"
#include "engine/effects/ExplosionRecipes.h"
#include "engine/effects/Particle.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/SingleParticleEffects.h"

#include <cmath>

namespace combatlook {

namespace {

// Index of the x velocity in a particle's rates; y and z follow at 4 and 5.
constexpr int pixelVelocityRate = 3;
// A pixel's colour is the given one times a brightness in [this, 1].
constexpr float pixelBrightnessMin = 0.8f;

} // namespace

Direction directionBetween(const Point& from, const Point& to)
{
    Direction result;
    const float dx = to[0] - from[0];
    const float dy = to[1] - from[1];
    const float dz = to[2] - from[2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Written as a negated test so that a NaN length fails it too; the finite test catches
    // coordinates whose squares overflow. Either way the result keeps its defaults and nothing is
    // divided by zero.
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return result;
    }
    result.unit = { dx / length, dy / length, dz / length };
    result.length = length;
    result.valid = true;
    return result;
}

Point add(const Point& a, const Point& b)
{
    return { a[0] + b[0], a[1] + b[1], a[2] + b[2] };
}

Point scaled(const Point& a, float factor)
{
    return { a[0] * factor, a[1] * factor, a[2] * factor };
}

Point along(const Point& a, const Point& d, float factor)
{
    return { a[0] + d[0] * factor, a[1] + d[1] * factor, a[2] + d[2] * factor };
}

Point jittered(const Point& a, float amount)
{
    Point result = a;
    for (float& axis : result) {
        axis += randomFloat(-amount, amount);
    }
    return result;
}

int saturatingCount(float value, int cap)
{
    if (!(value > 0.0f)) {
        return 0;
    }
    // Compared as floats before the cast, because converting a float beyond int's range is
    // undefined. With a cap of 5, 3.9 gives 3 and 7.2 gives 5.
    if (value >= static_cast<float>(cap)) {
        return cap;
    }
    return static_cast<int>(value);
}

bool glow(int kind, Colour colour, float size, const Point& at)
{
    return particle(kind, colour, size, at, { 0.0f, 0.0f, 0.0f });
}

bool particle(int kind, Colour colour, float size, const Point& at, const Point& velocity)
{
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->particles == nullptr) {
        return false;
    }
    return look->particles->spawnParticle(kind, colour.r, colour.g, colour.b, size, at[0], at[1], at[2], velocity[0],
               velocity[1], velocity[2])
        != nullptr;
}

void puffs(int kind, int count, Colour colour, float size, const Point& at, float spread, const Point& velocity,
    float alpha)
{
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->particles == nullptr || count <= 0) {
        return;
    }
    look->particles->spawnCluster(kind, count, colour.r, colour.g, colour.b, size, at[0], at[1], at[2], spread,
        velocity[0], velocity[1], velocity[2], alpha);
}

void pixelBurst(int count, Colour colour, const Point& at, float speed, float spread, float lifetime)
{
    CombatPresentation* look = combatPresentation();
    // A count of 0, as saturatingCount gives for NaN, ends here.
    if (look == nullptr || look->pixels == nullptr || count <= 0) {
        return;
    }
    look->pixels->burstAt(count, colour.r, colour.g, colour.b, at[0], at[1], at[2], speed, spread, lifetime);
}

bool pixel(Colour colour, const Point& at, const Point& velocity, float life)
{
    CombatPresentation* look = combatPresentation();
    if (look == nullptr || look->pixels == nullptr) {
        return false;
    }
    Particle* p = look->pixels->emitParticle(PixelExplosionEffect::pixel);
    if (p == nullptr) {
        return false;
    }
    p->x = at[0];
    p->y = at[1];
    p->z = at[2];
    // A particle's rates follow its animated fields: width, height, alpha, then x, y, z.
    for (int axis = 0; axis < 3; ++axis) {
        p->rates[pixelVelocityRate + axis] = velocity[axis];
    }
    p->userValue1 = life;
    // Brightness is drawn only once a particle was obtained, so a full pool uses up no random
    // number.
    ExplosionRecipes::setColour(*p,
        { static_cast<float>(colour.r), static_cast<float>(colour.g), static_cast<float>(colour.b) },
        randomFloat(pixelBrightnessMin, 1.0f));
    return true;
}

} // namespace combatlook
