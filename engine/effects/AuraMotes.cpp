// The mote, spark, swirl and orbit recipes of AuraEffect and their per-frame motion.
#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/AuraEffect.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

namespace R = ParticleRate;
// Multiplying by this turns degrees into radians for std::cos and std::sin, since particle
// rotations are kept in degrees.
constexpr float degrees = std::numbers::pi_v<float> / 180.0f;

// Clamps before the cast, because converting a float outside 0 to 255 to a byte is undefined in
// C++. The fraction is dropped, so 254.9 gives 254.
std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Scales a colour given in the 0 to 255 range. Each product is cut to a whole number first and
// clamped after, so a channel of 200 at 0.95 gives 190 and a factor above 1 saturates at 255.
void colourTimes(Particle& p, const std::array<float, 3>& colour, float f)
{
    p.red = toByte(static_cast<float>(static_cast<int>(f * colour[0])));
    p.green = toByte(static_cast<float>(static_cast<int>(f * colour[1])));
    p.blue = toByte(static_cast<float>(static_cast<int>(f * colour[2])));
}

// Gives a random attitude and a spin on each axis. The speed is drawn from 4 to 8 and the sign
// apart from it, so no axis ends up nearly still, as a draw from -8 to 8 would allow.
void randomSpin(Particle& p)
{
    p.rotationX = randomFloat(0.0f, 360.0f);
    p.rotationY = randomFloat(0.0f, 360.0f);
    p.rotationZ = randomFloat(0.0f, 360.0f);
    for (int r : { R::rotationX, R::rotationY, R::rotationZ })
        p.rates[r] = randomFloat(4.0f, 8.0f) * randomSign();
}

} // namespace

// Shared ending of the spark recipes: it sets roll, fade, shrink and colour but leaves position
// and velocity alone. Callers pass a negative `alphaRate` and positive shrink bounds, which are
// negated here.
void AuraEffect::sparkleTail(Particle& p, float alphaRate, float shrinkLow, float shrinkHigh)
{
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationZ] = randomFloat(-10.0f, 10.0f);
    p.rates[R::alpha] = alphaRate;
    // One draw serves both axes, so the spark stays in proportion while it shrinks.
    p.rates[R::scaleX] = p.rates[R::scaleY] = -randomFloat(shrinkLow, shrinkHigh);
    colourTimes(p, primaryColor, randomFloat(0.9f, 1.0f));
}

// Shapes a fresh particle for the given type and returns whether some recipe knew it. Sizes and
// speeds are shares of the owner's width, height and depth, so an aura fits characters of any
// build. The user values set by these recipes are the working state `updateMote` reads on later
// frames.
bool AuraEffect::moteRecipe(Particle& p, int type)
{
    const float s = effectScale, w = width, h = height, d = depth;
    const float S = spread > 0.0f ? spread : 1.0f;
    p.textureFrame = 4;
    switch (type) {
    case 7:
    case 10: {
        p.width = p.height = s * 14.0f * randomFloat(0.8f, 1.0f);
        // A point 0.4 to 0.6 widths from the vertical axis is turned by a random angle, which
        // places sparks on a ring around the character: with a width of 50, 20 to 30 units out.
        // The turn around Y leaves the height as drawn.
        float at[3] = { randomFloat(0.4f, 0.6f) * w, randomFloat(-0.1f, 0.3f) * h, 0.0f };
        rotateAroundY(at, randomFloat(0.0f, 360.0f));
        p.x = at[0];
        p.y = at[1];
        p.z = at[2];
        p.rates[R::y] = S * randomFloat(0.03f, 0.04f) * h;
        if (type == 10) {
            // Type 10 is type 7 upside down: a start at 0.1 of the height becomes 0.9, and the
            // climb becomes a descent of the same speed.
            p.y = h - p.y;
            p.rates[R::y] = -p.rates[R::y];
        }
        sparkleTail(p, -0.03f, 0.012f, 0.018f);
        return true;
    }
    case 8:
    case 39:
        orbitRecipe(p, type, S);
        return true;
    case 9:
        p.width = p.height = s * 12.0f * randomFloat(0.8f, 1.0f);
        p.x = randomFloat(-0.2f, 0.2f) * w;
        p.y = 0.5f * h + randomFloat(-0.25f, 0.25f) * h;
        p.z = randomFloat(-0.2f, 0.2f) * d;
        // The three velocities may point any way. `updateMote` multiplies them by 0.9 per step, so
        // the sparks burst out and then hang.
        p.rates[R::x] = S * randomFloat(-0.15f, 0.15f) * w;
        p.rates[R::y] = S * randomFloat(-0.15f, 0.15f) * h;
        p.rates[R::z] = S * randomFloat(-0.15f, 0.15f) * d;
        sparkleTail(p, -0.04f, 0.015f, 0.024f);
        return true;
    case 11:
        implodeRecipe(p, S);
        return true;
    case 34:
        p.textureFrame = 3;
        p.width = p.height = s * 30.0f * randomFloat(0.7f, 1.0f);
        // The uneven range with a random sign covers -0.5 to 0.5 widths, with the inner 0.3 on
        // each side twice as likely as the outside. The depth below stays 0.3 to 0.5 from the
        // middle, in front or behind.
        p.x = randomFloat(-0.3f, 0.5f) * randomSign() * w;
        p.y = randomFloat(-0.1f, 0.3f) * h;
        p.z = randomFloat(0.3f, 0.5f) * randomSign() * d;
        p.rates[R::x] = randomFloat(-0.01f, 0.01f) * w;
        p.rates[R::y] = S * randomFloat(0.02f, 0.03f) * h;
        p.rates[R::z] = randomFloat(-0.01f, 0.01f) * d;
        sparkleTail(p, -0.03f, 0.012f, 0.018f);
        return true;
    default:
        return swirlRecipe(p, type);
    }
}

// Sets up a circular path: the first two user values hold its centre in x and z, the third its
// radius, and `rotationY` serves as the angle. `updateMote` rebuilds x and z from these each
// frame, so changing `p.x` alone later has no lasting effect.
void AuraEffect::orbitRecipe(Particle& p, int type, float S)
{
    const float s = effectScale, w = width, h = height, d = depth;
    p.width = p.height = s * 12.0f * randomFloat(0.8f, 1.0f);
    p.x = randomFloat(-0.1f, 0.1f) * randomSign() * w;
    p.y = randomFloat(-0.1f, 0.6f) * h;
    p.z = randomFloat(-0.1f, 0.1f) * randomSign() * d;
    p.rates[R::y] = S * randomFloat(0.02f, 0.03f) * h;
    p.rotationY = randomFloat(0.0f, 360.0f);
    p.rotationZ = randomFloat(0.0f, 360.0f);
    p.rates[R::rotationY] = randomFloat(8.0f, 16.0f);
    p.rates[R::rotationZ] = randomFloat(-10.0f, 10.0f);
    p.rates[R::alpha] = -0.03f;
    p.rates[R::scaleX] = p.rates[R::scaleY] = -randomFloat(0.012f, 0.018f);
    colourTimes(p, primaryColor, randomFloat(0.9f, 1.0f));
    // The centre has to be stored apart because `updateMote` overwrites x and z.
    p.userValue1 = p.x;
    p.userValue2 = p.z;
    p.userValue3 = randomFloat(0.6f, 0.8f) * w;
    // Type 39 goes on to replace most of the random values with fixed ones: a level circle at full
    // height, centred on the axis. With a width of 50 and a spread of 1 the radius is 20, and x
    // starts at 20 to match angle 0.
    if (type != 39)
        return;
    p.width = p.height = s * 12.0f;
    p.rotationY = 0.0f;
    p.rates[R::y] = 0.0f;
    p.rates[R::rotationY] = 12.0f;
    p.rates[R::alpha] = -0.02f;
    p.userValue1 = p.userValue2 = 0.0f;
    p.userValue3 = 0.4f * w * S;
    p.x = p.userValue3;
    p.y = h;
    p.z = 0.0f;
}

// Starts a spark at a random point on a sphere of radius `l` and sends it inward. Each step covers
// 4 to 6 percent of that radius, so it nears the centre after about 17 to 25 steps.
void AuraEffect::implodeRecipe(Particle& p, float S)
{
    const float s = effectScale, w = width, h = height;
    p.width = p.height = s * 12.0f * randomFloat(0.8f, 1.0f);
    const float l = S * randomFloat(1.0f, 1.2f) * w;
    float at[3] = { 0.0f, 0.0f, l };
    rotateAroundY(at, randomFloat(0.0f, 360.0f));
    rotateAroundX(at, randomFloat(0.0f, 360.0f));
    p.x = at[0];
    p.y = at[1];
    p.z = at[2];
    p.rotationZ = randomFloat(0.0f, 360.0f);
    const float length = std::sqrt(at[0] * at[0] + at[1] * at[1] + at[2] * at[2]);
    // Indexing with `R::x + axis` relies on the x, y and z rates being consecutive. Each axis has
    // its own speed draw, so paths bend a little away from the exact centre. The length test
    // avoids a division by zero when the width is 0.
    for (int axis = 0; axis < 3; ++axis)
        p.rates[R::x + axis] = length > 0.0f ? -(at[axis] / length) * l * randomFloat(0.04f, 0.06f) : 0.0f;
    // The lift to mid-height comes after the velocities are worked out. Done earlier, it would
    // shift the point the sparks aim at.
    p.y += 0.5f * h;
    // Starts almost invisible and brightens; `updateMote` turns the rate negative once alpha
    // reaches 1.
    p.alpha = 0.01f;
    p.rates[R::alpha] = randomFloat(0.2f, 0.3f);
    p.scaleX = p.scaleY = randomFloat(0.3f, 0.4f);
    p.rates[R::scaleX] = p.rates[R::scaleY] = randomFloat(0.1f, 0.2f);
    colourTimes(p, primaryColor, randomFloat(0.9f, 1.0f));
}

bool AuraEffect::swirlRecipe(Particle& p, int type)
{
    const float s = effectScale, w = width, h = height, d = depth, T = frameTime();
    if (type == 6) {
        const float S0 = spread != 0.0f ? spread : 1.0f;
        p.textureFrame = 6;
        p.width = randomFloat(1.2f, 1.4f) * w * s * S0;
        p.height = randomFloat(1.8f, 2.4f) * h * s;
        p.billboardMode = ParticleBillboard::off;
        p.y = randomFloat(0.4f * h, 0.6f * h);
        // The start angle follows the aura clock, one full turn per 0.6, so successive particles
        // are laid around the character in order: at clock 0.15 the base angle is 90 degrees. The
        // random part blurs the pattern by up to 20 degrees.
        p.rotationY = clock * 360.0f / 0.6f + randomFloat(-20.0f, 20.0f);
        p.rotationZ = randomChance(0.5f) ? 180.0f : 0.0f;
        p.rates[R::rotationY] = randomFloat(-3.0f, 3.0f);
        p.anchorZ = -randomFloat(0.3f, 0.4f) * w * S0;
        p.alpha = 0.0f;
        // The rate is one frame's share of a fade lasting 0.2: with a frame time of 0.02 it is
        // 0.1, and ten such steps take alpha from 0 to 1.
        p.rates[R::alpha] = T / 0.2f;
        p.scaleY = randomFloat(1.0f, 1.2f);
        p.rates[R::scaleX] = randomFloat(0.06f, 0.08f) * s;
        p.rates[R::scaleY] = -randomFloat(0.01f, 0.02f) * s;
        colourTimes(p, primaryColor, randomFloat(0.95f, 1.0f));
        return true;
    }
    if (type == 14) {
        p.textureFrame = 9;
        p.width = randomFloat(0.5f, 0.6f) * w * s;
        p.height = randomFloat(0.7f, 0.8f) * h * s;
        p.billboardMode = ParticleBillboard::off;
        p.y = randomFloat(0.0f, 0.05f) * h;
        p.rotationY = randomFloat(0.0f, 360.0f);
        p.rates[R::rotationX] = 1.5f;
        p.rates[R::rotationY] = randomFloat(-3.0f, 3.0f);
        // Depends on the height drawn above, so it must stay below that line.
        p.anchorY = -0.45f * p.height;
        p.alpha = 0.0f;
        p.rates[R::alpha] = T / 0.1f;
        p.scaleY = randomFloat(1.0f, 1.2f);
        p.rates[R::scaleX] = randomFloat(0.06f, 0.08f);
        p.rates[R::scaleY] = -randomFloat(0.02f, 0.03f);
        colourTimes(p, primaryColor, randomFloat(0.95f, 1.0f));
        // State for the outward slide in `updateMote`: the first value is the speed, the second
        // the current distance from the axis.
        p.userValue1 = randomFloat(0.03f, 0.04f) * w * s;
        p.userValue2 = randomFloat(0.4f, 0.5f) * w * s;
        return true;
    }
    if (type == 28) {
        p.textureFrame = 10;
        p.width = p.height = randomFloat(1.1f, 1.45f) * std::max(std::max(w, h) * s, s * d);
        p.billboardMode = ParticleBillboard::off;
        p.y = 0.5f * h;
        randomSpin(p);
        p.alpha = 0.0f;
        p.rates[R::alpha] = 0.1f;
        colourTimes(p, primaryColor, randomFloat(0.8f, 1.0f));
        return true;
    }
    if (type == 32) {
        p.textureFrame = 15;
        p.width = p.height = randomFloat(3.0f, 4.0f) * s;
        p.x = 0.5f * w;
        p.y = 0.5f * h;
        p.z = 0.5f * d;
        p.billboardMode = ParticleBillboard::flat;
        randomSpin(p);
        colourTimes(p, primaryColor, randomFloat(0.9f, 1.0f));
        // Radius of the sphere this particle moves over. `updateMote` recomputes the position from
        // it and the two spin angles, so the x, y and z set above hold only until then.
        p.userValue1 = std::max(w, h) * randomFloat(0.4f, 0.6f);
        const float factor = currentAura != nullptr ? currentAura->alphaFactor : -1.0f;
        p.userValue2 = factor > 0.0f ? factor : 1.0f;
        p.alpha = 0.0f;
        // Scaling the rate by the peak makes the rise take ten steps whatever the peak is: 0.5
        // rises by 0.05 a step.
        p.rates[R::alpha] = p.userValue2 * 0.1f;
        return true;
    }
    return dustRecipe(p, type);
}

// Last link of the chain, so an unknown type ends here with false and the particle untouched.
bool AuraEffect::dustRecipe(Particle& p, int type)
{
    const float s = effectScale, w = width, h = height, d = depth;
    if (type == 33) {
        p.textureFrame = 1;
        const float m = std::max(std::max(w, h) * s, s * d);
        p.width = p.height = randomFloat(0.6f, 1.0f) * m;
        // Drift limit per frame, proportional to the largest body measure: 100 units at a frame
        // time of 0.02 gives 0.4.
        const float v = m * frameTime() * 0.2f;
        // The chance is drawn before the flag is tested, so this draw is used up even with ground
        // particles off. About three in ten then lie flat near the feet, and the rest face the
        // viewer higher up and may rise.
        if (randomChance(0.3f) && groundParticles) {
            p.billboardMode = ParticleBillboard::off;
            p.rotationX = 90.0f;
            p.x = randomFloat(-0.25f * w, 0.25f * w);
            p.y = 0.05f * h;
            p.z = randomFloat(-0.25f * d, 0.25f * d);
        } else {
            p.billboardMode = ParticleBillboard::flat;
            p.x = randomFloat(-0.3f * w, 0.3f * w);
            p.y = randomFloat(0.2f * h, 0.6f * h);
            p.z = randomFloat(-0.3f * d, 0.3f * d);
            p.rates[R::y] = randomFloat(0.0f, v);
        }
        p.rates[R::x] = randomFloat(-v, v);
        p.rates[R::z] = randomFloat(-v, v);
        p.rotationZ = randomFloat(0.0f, 360.0f);
        p.rates[R::rotationZ] = randomFloat(1.0f, 3.0f) * randomSign();
        p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = randomFloat(0.0f, 0.04f);
        p.alpha = 0.0f;
        p.rates[R::alpha] = 0.08f;
        colourTimes(p, primaryColor, randomFloat(0.9f, 1.0f));
        // Peak alpha for this puff, at which `updateMote` stops the fade-in.
        p.userValue1 = randomFloat(0.4f, 0.8f);
        return true;
    }
    if (type == 35) {
        p.textureFrame = 12;
        p.width = p.height = std::max(w, d) * 1.5f;
        p.rotationX = 90.0f;
        // Here spread is only a switch between the two billboard modes; its size doesn't matter.
        p.billboardMode = spread > 0.0f ? ParticleBillboard::flat : ParticleBillboard::off;
        p.y = 0.01f * h;
        p.alpha = 0.75f;
        p.rates[R::alpha] = -0.03f;
        p.rates[R::scaleX] = p.rates[R::scaleY] = s * 0.2f;
        // Decay factor for the growth rates in `updateMote`: the ring expands fast at first and
        // then levels off.
        p.userValue1 = 0.9f;
        colourTimes(p, primaryColor, randomFloat(0.9f, 1.0f));
        return true;
    }
    return false;
}

// Moves one particle on by a step of size `f` and returns false for types that need nothing beyond
// their fixed rates, such as 7, 10 and 34. Decays use `pow(k, f)` so that the result doesn't
// depend on how time is sliced: two half steps at 0.9 multiply to the same 0.9 as one whole step.
bool AuraEffect::updateMote(Particle& p, float f)
{
    const float T = frameTime(), w = width, h = height;
    switch (p.type) {
    case 6:
        p.anchorZ += f * w * -0.008f;
        if (p.age >= 0.6f)
            p.rates[R::alpha] = -T / 0.2f;
        return true;
    case 8:
    case 39:
        p.x = p.userValue1 + std::cos(p.rotationY * degrees) * p.userValue3;
        p.z = p.userValue2 + std::sin(p.rotationY * degrees) * p.userValue3;
        // Only type 8 spirals inward, losing a hundredth of the width per unit of `f`: a radius of
        // 0.7 widths is used up after 70. Type 39 keeps its circle.
        if (p.type == 8)
            p.userValue3 += f * w * -0.01f;
        return true;
    case 9:
        for (int r : { R::x, R::y, R::z })
            p.rates[r] *= std::pow(0.9f, f);
        return true;
    case 11:
        for (int r : { R::scaleX, R::scaleY, R::scaleZ })
            p.rates[r] *= std::pow(0.8f, f);
        // Testing for a positive rate makes this turn happen once; after it the rate is negative
        // and the fade runs on undisturbed.
        if (p.rates[R::alpha] > 0.0f && p.alpha >= 1.0f)
            p.rates[R::alpha] = -0.08f;
        return true;
    case 14: {
        // Turns the yaw into an angle in the x-z plane, so the particle slides the way it faces:
        // yaw 0 gives +z and yaw 90 gives +x.
        const float angle = (90.0f - p.rotationY) * degrees;
        p.x = p.userValue2 * std::cos(angle);
        p.z = p.userValue2 * std::sin(angle);
        // The speed is added before it decays. With whole steps the additions sum to ten times the
        // starting speed, so 0.03 of the width carries the particle 0.3 widths further out.
        p.userValue2 += f * p.userValue1;
        p.userValue1 *= std::pow(0.9f, f);
        if (p.age >= 0.6f)
            p.rates[R::alpha] = -T / 0.6f;
        return true;
    }
    case 28:
        if (p.rates[R::alpha] >= 0.0f && p.alpha >= 0.65f)
            p.rates[R::alpha] = -0.02f;
        return true;
    case 32: {
        // A vector of the stored radius, turned by the particle's own spin, makes it wander over a
        // sphere instead of along a fixed circle.
        float at[3] = { 0.0f, p.userValue1, 0.0f };
        rotateAroundX(at, p.rotationX);
        rotateAroundY(at, p.rotationY);
        p.x = at[0];
        p.y = at[1] + 0.5f * h * f;
        p.z = at[2];
        if (p.rates[R::alpha] > 0.0f && p.alpha >= p.userValue2)
            p.rates[R::alpha] = -0.1f;
        return true;
    }
    case 33:
        // Holds the puff at its peak: alpha is pinned and the rate zeroed, which also keeps this
        // branch from running again. From age 1 the rate below turns negative and the puff fades.
        if (p.rates[R::alpha] > 0.0f && p.alpha >= p.userValue1) {
            p.alpha = p.userValue1;
            p.rates[R::alpha] = 0.0f;
        }
        if (p.age >= 1.0f)
            p.rates[R::alpha] = -0.05f;
        return true;
    case 35:
        for (int r : { R::scaleX, R::scaleY, R::scaleZ })
            p.rates[r] *= std::pow(p.userValue1, f);
        return true;
    default:
        return false;
    }
}
