// The group spawners, alpha and glow helpers and the per-kind motion of SingleParticleEffects.
#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/CosmeticDraws.h"
#include "engine/effects/ExplosionRecipes.h"
#include "engine/effects/SingleParticleEffects.h"

#include <algorithm>
#include <cmath>

namespace {

namespace R = ParticleRate;
constexpr float groupSizeMin = 0.8f, groupSizeMax = 1.2f;
constexpr float defaultBurstSpeed = 0.3f;

// Scales the size by a fresh factor, so a size of 10 comes out between 8 and 12. Each call takes
// one random number from the draw, so moving a call changes what the later draws return.
float groupSize(CosmeticDraws& draw, float size)
{
    return size * draw.randomFloat(groupSizeMin, groupSizeMax);
}

void scaleRatesBy(Particle& p, float k)
{
    for (int r : { R::scaleX, R::scaleY, R::scaleZ })
        p.rates[r] *= k;
}

void velocityBy(Particle& p, float k)
{
    for (int r : { R::x, R::y, R::z })
        p.rates[r] *= k;
}

} // namespace

// Spawns the streak at the centre itself and puts the distance into anchorX, not into the
// position. updateByKind later moves streaks through the same anchorX, so the offset and the
// motion add up in one field.
Particle* SingleParticleEffects::centredStreak(
    int r, int g, int b, float size, const std::array<float, 3>& at, float distance)
{
    Particle* p = spawnParticle(streakKind, r, g, b, size, at[0], at[1], at[2], 0.0f, 0.0f, 0.0f);
    if (p == nullptr)
        return nullptr;
    p->anchorX -= distance;
    // The streak's copy gets the same shift; without it the two would be drawn apart. There may be
    // no copy, hence the test.
    if (lastStreakCopy != nullptr)
        lastStreakCopy->anchorX -= distance;
    return p;
}

// Last step for a particle of a group. Null is accepted, so the spawn loops can hand over a failed
// spawn without testing it.
void SingleParticleEffects::finishGroupParticle(Particle* p, float alpha)
{
    if (p == nullptr)
        return;
    // The alpha comes before the glow, so that the copy is taken from a particle that already has
    // its final alpha. Streaks and ground marks get no glow copy here.
    setParticleAlpha(p, alpha);
    if (p->type != streakKind && p->type != groundMarkKind)
        addGlowCopy(p);
}

void SingleParticleEffects::spawnCluster(int type, int count, int r, int g, int b, float size, float x, float y,
    float z, float spread, float vx, float vy, float vz, float alpha)
{
    CosmeticDraws draw;
    // Raised for the whole loop and lowered at the end. An early return added in between would
    // leave the flag set for later spawns.
    groupSpawn = true;
    // For ground marks vz is not a speed but the turn handed to spawnParticle. A value of 0 asks
    // for a random one: 10 to 45 degrees to either side, and half the time turned round by 180, so
    // 30 with a negative sign can become 150. It is drawn once before the loop, so all marks of
    // the cluster share it.
    float markTurn = vz;
    if (type == groundMarkKind && vz == 0.0f) {
        const float turn = draw.randomFloat(10.0f, 45.0f);
        markTurn = turn * draw.randomSign();
        if (draw.randomChance(0.5f))
            markTurn += 180.0f;
    }
    for (int i = 0; i < count; ++i) {
        Particle* p = nullptr;
        if (type == streakKind) {
            // The distance is drawn before the size.
            const float distance = draw.randomFloat(spread * 0.5f, spread);
            p = centredStreak(r, g, b, groupSize(draw, size), { x, y, z }, distance);
        } else if (type == groundMarkKind) {
            p = spawnParticle(type, r, g, b, groupSize(draw, size), x, y, z, vx, vy, markTurn);
            if (p != nullptr && i > 0) {
                // Lines the marks up alternately on both sides of the first. The integer division
                // gives k = 1, 1, 2, 2 for i = 1, 2, 3, 4, so with a spread of 5 the anchors are
                // 5, -5, 10, -10. Mark 0 keeps the anchor it was spawned with.
                const float k = static_cast<float>((i + 1) / 2);
                p->anchorY = (i % 2 == 1 ? k : -k) * spread;
            }
        } else {
            // The draws in the order the spawn has always taken them: the offsets from z back
            // to x, then the size.
            const float pz = z + draw.randomFloat(-spread, spread);
            const float py = y + draw.randomFloat(-spread, spread);
            const float px = x + draw.randomFloat(-spread, spread);
            const float s = groupSize(draw, size);
            p = spawnParticle(type, r, g, b, s, px, py, pz, vx, vy, vz);
        }
        finishGroupParticle(p, alpha);
    }
    groupSpawn = false;
}

// Walks from one end to the other and spawns a particle at each step. The result counts the steps
// taken, including those where no particle could be had. With a length of 100, a spacing of 30 and
// no jitter, t runs through 0, 30, 60 and 90 and the result is 4, unless maxLineParticles stops it
// sooner.
int SingleParticleEffects::spawnLine(int type, int r, int g, int b, float size, const std::array<float, 3>& from,
    const std::array<float, 3>& to, float spacing, float spacingJitter, float positionJitter,
    const std::array<float, 3>& velocity, float alpha)
{
    CosmeticDraws draw;
    groupSpawn = true;
    std::array<float, 3> d { to[0] - from[0], to[1] - from[1], to[2] - from[2] };
    const float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Two equal end points leave the direction at zero instead of dividing by 0. The loop body
    // still runs once, so such a line gives one particle at the start point.
    if (len > 0.0f)
        for (float& c : d)
            c /= len;
    float t = draw.randomFloat(0.0f, spacingJitter);
    int index = 0;
    do {
        const float px = from[0] + d[0] * t + draw.randomFloat(-positionJitter, positionJitter);
        const float py = from[1] + d[1] * t + draw.randomFloat(-positionJitter, positionJitter);
        const float pz = from[2] + d[2] * t + draw.randomFloat(-positionJitter, positionJitter);
        Particle* p = spawnParticle(type, r, g, b, size, px, py, pz, velocity[0], velocity[1], velocity[2]);
        // The alpha is set before the delay hides the particle, so it does not show early.
        finishGroupParticle(p, alpha);
        if (p != nullptr) {
            // Later particles wait longer: a negative age is the time left until updateParticle
            // shows them. Index 0 gets an age of zero, is not hidden and shows at once. Hiding
            // subtracts hiddenAlpha, and updateParticle adds the same amount back, so both places
            // must use the same constant.
            p->age = -(static_cast<float>(index) * lineDelay);
            if (p->age < 0.0f)
                p->alpha -= hiddenAlpha;
        }
        ++index;
        const float next = t + std::fabs(spacing) + draw.randomFloat(-spacingJitter, spacingJitter);
        // A step that does not move forward (spacing 0, or jitter beyond the spacing) would
        // repeat for ever; the line ends there.
        if (!(next > t))
            break;
        t = next;
    } while (t < len && index < maxLineParticles);
    groupSpawn = false;
    return index;
}

// Shared body of spawnBurst and spawnImplode. The velocity limits are taken by value because they
// may be replaced by defaults. Streaks ignore them, since they move along their anchor and not by
// the x, y and z rates.
void SingleParticleEffects::groupBurst(int type, int count, int r, int g, int b, float size,
    const std::array<float, 3>& at, std::array<float, 3> lo, std::array<float, 3> hi, float spread, float alpha,
    bool implode)
{
    CosmeticDraws draw;
    groupSpawn = true;
    // Only when both limits are zero on all axes does the default apply, 0.3 times the size in
    // both directions: a size of 10 gives -3 to 3. Thus a burst without any motion cannot be asked
    // for with zeros.
    if (lo == std::array<float, 3> {} && hi == std::array<float, 3> {}) {
        lo.fill(-defaultBurstSpeed * size);
        hi.fill(defaultBurstSpeed * size);
    }
    // The tag outlives the spawn: in updateParticle it decides whether the speed grows or decays
    // from step to step.
    const std::int16_t tag = implode ? implodingTag : dampedTag;
    for (int i = 0; i < count; ++i) {
        Particle* p = nullptr;
        if (type == streakKind) {
            const float distance = draw.randomFloat(0.0f, spread);
            p = centredStreak(r, g, b, groupSize(draw, size), at, distance);
            if (p != nullptr) {
                p->tag = tag;
                // userValue1 is the speed of a streak along its anchor. The random share makes the
                // streaks close in at different speeds, down to almost none.
                if (implode)
                    p->userValue1 *= draw.randomFloat(0.0f, 1.0f);
            }
        } else {
            const float pz = at[2] + draw.randomFloat(-spread, spread);
            const float py = at[1] + draw.randomFloat(-spread, spread);
            const float px = at[0] + draw.randomFloat(-spread, spread);
            p = spawnParticle(type, r, g, b, groupSize(draw, size), px, py, pz, 0.0f, 0.0f, 0.0f);
            if (p != nullptr) {
                p->tag = tag;
                const float sign = implode ? -1.0f : 1.0f;
                // The drawn velocity is added to the rates the spawn has set, while groupSphere
                // and spawnRing replace them.
                p->rates[R::x] += sign * draw.randomFloat(lo[0], hi[0]);
                p->rates[R::y] += sign * draw.randomFloat(lo[1], hi[1]);
                p->rates[R::z] += sign * draw.randomFloat(lo[2], hi[2]);
            }
        }
        finishGroupParticle(p, alpha);
    }
    groupSpawn = false;
}

void SingleParticleEffects::spawnBurst(int type, int count, int r, int g, int b, float size,
    const std::array<float, 3>& at, const std::array<float, 3>& velocityMin, const std::array<float, 3>& velocityMax,
    float spread, float alpha)
{
    groupBurst(type, count, r, g, b, size, at, velocityMin, velocityMax, spread, alpha, false);
}

void SingleParticleEffects::spawnImplode(int type, int count, int r, int g, int b, float size,
    const std::array<float, 3>& at, const std::array<float, 3>& velocityMin, const std::array<float, 3>& velocityMax,
    float spread, float alpha)
{
    groupBurst(type, count, r, g, b, size, at, velocityMin, velocityMax, spread, alpha, true);
}

// Shared body of the sphere burst and implosion. Particles start on a sphere around the centre and
// fly straight away from it or towards it. For streaks the radius becomes the anchor distance, and
// the speed range matters only when imploding, as a factor on userValue1.
void SingleParticleEffects::groupSphere(int type, int count, int r, int g, int b, float size,
    const std::array<float, 3>& at, float speedMin, float speedMax, float radius, float alpha, bool implode)
{
    CosmeticDraws draw;
    groupSpawn = true;
    for (int i = 0; i < count; ++i) {
        Particle* p = nullptr;
        if (type == streakKind) {
            p = centredStreak(r, g, b, groupSize(draw, size), at, radius);
            if (p != nullptr && implode)
                p->userValue1 *= draw.randomFloat(speedMin, speedMax);
        } else {
            // A unit vector turned around the three axes keeps its length. The same vector can
            // therefore serve twice: times the radius for the place, times the speed for the
            // velocity.
            float dir[3] = { 1.0f, 0.0f, 0.0f };
            rotateAroundY(dir, draw.randomFloat(0.0f, 360.0f));
            rotateAroundX(dir, draw.randomFloat(0.0f, 360.0f));
            rotateAroundZ(dir, draw.randomFloat(0.0f, 360.0f));
            p = spawnParticle(type, r, g, b, groupSize(draw, size), at[0] + dir[0] * radius, at[1] + dir[1] * radius,
                at[2] + dir[2] * radius, 0.0f, 0.0f, 0.0f);
            if (p != nullptr) {
                const float v = draw.randomFloat(speedMin, speedMax) * (implode ? -1.0f : 1.0f);
                p->rates[R::x] = dir[0] * v;
                p->rates[R::y] = dir[1] * v;
                p->rates[R::z] = dir[2] * v;
            }
        }
        // The lines below write through p, so a failed spawn has to be left out here and not only
        // in finishGroupParticle.
        if (p == nullptr)
            continue;
        p->tag = implode ? implodingTag : dampedTag;
        // A burst spawned while the system rests shows one frame late, once it runs again.
        if (!implode && !isActive(false, true)) {
            p->age = -frameTime();
            if (frameTime() > 0.0f)
                p->alpha -= hiddenAlpha;
        }
        finishGroupParticle(p, alpha);
    }
    groupSpawn = false;
}

void SingleParticleEffects::spawnSphereBurst(int type, int count, int r, int g, int b, float size,
    const std::array<float, 3>& at, float speedMin, float speedMax, float radius, float alpha)
{
    groupSphere(type, count, r, g, b, size, at, speedMin, speedMax, radius, alpha, false);
}

void SingleParticleEffects::spawnSphereImplode(int type, int count, int r, int g, int b, float size,
    const std::array<float, 3>& at, float speedMin, float speedMax, float radius, float alpha)
{
    groupSphere(type, count, r, g, b, size, at, speedMin, speedMax, radius, alpha, true);
}

// Spreads the particles evenly around the y axis, starting at -z, at a distance of about the size.
// They fly outwards and also along positive y. A negative speed stands for half the size, so a
// size of 20 gives 10.
void SingleParticleEffects::spawnRing(
    int type, int count, int r, int g, int b, float size, const std::array<float, 3>& at, float speed, float alpha)
{
    CosmeticDraws draw;
    groupSpawn = true;
    float dir[3] = { 0.0f, 0.0f, -1.0f };
    // Eight particles are 45 degrees apart. The test avoids a division by zero when the count is
    // 0.
    const float turn = count > 0 ? 360.0f / static_cast<float>(count) : 0.0f;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            rotateAroundY(dir, turn);
        // One factor is used for all three axes, so it changes only the distance from the centre
        // and not the direction.
        const float u = draw.randomFloat(0.9f, 1.1f);
        Particle* p = spawnParticle(type, r, g, b, groupSize(draw, size), at[0] + dir[0] * size * u,
            at[1] + dir[1] * size * u, at[2] + dir[2] * size * u, 0.0f, 0.0f, 0.0f);
        if (p != nullptr) {
            p->tag = dampedTag;
            const float v = speed < 0.0f ? size * 0.5f : speed;
            const float k = v * draw.randomFloat(0.9f, 1.1f);
            p->rates[R::x] = dir[0] * k;
            p->rates[R::y] = dir[1] * k;
            p->rates[R::z] = dir[2] * k;
            // Replaces the y rate just set, which is 0 because dir stays in the horizontal plane.
            // A speed of 10 gives 9 to 11 outwards and 3.6 to 4.4 along y.
            p->rates[R::y] = v * 0.4f * draw.randomFloat(0.9f, 1.1f);
        }
        finishGroupParticle(p, alpha);
    }
    groupSpawn = false;
}

// What alpha means depends on the kind. For those that fade in it is the peak to reach, kept in a
// user value that updateByKind compares with; for the rest it is the current alpha.
void SingleParticleEffects::setParticleAlpha(Particle* p, float alpha)
{
    if (p == nullptr)
        return;
    if (isKindOf(p->type, kindSet({ 2, 4, 6, 7, 8, 9 }))) {
        // A particle still at 0 is left there, so it climbs to the peak by its own rate instead of
        // appearing at once.
        if (p->alpha > 0.0f)
            p->alpha = alpha;
        p->userValue1 = alpha;
    } else if (p->type == 10) {
        if (p->alpha > 0.0f)
            p->alpha = alpha;
        // The fade-in rate follows the peak, 0.28 for an alpha of 0.8. The peak goes into
        // userValue2 because this kind uses userValue1 as its pull on the y speed.
        p->rates[R::alpha] = alpha * 0.35f;
        p->userValue2 = alpha;
    } else
        p->alpha = alpha;
}

// Adds a second particle over p for the kinds that glow. Null means that no copy was made, whether
// glow is off, the kind has none or the copy failed.
Particle* SingleParticleEffects::addGlowCopy(Particle* p)
{
    if (p == nullptr || !glowCopies || !isKindOf(p->type, kindSet({ 11, 12, 13, 18, 20, 21, 22 })))
        return nullptr;
    Particle* copy = copyParticle(*p, false);
    if (copy == nullptr)
        return nullptr;
    copy->textureFrame = 7;
    if (p->type != 13) {
        copy->width *= 0.7f;
        copy->height *= 0.7f;
    }
    // Without additive blending the copy is brightened by doubling its colour: 100 becomes 200.
    // Values from 128 up go straight to 255, because 128 * 2 = 256 would wrap to 0 in a byte.
    if (getBlendType() != ParticleBlend::additive)
        for (std::uint8_t* c : { &copy->red, &copy->green, &copy->blue })
            *c = *c >= 128 ? 255 : static_cast<std::uint8_t>(*c * 2);
    return copy;
}

void SingleParticleEffects::updateParticle(Particle* p, int index)
{
    if (p == nullptr || !isActive(false, true))
        return;
    const float step = getTimeStep();
    // A waiting particle only ages. It leaves before the motion and before the death test below,
    // which would otherwise remove it for its lowered alpha. Motion starts with the update after
    // the one that shows it.
    if (p->age < 0.0f) {
        p->age += step;
        if (p->age >= 0.0f)
            p->alpha += hiddenAlpha;
        return;
    }
    Effect::updateParticle(p, index);
    const float f = stepScale30();
    p->x += wind[0] * f;
    p->y += wind[1] * f;
    p->z += wind[2] * f;
    updateByKind(*p, f, step);
    // Raising the factor to the power f makes the result independent of the step length: one step
    // with f = 1 gives 0.9, and two with f = 0.5 give 0.9487 * 0.9487 = 0.9.
    if (p->tag == implodingTag)
        velocityBy(*p, std::pow(1.05f, f));
    else if (p->tag == dampedTag)
        velocityBy(*p, std::pow(isKindOf(p->type, kindSet({ 29, 30 })) ? 0.92f : 0.9f, f));
    // Runs after the motion of the kind, so a particle that begins at alpha 0 must have risen
    // above 0 by now. Shrinking to nothing along x is enough to end it.
    if (p->alpha <= 0.0f || p->scaleX <= 0.0f)
        p->dead = 1;
}

// The hold-and-shrink of the flare kinds 3, 20 and 21.
void SingleParticleEffects::updateGrowth(Particle& p, float f)
{
    // userValue2 is the remaining hold time. While it runs, the scale rates stay as they are.
    if (p.userValue2 > 0.0f) {
        p.userValue2 -= getTimeStep();
        return;
    }
    const float d = p.rates[R::scaleX];
    if (p.type == 3) {
        if (p.age < 0.2f)
            p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = d - 0.2f / lifeScale * f;
        scaleRatesBy(p, std::pow(0.4f, f));
        if (p.rates[R::scaleX] < 0.0f)
            p.rates[R::alpha] = -0.05f;
    } else
        p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = d - 0.12f / lifeScale * f;
    // True only in the update where growth turns into shrinking. Kind 20 with a rate of 0.1, f = 1
    // and lifeScale = 1 gets -0.02, so the hold is loaded from userValue1 and the rates are set to
    // 0. After the hold d is 0, the test fails and the rate goes on to -0.12, so the hold happens
    // once.
    if (d > 0.0f && p.rates[R::scaleX] <= 0.0f) {
        p.userValue2 = p.userValue1;
        if (p.userValue1 > 0.0f)
            p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = 0.0f;
    }
}

void SingleParticleEffects::updateByKind(Particle& p, float f, float step)
{
    const int type = p.type;
    // The sign of the alpha rate doubles as the state. Once a branch has made it negative, the
    // later updates skip that branch, so a random fade rate is drawn a single time.
    const bool fadingIn = p.rates[R::alpha] >= 0.0f;
    if (type <= 1) {
        const float q[3] = { p.userValue1, p.userValue2, p.userValue3 };
        std::uint8_t* c[3] = { &p.red, &p.green, &p.blue };
        // Moves each channel by its user value until it is closer to 51 than one step. Red 255
        // with -10 and f = 1 goes down to 55 and stays there. Without the test it would run on
        // past the grey.
        for (int i = 0; i < 3; ++i)
            if (std::fabs(static_cast<float>(*c[i]) - 51.0f) >= std::fabs(q[i]))
                *c[i] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(f * q[i] + *c[i]), 0, 255));
        if (type == 1 && fadingIn && p.alpha >= 1.0f)
            p.rates[R::alpha] = -randomFloat(0.025f, 0.035f) / lifeScale;
    } else if (isKindOf(type, kindSet({ 2, 4, 9, 6, 7, 8 }))) {
        if (type >= 6 && type <= 8)
            scaleRatesBy(p, std::pow(0.8f, f));
        // The fade is scaled by the peak, so faint and strong particles take equally long: a peak
        // of 0.5 with a draw of 0.03 fades at 0.015.
        if (fadingIn && p.alpha >= p.userValue1)
            p.rates[R::alpha] = p.userValue1 * -randomFloat(0.025f, 0.035f) / lifeScale;
    } else if (isKindOf(type, kindSet({ 3, 20, 21 })))
        updateGrowth(p, f);
    else if (type == 10) {
        if (fadingIn && p.alpha >= p.userValue2) {
            p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleZ] = -0.15f;
            p.rates[R::alpha] = -0.018f / lifeScale;
        }
        p.rates[R::y] -= f * p.userValue1;
        scaleRatesBy(p, std::pow(0.9f, f));
    } else if (isKindOf(type, kindSet({ 11, 12, 13 }))) {
        // A damped burst already slows these kinds in updateParticle; doing both would give 0.95 *
        // 0.9 = 0.855 per step.
        if (p.tag != dampedTag)
            velocityBy(p, std::pow(0.95f, f));
    } else if (type == streakKind) {
        // The speed in userValue1 grows while the anchor moves one way and decays while it moves
        // the other, matching what the tags do to particles with ordinary velocities.
        if (p.tag == implodingTag) {
            p.anchorX -= f * p.userValue1;
            p.userValue1 *= std::pow(1.05f, f);
        } else {
            p.anchorX += f * p.userValue1;
            p.userValue1 *= std::pow(0.95f, f);
        }
    } else if (type == 15) {
        if (fadingIn && p.age >= p.userValue1)
            p.rates[R::alpha] = -0.075f / lifeScale;
    } else if (isKindOf(type, kindSet({ 16, 17, 18, 22 }))) {
        if (fadingIn && p.age >= p.userValue1) {
            p.rates[R::alpha] = -0.06f / lifeScale * f;
            scaleRatesBy(p, std::pow(0.8f, f));
        }
        scaleRatesBy(p, std::pow(0.8f, f));
    } else
        updateLateKinds(p, f, step, fadingIn);
}

void SingleParticleEffects::updateLateKinds(Particle& p, float f, float step, bool fadingIn)
{
    const int type = p.type;
    if (type == 23) {
        scaleRatesBy(p, std::pow(p.userValue3, f));
        velocityBy(p, std::pow(p.userValue3, f));
        // Reaching the peak sets the rate to 0, which still counts as fading in. The alpha
        // therefore holds until the age passes userValue2. If both happen in one update, the
        // second test wins and the fade starts.
        if (fadingIn && p.alpha >= p.userValue1)
            p.rates[R::alpha] = 0.0f;
        if (fadingIn && p.age >= p.userValue2)
            p.rates[R::alpha] = -0.05f / lifeScale;
    } else if (type == 24 || type == 31) {
        scaleRatesBy(p, std::pow(p.userValue3, f));
        if (fadingIn && p.alpha >= p.userValue1)
            p.rates[R::alpha] = 0.0f;
        if (fadingIn && p.age >= p.userValue2)
            p.rates[R::alpha] = -0.01f / lifeScale * (type == 31 ? 4.0f : 1.0f);
    } else if (type == groundMarkKind) {
        const float q = p.userValue1;
        p.anchorX += q * (p.width * step * -3.0f / lifeScale);
        p.rates[R::scaleX] += f * -0.01f / lifeScale * q;
        // A mark with a larger userValue1 runs through its life faster: 2 starts the fade at 0.15
        // instead of 0.3. The test for q above 0 also keeps the division valid.
        if (q > 0.0f && p.age >= 0.3f / q) {
            p.rates[R::alpha] = -0.2f / lifeScale * q;
            if (p.rates[R::scaleX] < 0.0f)
                p.rates[R::scaleX] *= q * std::pow(1.1f, f);
        }
    } else if (type == 26 || type == 28) {
        p.rates[R::scaleX] = p.rates[R::scaleY] = p.rates[R::scaleX] - p.userValue2;
        p.rates[R::x] *= p.userValue3;
        p.rates[R::z] *= p.userValue3;
        // The pull is subtracted before the damping. A y rate of 10 with userValue1 = 2 and
        // userValue3 = 0.5 becomes 4.
        p.rates[R::y] = p.userValue3 * (p.rates[R::y] - p.userValue1);
    } else if (type == 27) {
        // Alpha is computed from the age alone: up to 0.2 until q2, level until q3, down to 0 at
        // q1. With 1, 3 and 5 for q2, q3 and q1, the ages 0.5, 2 and 4 give 0.1, 0.2 and 0.1. The
        // tests on q2 and q1 avoid dividing by zero when a phase has no length.
        const float q1 = p.userValue1, q2 = p.userValue2, q3 = p.userValue3;
        if (p.age < q2)
            p.alpha = q2 > 0.0f ? 0.2f * p.age / q2 : 0.2f;
        else if (p.age < q3)
            p.alpha = 0.2f;
        else
            p.alpha = q1 > q3 ? 0.2f * (q1 - p.age) / (q1 - q3) : 0.0f;
        if (p.age > q1)
            p.dead = 1;
    } else if (type == 29 || type == 30) {
        if (p.age >= p.userValue1)
            p.rates[R::alpha] = p.userValue2;
    }
}
