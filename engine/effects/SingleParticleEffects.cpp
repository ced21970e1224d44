/*
 * Builds loose particles of many numbered kinds from randomised recipes inside one long-lived
 * system. spawnParticle takes a fresh particle, settles its colour and hands it to recipe, which
 * picks a family function by kind number; that function sets the frame, the size and whatever
 * pose, fade and motion the kind needs. The caller's velocity is added afterwards to the rates the
 * recipe drew, except for ground marks, which read part of it as an angle. Most recipes repaint
 * from the colour already stored in the particle, so the colour must be settled before recipe
 * runs. They also leave numbers in userValue1 to userValue3 whose meaning differs from family to
 * family.
 */
#include "engine/effects/SingleParticleEffects.h"

#include "engine/core/FrameRate.h"
#include "engine/effects/CosmeticDraws.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>

namespace {

namespace R = ParticleRate;
constexpr float sheetCell = 128.0f;
// Sixteen frames in a 4 by 4 grid of 128-unit cells, so every textureFrame a recipe picks must lie
// in 0 to 15.
constexpr int sheetFrames = 16, sheetSide = 4;
constexpr float radiansToDegrees = 57.29578f;
constexpr float darkGrey = 51.0f;
// The cull mode that keeps the shared system drawn wherever its particles are.
constexpr int neverCulled = 1;

// Clamps before the cast because converting a float outside the byte range is undefined in C++.
// The fraction is dropped, so 229.5 becomes 229.
std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Brightness k scales all three channels alike, which keeps the hue. Recipes often pass the
// particle's own channels back in, so a repaint multiplies what is stored: 255 at k = 0.9 becomes
// 229.
void paint(Particle& p, float r, float g, float b, float k)
{
    p.red = toByte(r * k);
    p.green = toByte(g * k);
    p.blue = toByte(b * k);
}

void placeAt(Particle& p, const std::array<float, 3>& at)
{
    p.x = at[0];
    p.y = at[1];
    p.z = at[2];
}

// Multiplies the growth rates only, not the current scale, so it must run after the recipe has set
// its base rates.
void scaleRatesTimes(Particle& p, float k)
{
    for (int r : { R::scaleX, R::scaleY, R::scaleZ })
        p.rates[r] *= k;
}

} // namespace

SingleParticleEffects::SingleParticleEffects()
    : Effect(0.5f, 1.0f)
{
    className = "SingleParticleEffects";
    setImage(EffectTextures::single, sheetCell, sheetCell);
    setFrameGrid(sheetFrames, sheetSide, sheetSide);
    setCullModeRecursive(neverCulled, 0);
    setBillboardMode(ParticleBillboard::flat);
    setIgnoreLighting(true);
    // Negative channels mean "no colour chosen": pickColour skips them and the recipes fall back
    // to their own tints.
    Effect::setPrimaryColor(-1.0f, -1.0f, -1.0f, 1.0f);
    // The system is shared and is often empty between spawns, so running out of particles must not
    // remove it.
    removeWhenFinished = false;
    integrationMode = ParticleIntegration::perThirtieth;
    play(0.0f);
}

// Tries the caller's colour, then the effect's primary colour, and accepts either only if all
// three channels are non-negative; one negative channel rejects the whole triple. Otherwise the
// result is white with given false, which lets a recipe substitute its own tint.
SingleParticleEffects::Colour SingleParticleEffects::pickColour(int r, int g, int b) const
{
    if (r >= 0 && g >= 0 && b >= 0)
        return { static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), true };
    const auto& c = primaryColor;
    // Truncation gives the float primary colour the same whole-number steps as the int arguments.
    if (c[0] >= 0.0f && c[1] >= 0.0f && c[2] >= 0.0f)
        return { std::trunc(c[0]), std::trunc(c[1]), std::trunc(c[2]), true };
    return {};
}

// Returns null when no particle could be had. The stored type is clamped to 16 bits, while recipe
// still receives the type as passed.
Particle* SingleParticleEffects::spawnParticle(
    int type, int r, int g, int b, float size, float x, float y, float z, float vx, float vy, float vz)
{
    Particle* p = newParticle();
    if (p == nullptr)
        return nullptr;
    p->type = static_cast<std::uint16_t>(std::clamp(type, 0, 0xFFFF));
    const Colour colour = pickColour(r, g, b);
    paint(*p, colour.r, colour.g, colour.b, 1.0f);
    // Cleared before the recipe so that a copy from an earlier streak is not taken for part of
    // this particle.
    lastStreakCopy = nullptr;
    CosmeticDraws draw;
    if (!recipe(draw, *p, type, colour, size, { x, y, z }, { vx, vy, vz }))
        return p;
    // Added rather than assigned, so the random drift from the recipe survives as scatter around
    // the requested velocity.
    p->rates[R::x] += vx;
    p->rates[R::y] += vy;
    p->rates[R::z] += vz;
    // While groupSpawn is set, the glow copy is left out at this point.
    if (!groupSpawn)
        addGlowCopy(p);
    return p;
}

// Shapes the particle as its kind; false when the kind takes no velocity and no glow.
bool SingleParticleEffects::recipe(CosmeticDraws& draw, Particle& p, int type, Colour colour, float s,
    const std::array<float, 3>& at, const std::array<float, 3>& velocity)
{
    // Kinds 5 and 19 match no branch: they keep the state of a fresh particle plus the colour, and
    // still receive velocity and glow.
    if (isKindOf(type, kindSet({ 0, 1, 2, 4, 6, 7, 8, 9 })))
        sparkRecipe(draw, p, type, colour, s, at);
    else if (isKindOf(type, kindSet({ 3, 16, 17, 18, 20, 21, 22 })))
        flareRecipe(draw, p, type, colour, s, at);
    else if (type == 10)
        dropRecipe(draw, p, colour, s, at);
    else if (isKindOf(type, kindSet({ 11, 12, 13 })))
        chipRecipe(draw, p, type, colour, s, at);
    else if (type == streakKind)
        streakRecipe(draw, p, colour, s, at, velocity);
    else if (isKindOf(type, kindSet({ 15, 26, 28 })))
        smokeRecipe(draw, p, type, colour, s, at);
    else if (isKindOf(type, kindSet({ 23, 24, 31 })))
        discRecipe(draw, p, type, colour, s, at);
    else if (type == groundMarkKind) {
        // The z velocity is passed as a rotation in degrees; returning false then keeps
        // spawnParticle from also adding it as movement.
        markRecipe(draw, p, s, at, velocity[2]);
        return false;
    } else if (type == 27)
        glowRecipe(draw, p, colour, s, at);
    else if (isKindOf(type, kindSet({ 29, 30 })))
        shardRecipe(draw, p, type, colour, s, at);
    return true;
}

void SingleParticleEffects::sparkRecipe(
    CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at)
{
    // Kinds 8 and 9 use frame 8, kinds 1, 4 and 7 use frame 3, and the remaining 0, 2 and 6 pick
    // one of frames 0 to 2.
    p.textureFrame = static_cast<std::uint16_t>(
        isKindOf(type, kindSet({ 8, 9 })) ? 8 : (isKindOf(type, kindSet({ 1, 4, 7 })) ? 3 : draw.randomInt(0, 2)));
    p.width = p.height = draw.randomFloat(0.9f, 1.0f) * s;
    p.x = at[0] + draw.randomFloat(-0.1f * s, 0.1f * s);
    p.y = at[1] + draw.randomFloat(-0.1f * s, 0.1f * s);
    p.z = at[2] + draw.randomFloat(-0.1f * s, 0.1f * s);
    p.rotationX = p.rotationY = 0.0f;
    p.rotationZ = draw.randomFloat(0.0f, 360.0f);
    if (!colour.given && type <= 1) {
        // One k shifts red and green together, so the tint stays orange: k = 0 gives 204, 102, 0
        // and k = 51 gives 255, 153, 0 before the brightness factor.
        const float k = static_cast<float>(draw.randomInt(0, 51));
        paint(p, k + 204.0f, k + 102.0f, 0.0f, draw.randomFloat(0.9f, 1.0f));
    } else
        paint(p, p.red, p.green, p.blue, draw.randomFloat(0.9f, 1.0f));
    p.rates[R::x] = draw.randomFloat(-0.01f * s, 0.01f * s);
    p.rates[R::y] = draw.randomFloat(0.0f, 0.01f * s);
    p.rates[R::z] = draw.randomFloat(-0.01f * s, 0.01f * s);
    const float grow = isKindOf(type, kindSet({ 1, 4 })) ? 0.02f : 0.04f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = grow;
    p.rates[R::rotationX] = p.rates[R::rotationY] = 0.0f;
    const float turnSign = draw.randomSign();
    p.rates[R::rotationZ] = turnSign * draw.randomFloat(0.5f, 2.5f);
    // Kinds that fade in start invisible and gain 0.15 per step, about seven steps to full. The
    // others start opaque and lose 0.02 to 0.03 per step divided by lifeScale, so a lifeScale of 2
    // doubles their fade time.
    const bool fadesIn = isKindOf(type, kindSet({ 1, 6, 7, 8 }));
    p.alpha = fadesIn ? 0.0f : 1.0f;
    p.rates[R::alpha] = fadesIn ? 0.15f : -draw.randomFloat(0.02f, 0.03f) / lifeScale;
    // Raises the growth of these three kinds from 0.04 to 0.2 per step.
    if (isKindOf(type, kindSet({ 6, 7, 8 })))
        scaleRatesTimes(p, 5.0f);
    if (type <= 1) {
        const float a = draw.randomFloat(0.05f, 0.08f);
        // A per-step change towards dark grey, computed after painting because it needs the final
        // colour. With red at 255 and a = 0.05 it is -10.2, which covers the distance to 51 in 20
        // steps; a channel below 51 gets a positive change.
        p.userValue1 = (darkGrey - p.red) * a;
        p.userValue2 = (darkGrey - p.green) * a;
        p.userValue3 = (darkGrey - p.blue) * a;
    } else
        p.userValue1 = 1.0f;
}

void SingleParticleEffects::flareRecipe(
    CosmeticDraws& draw, Particle& p, int type, Colour, float s, const std::array<float, 3>& at)
{
    p.textureFrame = static_cast<std::uint16_t>(
        type == 3 ? 0 : (isKindOf(type, kindSet({ 16, 17, 20 })) ? 5 : (isKindOf(type, kindSet({ 18, 21 })) ? 6 : 7)));
    p.width = p.height = draw.randomFloat(0.9f, 1.0f) * s;
    placeAt(p, at);
    p.billboardMode = ParticleBillboard::flat;
    p.rotationZ = draw.randomFloat(0.0f, 360.0f);
    p.scaleX = p.scaleY = 0.3f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = 0.25f;
    p.alpha = 0.0f;
    p.rates[R::alpha] = 0.35f;
    paint(p, p.red, p.green, p.blue, draw.randomFloat(0.9f, 1.0f));
    if (isKindOf(type, kindSet({ 16, 18, 22 })))
        p.userValue1 = lifeScale * 0.25f;
    else if (type == 17)
        p.userValue1 = lifeScale * 0.05f;
    else if (type != 3) {
        // Only kinds 20 and 21 get here; their growth rises from 0.25 to 0.625 per step.
        p.userValue1 = lifeScale * 0.03f;
        scaleRatesTimes(p, 2.5f);
    }
    // Kind 3 starts at a tenth of the usual flare scale, 0.03 instead of 0.3, but grows by 2.0 per
    // step, so it bursts open almost at once.
    if (type == 3) {
        scaleRatesTimes(p, 8.0f);
        p.scaleX *= 0.1f;
        p.scaleY *= 0.1f;
        p.scaleZ *= 0.1f;
        p.userValue1 = 0.0f;
    }
}

void SingleParticleEffects::dropRecipe(
    CosmeticDraws& draw, Particle& p, Colour colour, float s, const std::array<float, 3>& at)
{
    p.textureFrame = 4;
    p.width = p.height = draw.randomFloat(1.9f, 2.0f) * s;
    p.x = at[0] + draw.randomFloat(-0.2f * s, 0.2f * s);
    p.y = at[1] + draw.randomFloat(-0.2f * s, 0.2f * s);
    p.z = at[2] + draw.randomFloat(-0.2f * s, 0.2f * s);
    const float k = draw.randomFloat(0.9f, 1.0f);
    if (colour.given)
        paint(p, p.red, p.green, p.blue, k);
    else
        paint(p, 140.0f, 174.0f, 185.0f, k);
    p.rates[R::x] = draw.randomFloat(-0.05f * s, 0.05f * s);
    // Unlike x and z, the y drift is never negative before the caller's velocity is added.
    p.rates[R::y] = draw.randomFloat(0.0f, 0.1f * s);
    p.rates[R::z] = draw.randomFloat(-0.05f * s, 0.05f * s);
    p.alpha = 0.0f;
    p.rates[R::alpha] = 0.35f;
    p.userValue1 = draw.randomFloat(0.0f, 0.1f * s);
    p.userValue2 = 1.0f;
}

void SingleParticleEffects::chipRecipe(
    CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at)
{
    p.textureFrame = static_cast<std::uint16_t>(type == 11 ? 6 : (type == 12 ? 5 : 14));
    p.width = p.height = draw.randomFloat(0.9f, 1.2f) * s;
    placeAt(p, at);
    p.rotationX = p.rotationY = 0.0f;
    p.rotationZ = draw.randomFloat(0.0f, 360.0f);
    p.anchorX = draw.randomFloat(-s, s);
    p.rates[R::rotationZ] = draw.randomFloat(-10.0f, 10.0f);
    // A given colour is kept exactly as passed; only the default tint gets random shading.
    if (!colour.given)
        paint(p, 140.0f, 174.0f, 185.0f, draw.randomFloat(0.85f, 1.0f));
    for (int r : { R::x, R::y, R::z })
        p.rates[r] = draw.randomFloat(-0.15f * s, 0.15f * s);
    p.alpha = 1.0f;
    // At a lifeScale of 1 the chip fades out in 20 to 25 steps.
    p.rates[R::alpha] = -draw.randomFloat(0.04f, 0.05f) / lifeScale;
}

void SingleParticleEffects::streakRecipe(CosmeticDraws& draw, Particle& p, Colour, float s,
    const std::array<float, 3>& at, const std::array<float, 3>& velocity)
{
    p.textureFrame = 9;
    p.billboardMode = ParticleBillboard::off;
    p.width = draw.randomFloat(30.0f, 60.0f) * s;
    p.height = draw.randomFloat(8.0f, 10.0f) * s;
    placeAt(p, at);
    p.anchorX = -0.5f * p.width;
    // Shrink rates are fractions of the starting size, so streaks of any size vanish in similar
    // time: a width of 40 at 0.1 loses 4 per step and is gone after 10.
    p.rates[R::width] = -draw.randomFloat(0.075f, 0.1f) * p.width;
    p.rates[R::height] = -draw.randomFloat(0.05f, 0.06f) * p.height;
    p.rates[R::alpha] = -draw.randomFloat(0.075f, 0.15f);
    std::array<float, 3> d = velocity;
    float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Without a velocity there is no direction to point along, so a random one is made. Each
    // component is at least 0.1 in magnitude, so the new length cannot be zero in the division
    // below. Only the local copy changes, and the streak itself gains no movement.
    if (length == 0.0f) {
        for (float& c : d) {
            const float magnitude = draw.randomFloat(0.1f, 1.0f);
            c = magnitude * draw.randomSign();
        }
        length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    p.rotationX = 0.0f;
    // Turns the width axis to the direction of travel. A velocity along +x gives atan2 = 90, hence
    // a yaw of 0; one along +z gives -90.
    p.rotationY = std::atan2(d[0], d[2]) * radiansToDegrees - 90.0f;
    // Rounding can put the ratio a hair outside [-1, 1]; asin would then give NaN.
    p.rotationZ = std::asin(std::clamp(d[1] / length, -1.0f, 1.0f)) * radiansToDegrees;
    paint(p, p.red, p.green, p.blue, draw.randomFloat(0.8f, 1.0f));
    p.userValue1 = -draw.randomFloat(0.1f, 0.15f) * p.width;
    // Copied last so that the second quad inherits size, fade and colour. It is turned a quarter
    // about the streak's axis, giving a cross that does not disappear when one quad is seen
    // edge-on. If no copy can be had, the single quad stays.
    Particle* copy = copyParticle(p, false);
    if (copy == nullptr)
        return;
    copy->rotationOrder = 1;
    copy->rotationX = -90.0f;
    copy->rotationY = -p.rotationZ;
    copy->rotationZ = p.rotationY;
    lastStreakCopy = copy;
}

void SingleParticleEffects::smokeRecipe(
    CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at)
{
    p.textureFrame = static_cast<std::uint16_t>(type == 15 ? 7 : 11);
    p.width = p.height = (type == 15 ? draw.randomFloat(0.9f, 1.0f) : draw.randomFloat(0.9f, 1.2f)) * s;
    placeAt(p, at);
    // Kind 15 drifts towards negative y and kind 26 towards positive y, each with a random anchor
    // offset of several heights; kind 28 gets neither.
    if (type == 15) {
        p.rates[R::x] = draw.randomFloat(-0.075f, 0.075f) * s;
        p.rates[R::y] = -draw.randomFloat(0.075f, 0.15f) * s;
        p.rates[R::z] = draw.randomFloat(-0.075f, 0.075f) * s;
        p.anchorY = draw.randomFloat(0.0f, 4.0f) * p.height;
    } else if (type == 26) {
        p.rates[R::x] = draw.randomFloat(-0.075f, 0.075f) * s;
        p.rates[R::y] = draw.randomFloat(0.075f, 0.15f) * s;
        p.rates[R::z] = draw.randomFloat(-0.075f, 0.075f) * s;
        p.anchorY = draw.randomFloat(0.0f, 3.0f) * p.height;
    }
    p.rotationZ = draw.randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = draw.randomFloat(-4.0f, 4.0f);
    p.alpha = 0.0f;
    p.rates[R::alpha] = draw.randomFloat(0.2f, 0.3f);
    const float f = stepScale30();
    if (type == 15)
        p.userValue1 = draw.randomFloat(0.5f, 1.65f);
    else {
        // The frame step factor is baked in at spawn, so these two values reflect the frame rate
        // of that moment.
        p.userValue1 = p.width * 0.01f * f;
        p.userValue2 = 0.01f * f;
        p.userValue3 = 1.0f;
    }
    if (!colour.given) {
        // One value serves all three channels to keep the default neutral, between 242 and 255.
        const auto grey = static_cast<float>(static_cast<int>(draw.randomFloat(0.95f, 1.0f) * 255.0f));
        paint(p, grey, grey, grey, 1.0f);
    }
}

void SingleParticleEffects::discRecipe(
    CosmeticDraws& draw, Particle& p, int type, Colour, float s, const std::array<float, 3>& at)
{
    p.textureFrame = 10;
    p.width = p.height = draw.randomFloat(0.9f, 1.0f) * s;
    placeAt(p, at);
    p.billboardMode = ParticleBillboard::off;
    // Kinds 23 and 24 are tipped a quarter turn about x; kind 31 is left untipped.
    if (type != 31)
        p.rotationX = 90.0f;
    p.rotationZ = draw.randomFloat(0.0f, 360.0f);
    p.scaleX = p.scaleY = 0.3f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = 0.1f;
    paint(p, p.red, p.green, p.blue, draw.randomFloat(0.9f, 1.0f));
    p.alpha = 0.0f;
    // Kind 23 would reach full alpha in about four steps, the other two in fifty.
    p.rates[R::alpha] = type == 23 ? 0.3f : 0.02f;
    if (type == 23) {
        p.userValue1 = 0.6f;
        p.userValue2 = 0.6f;
    } else {
        p.userValue1 = draw.randomFloat(0.1f, 0.15f);
        p.userValue2 = 0.4f;
    }
    p.userValue3 = 0.95f;
}

void SingleParticleEffects::markRecipe(
    CosmeticDraws& draw, Particle& p, float s, const std::array<float, 3>& at, float vz)
{
    p.textureFrame = 12;
    p.billboardMode = ParticleBillboard::flat;
    p.width = draw.randomFloat(0.98f, 1.0f) * s;
    p.height = draw.randomFloat(0.11f, 0.12f) * s * heightScale;
    placeAt(p, at);
    p.anchorX = p.width;
    p.scaleX = 0.2f;
    p.rates[R::scaleX] = 0.1f;
    // No fade is set through the rate; lifeScale is handed over in userValue1 instead.
    p.rates[R::alpha] = 0.0f;
    // Zero means "choose an angle", so a caller who wants exactly 0 can pass 360. The random
    // choice leans 10 to 45 degrees either way and is flipped half the time: -30 may become 150.
    if (vz != 0.0f)
        p.rotationZ = vz;
    else {
        const float turn = draw.randomFloat(10.0f, 45.0f);
        p.rotationZ = turn * draw.randomSign();
        if (draw.randomChance(0.5f))
            p.rotationZ += 180.0f;
    }
    p.userValue1 = lifeScale;
}

void SingleParticleEffects::glowRecipe(
    CosmeticDraws& draw, Particle& p, Colour, float s, const std::array<float, 3>& at)
{
    p.textureFrame = 7;
    p.width = p.height = draw.randomFloat(0.9f, 1.0f) * s;
    placeAt(p, at);
    p.billboardMode = ParticleBillboard::flat;
    p.rotationZ = draw.randomFloat(0.0f, 360.0f);
    paint(p, p.red, p.green, p.blue, draw.randomFloat(0.95f, 1.0f));
    // Sets no rates, so any drift a glow has comes from the caller's velocity.
    p.alpha = 0.01f;
    p.userValue1 = 0.8f;
    p.userValue2 = 0.1f;
    p.userValue3 = 0.3f;
}

void SingleParticleEffects::shardRecipe(
    CosmeticDraws& draw, Particle& p, int type, Colour colour, float s, const std::array<float, 3>& at)
{
    p.textureFrame = 13;
    // Kind 30 is a sliver, 27 to 36 percent of s wide, with the same height range as kind 29.
    p.width = draw.randomFloat(0.9f, 1.2f) * s * (type == 30 ? 0.3f : 1.0f);
    p.height = draw.randomFloat(0.9f, 1.2f) * s;
    placeAt(p, at);
    p.billboardMode = ParticleBillboard::off;
    p.rotationX = draw.randomFloat(0.0f, 360.0f);
    p.rotationY = draw.randomFloat(0.0f, 360.0f);
    p.rotationZ = draw.randomFloat(0.0f, 360.0f);
    // Tumbles on all three axes; at the limit of 18 degrees per step a full turn takes 20 steps.
    for (int r : { R::rotationX, R::rotationY, R::rotationZ })
        p.rates[r] = draw.randomFloat(-18.0f, 18.0f);
    if (!colour.given) {
        const auto grey = static_cast<float>(static_cast<int>(draw.randomFloat(0.85f, 1.0f) * 153.0f));
        paint(p, grey, grey, grey, 1.0f);
    }
    for (int r : { R::x, R::y, R::z })
        p.rates[r] = draw.randomFloat(-0.15f * s, 0.15f * s);
    p.alpha = 1.0f;
    p.userValue1 = 0.1f;
    // The negative amount, softened by lifeScale, goes into a user value and not into the alpha
    // rate, so the shard starts opaque with no fade rate set here.
    p.userValue2 = -draw.randomFloat(0.05f, 0.06f) / lifeScale;
}
