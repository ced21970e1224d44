/*
 * Draws weapon fire as short-lived particles: muzzle flashes, tracers, beams, lasers, chains,
 * travelling segments and energy bolts. An add method turns its two end points into a length, yaw
 * and pitch with lineBetween, takes particles from emitParticle and then overwrites defaults set
 * there. Long shapes are crossed pairs of quads, moved or stretched along the line through a
 * negative anchorX. The userValue fields carry what updateParticle needs later, and their meaning
 * depends on the particle type, so the add, emit and update code of a type must change together.
 */
#include "engine/effects/ShootingEffects.h"

#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>

namespace {

namespace R = ParticleRate;
constexpr float sheetCell = 64.0f;
constexpr int sheetFrames = 16, sheetSide = 4;
constexpr int neverCulled = 1;
constexpr float radiansToDegrees = 57.29578f;
constexpr float quadLength = 100.0f, quadWidth = 40.0f;
constexpr float brightening = 153.0f;

// The clamp comes first because converting a float outside the byte's range is undefined.
// Fractions are cut off, so 177.5 becomes 177.
std::uint8_t toByte(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

void paint(Particle& p, float r, float g, float b)
{
    p.red = toByte(r);
    p.green = toByte(g);
    p.blue = toByte(b);
}

void placeAt(Particle& p, const ShootingEffects::Point& at)
{
    p.x = at[0];
    p.y = at[1];
    p.z = at[2];
}

float brighter(float channel, float c)
{
    return std::min(channel + c, 255.0f);
}

} // namespace

ShootingEffects::ShootingEffects(float scale)
    : Effect(scale, 1.0f)
{
    className = "ShootingEffects";
    setCullModeRecursive(neverCulled, 0);
    // emitParticle and updateFlame divide by flashTime, so it must not be zero. A larger value
    // makes a flash slower and longer.
    flashTime = 1.0f;
    setImage(EffectTextures::shooting, sheetCell, sheetCell);
    setFrameGrid(sheetFrames, sheetSide, sheetSide);
    // Running out of particles between shots must not end the effect.
    removeWhenFinished = false;
    integrationMode = ParticleIntegration::perThirtieth;
    play(0.0f);
}

// Yaw is measured from the X axis, along which a quad's width runs. From the origin, (3, 4, 0)
// gives length 5, yaw 0 and pitch about 53, while (0, 0, 10) gives yaw -90 and pitch 0.
ShootingEffects::Line ShootingEffects::lineBetween(const Point& from, const Point& to)
{
    Line line;
    line.d = { to[0] - from[0], to[1] - from[1], to[2] - from[2] };
    line.length = std::sqrt(line.d[0] * line.d[0] + line.d[1] * line.d[1] + line.d[2] * line.d[2]);
    line.yaw = std::atan2(line.d[0], line.d[2]) * radiansToDegrees - 90.0f;
    // Rounding may put the ratio a hair beyond [-1, 1]; a zero-length line gets pitch 0.
    const float ratio = line.length > 0.0f ? std::clamp(line.d[1] / line.length, -1.0f, 1.0f) : 0.0f;
    line.pitch = std::asin(ratio) * radiansToDegrees;
    return line;
}

// Two quads share one line at right angles, so that the shape doesn't vanish when one is seen
// edge-on. The result is all or nothing: callers need to test only first for null.
ShootingEffects::Pair ShootingEffects::crossedPair(int type, const Point& at, const Line& line)
{
    Pair pair { emitParticle(type), emitParticle(type) };
    if (pair.first == nullptr || pair.second == nullptr) {
        for (Particle* p : { pair.first, pair.second })
            if (p != nullptr)
                p->dead = 1;
        return {};
    }
    placeAt(*pair.first, at);
    placeAt(*pair.second, at);
    pair.first->rotationX = 0.0f;
    pair.first->rotationY = line.yaw;
    pair.first->rotationZ = line.pitch;
    pair.second->rotationOrder = 1;
    pair.second->rotationX = -90.0f;
    pair.second->rotationY = -line.pitch;
    pair.second->rotationZ = line.yaw;
    return pair;
}

Particle* ShootingEffects::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (p == nullptr)
        return nullptr;
    const float s = effectScale;
    if (type != flame && type != boltSpark && type != 1) {
        p->width = quadLength;
        p->height = quadWidth;
    }
    switch (type) {
    case flame:
        p->textureFrame = static_cast<std::uint16_t>(randomInt(4, 6));
        p->width = 60.0f * s * 0.9f;
        p->height = 60.0f * s;
        p->alpha = 0.0f;
        // At a flashTime of 1 the alpha climbs by 0.35 a step and passes a peak of 1 on the third;
        // updateFlame then holds it at userValue1.
        p->rates[R::alpha] = 0.35f / flashTime;
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.1f / flashTime;
        paint(*p, 255, 153, 0);
        p->userValue1 = 1.0f;
        break;
    case tracer:
        p->textureFrame = 0;
        p->alpha = randomFloat(0.3f, 0.6f);
        paint(*p, 255, 204, 51);
        break;
    case laser:
    case laserGlow:
        p->textureFrame = type == laser ? 1 : 12;
        p->userValue1 = 8.0f;
        break;
    case travellingSegment:
        p->textureFrame = 11;
        p->alpha = randomFloat(0.8f, 1.0f);
        paint(*p, 0, 255, 0);
        break;
    case beam:
        p->textureFrame = 10;
        break;
    case chainLink:
        p->textureFrame = 2;
        break;
    case boltCore:
        p->textureFrame = 8;
        p->scaleX = 1.0f;
        p->scaleY = 0.4f;
        p->alpha = 0.0f;
        p->rates[R::alpha] = 0.1f;
        break;
    case boltSpark:
        p->textureFrame = 9;
        p->width = p->height = randomFloat(0.5f, 1.5f) * quadLength;
        p->scaleX = p->scaleY = 0.0f;
        p->rates[R::scaleX] = p->rates[R::scaleY] = 0.1f;
        p->anchorY = randomFloat(0.0f, 0.2f) * -p->width;
        p->billboardMode = ParticleBillboard::flat;
        p->rates[R::rotationZ] = randomFloat(-6.0f, 6.0f);
        p->alpha = 0.0f;
        p->rates[R::alpha] = 0.1f;
        break;
    default:
        break;
    }
    return p;
}

// The second point gives only the direction: the flash has the same size however far away the
// target is.
void ShootingEffects::addMuzzleFlash(int r, int g, int b, const Point& from, const Point& to, float size)
{
    const Line line = lineBetween(from, to);
    if (line.length <= 0.0f)
        return;
    const float S = size * randomFloat(0.9f, 1.1f);
    for (int pass = 0; pass < 3; ++pass)
        flamePass(r, g, b, from, line, S, pass);
    flashGlows(r, g, b, from, line, S);
}

void ShootingEffects::flamePass(int r, int g, int b, const Point& from, const Line& line, float S, int pass)
{
    Particle* f = emitParticle(flame);
    Particle* p = emitParticle(flame);
    Particle* q = emitParticle(flame);
    if (f == nullptr || p == nullptr || q == nullptr)
        return;
    f->textureFrame = 7;
    // The crossed quads p and q must show the same random frame; f stands across them and has a
    // frame of its own.
    q->textureFrame = p->textureFrame;
    const float i = static_cast<float>(pass);
    // Later passes are smaller, nested inside the first: with S at 10 the heights fall in 9 to 11,
    // 6 to 8 and 3 to 5.
    const float h = (randomFloat(0.9f, 1.1f) - 0.3f * i) * S;
    const float w = randomFloat(0.6f, 0.9f) * h;
    f->scaleX *= 1.2f;
    f->scaleY *= 1.2f;
    f->scaleZ *= 1.2f;
    const float k = randomFloat(0.8f, 1.0f);
    float cr = static_cast<float>(r) * k, cg = static_cast<float>(g) * k, cb = static_cast<float>(b) * k;
    if (pass > 0) {
        // Adding the same amount to all three channels pushes the inner flames towards white, by
        // about 46 to 77 on pass 1 and 92 to 122 on pass 2.
        const float c = randomFloat(0.3f * i, 0.3f * i + 0.2f) * brightening;
        cr = brighter(cr, c);
        cg = brighter(cg, c);
        cb = brighter(cb, c);
    }
    for (Particle* each : { f, p, q }) {
        each->width = w;
        each->height = h;
        placeAt(*each, from);
        paint(*each, cr, cg, cb);
    }
    p->rotationX = 0.0f;
    p->rotationY = line.yaw;
    p->rotationZ = line.pitch;
    q->rotationOrder = 1;
    q->rotationX = -90.0f;
    q->rotationY = -line.pitch;
    q->rotationZ = line.yaw;
    f->rotationX = 0.0f;
    f->rotationY = line.yaw + 90.0f;
    f->rotationZ = line.pitch;
    // An anchor of half the width would start the flame exactly at the muzzle; 0.45 leaves a
    // twentieth of it behind that point.
    p->anchorX = q->anchorX = p->width * -0.45f;
    f->anchorZ = 0.0f;
}

void ShootingEffects::flashGlows(int r, int g, int b, const Point& from, const Line& line, float S)
{
    const Point u { line.d[0] / line.length, line.d[1] / line.length, line.d[2] / line.length };
    for (int j = 0; j < 2; ++j) {
        Particle* p = emitParticle(flame);
        if (p == nullptr)
            return;
        p->textureFrame = 7;
        const float along = randomFloat(0.1f, 0.15f) * S;
        for (int axis = 0; axis < 3; ++axis)
            (&p->x)[axis] = from[axis] + u[axis] * along;
        for (int axis = 0; axis < 3; ++axis)
            (&p->x)[axis] += randomFloat(-0.03f, 0.03f) * S;
        p->billboardMode = ParticleBillboard::flat;
        const float fj = static_cast<float>(j);
        p->width = p->height = 0.5f * S - 0.2f * fj;
        const float c = randomFloat(0.6f * fj, 0.6f * fj + 0.2f) * brightening;
        paint(*p, brighter(static_cast<float>(r), c), brighter(static_cast<float>(g), c),
            brighter(static_cast<float>(b), c));
        p->userValue1 = 0.3f * fj + randomFloat(0.4f, 0.7f);
    }
    Particle* flash = emitParticle(flame);
    if (flash == nullptr)
        return;
    flash->textureFrame = 11;
    for (int axis = 0; axis < 3; ++axis)
        (&flash->x)[axis] = from[axis] + randomFloat(-0.03f, 0.03f) * S;
    flash->billboardMode = ParticleBillboard::flat;
    flash->rotationZ = randomFloat(0.0f, 360.0f);
    flash->width = flash->height = 5.0f * S * randomFloat(0.8f, 1.0f);
    const float t = randomFloat(0.4f, 0.6f);
    // Moves a channel the fraction t of the way to 255: 100 with t at 0.5 gives 177.5.
    const auto lift = [t](int c) { return static_cast<float>(c) + t * (255.0f - static_cast<float>(c)); };
    paint(*flash, lift(r), lift(g), lift(b));
    flash->userValue1 = randomFloat(0.08f, 0.12f);
}

void ShootingEffects::addTracer(
    const Point& from, const Point& to, float minimumLength, float maximumLength, float width)
{
    // Limits of zero or less pick defaults: at scale 1 the length comes from 100 to 200, then is
    // cut by up to a tenth.
    const float lowest = minimumLength <= 0.0f ? 100.0f * effectScale : minimumLength;
    const float upper = maximumLength > 0.0f ? std::max(lowest, maximumLength) : 2.0f * lowest;
    const float length = randomFloat(lowest, upper) * randomFloat(0.9f, 1.0f);
    const Line line = lineBetween(from, to);
    if (line.length <= 0.0f || 1.5f * length > line.length)
        return;
    const Pair pair = crossedPair(tracer, from, line);
    if (pair.first == nullptr)
        return;
    const float speed = randomFloat(0.25f, 0.1f);
    const float height = randomFloat(0.9f, 1.1f) * width;
    for (Particle* p : { pair.first, pair.second }) {
        p->userValue1 = line.length;
        p->userValue2 = speed;
        p->width = length;
        p->height = height;
        // Puts the centre short of halfway: a tracer of 100 on a line of 1000 starts with its
        // centre 450 units along.
        p->anchorX = (line.length - length) * -0.5f;
    }
}

// userValue1 holds the age until which the pair keeps its full alpha; updateParticle starts the
// fade after that.
void ShootingEffects::fadingPair(
    int type, int r, int g, int b, const Point& from, const Line& line, float width, float alpha, float fadeTime)
{
    const Pair pair = crossedPair(type, from, line);
    if (pair.first == nullptr)
        return;
    for (Particle* p : { pair.first, pair.second }) {
        paint(*p, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
        p->alpha = alpha;
        p->userValue1 = fadeTime;
        p->width = line.length;
        p->height = width;
        p->anchorX = -0.5f * line.length;
    }
}

void ShootingEffects::addBeam(
    int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float duration)
{
    const Line line = lineBetween(from, to);
    if (line.length <= 0.0f)
        return;
    const Pair pair = crossedPair(beam, from, line);
    if (pair.first == nullptr)
        return;
    // The rate is negative from the start, so unlike a laser a beam has no hold time. A duration
    // of zero or less sets a rate equal to the whole alpha.
    const float rate = duration <= 0.0f ? -alpha : -alpha * frameTime() / duration;
    for (Particle* p : { pair.first, pair.second }) {
        paint(*p, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
        p->alpha = alpha;
        p->rates[R::alpha] = rate;
        p->width = line.length;
        p->height = width;
        p->anchorX = -0.5f * line.length;
    }
}

void ShootingEffects::addLaser(
    int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float fadeTime)
{
    const Line line = lineBetween(from, to);
    if (line.length > 0.0f)
        fadingPair(laser, r, g, b, from, line, width, alpha, fadeTime);
}

void ShootingEffects::addLaserGlow(
    int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float fadeTime)
{
    const Line line = lineBetween(from, to);
    if (line.length > 0.0f)
        fadingPair(laserGlow, r, g, b, from, line, width, alpha, fadeTime);
}

void ShootingEffects::addTravellingSegment(int r, int g, int b, const Point& from, const Point& to, float segmentLength,
    float width, float alpha, float lifetime)
{
    const Line line = lineBetween(from, to);
    // A negative length asks for a tenth of the line: 1000 units give 100, then 80 to 120 after
    // the random factor.
    const float segment = (segmentLength < 0.0f ? 0.1f * line.length : segmentLength) * randomFloat(0.8f, 1.2f);
    if (line.length <= 0.0f || line.length < segment)
        return;
    const Pair pair = crossedPair(travellingSegment, from, line);
    if (pair.first == nullptr)
        return;
    const float height = randomFloat(0.9f, 1.1f) * width;
    for (Particle* p : { pair.first, pair.second }) {
        paint(*p, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
        p->alpha = alpha;
        p->userValue1 = lifetime;
        p->userValue2 = segment;
        p->userValue3 = line.length;
        // The segment starts with no width; updateSegment works out width and anchor from the age
        // on each update.
        p->width = 0.0f;
        p->height = height;
        p->anchorX = 0.0f;
    }
}

// Returns the second quad of the last link placed, or null if none was. The width test also turns
// away NaN and keeps the division below from dividing by zero.
Particle* ShootingEffects::addChain(
    int r, int g, int b, const Point& from, const Point& to, float width, float alpha, float fadeTime)
{
    const Line line = lineBetween(from, to);
    if (line.length <= 0.0f || !(width > 0.0f))
        return nullptr;
    // Links are stretched to fill the line exactly: length 104 and width 4 give 10 links of 10.4.
    // At the maxChainLinks cap the links just get longer.
    const float count = std::round(line.length / (2.5f * width));
    // A line shorter than 1.25 widths gets one link of its full length.
    const int links = count < 1.0f ? 1 : static_cast<int>(std::min(count, static_cast<float>(maxChainLinks)));
    const float link = line.length / static_cast<float>(links);
    const Point u { line.d[0] / line.length, line.d[1] / line.length, line.d[2] / line.length };
    Particle* last = nullptr;
    Point at = from;
    for (int i = 0; i < links; ++i) {
        const Pair pair = crossedPair(chainLink, at, line);
        if (pair.first == nullptr)
            break;
        for (Particle* p : { pair.first, pair.second }) {
            paint(*p, static_cast<float>(r), static_cast<float>(g), static_cast<float>(b));
            p->alpha = alpha;
            p->userValue1 = fadeTime;
            p->width = link;
            p->height = width;
            p->anchorX = -0.5f * link;
        }
        last = pair.second;
        for (int axis = 0; axis < 3; ++axis)
            at[axis] += u[axis] * link;
    }
    return last;
}

void ShootingEffects::addEnergyBolt(int rA, int gA, int bA, int rB, int gB, int bB, int flags, const Point& from,
    const Point& to, float reach, float width)
{
    const Line line = lineBetween(from, to);
    if (line.length <= 0.0f)
        return;
    // A twentieth of the way from colour A to colour B per step: red 0 to 200 adds 10 each time,
    // which makes 180 after 18 steps.
    const Point step { (rB - rA) * 0.05f, (gB - gA) * 0.05f, (bB - bA) * 0.05f };
    const Point u { line.d[0] / line.length, line.d[1] / line.length, line.d[2] / line.length };
    const auto colourA = [&](Particle& p) {
        paint(p, static_cast<float>(rA), static_cast<float>(gA), static_cast<float>(bA));
        p.userValue1 = step[0];
        p.userValue2 = step[1];
        p.userValue3 = step[2];
    };
    if ((flags & boltCoreFlag) != 0) {
        const Pair pair = crossedPair(boltCore, from, line);
        if (pair.first != nullptr) {
            const float height = randomFloat(0.2f, 0.24f) * width;
            for (Particle* p : { pair.first, pair.second }) {
                colourA(*p);
                p->width = 0.18f * reach;
                p->height = height;
                p->anchorX = -0.5f * p->width;
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        Particle* p = emitParticle(boltSpark);
        if (p == nullptr)
            return;
        p->width = p->height = randomFloat(0.6f, 1.2f) * width;
        const float f = randomFloat(0.0f, 0.8f);
        // Sparks that start farther out move slower: with a reach of 100, one at the start gets 2
        // to 4 and one at 80 gets 0.4 to 0.8.
        const float speed = (1.0f - f) * reach * randomFloat(0.02f, 0.04f);
        for (int axis = 0; axis < 3; ++axis) {
            (&p->x)[axis] = from[axis] + u[axis] * f * reach;
            p->rates[R::x + axis] = u[axis] * speed;
        }
        // Jitter applied to each axis on its own bends the spark slightly off the line.
        for (int axis = 0; axis < 3; ++axis)
            p->rates[R::x + axis] *= randomFloat(0.8f, 1.2f);
        colourA(*p);
    }
}

void ShootingEffects::updateFlame(Particle& p, float g)
{
    const float peak = p.userValue1;
    // This runs before the age test; the other way round it would cancel the fade that the age
    // test has just started.
    if (p.alpha >= peak) {
        p.alpha = peak;
        p.rates[R::alpha] = 0.0f;
    }
    if (p.rates[R::alpha] >= 0.0f && p.age >= 0.13f * flashTime) {
        // Scaled by the peak, so a faint halo and a bright flame take about the same time to fade.
        p.rates[R::alpha] = -0.3f * peak / flashTime;
        p.rates[R::scaleX] = p.rates[R::scaleY] = -0.1f / flashTime;
    }
    for (int r : { R::scaleX, R::scaleY, R::scaleZ })
        p.rates[r] *= std::pow(0.8f, g);
}

// The segment grows out of the start, slides along the line and shrinks into its end.
void ShootingEffects::updateSegment(Particle& p)
{
    const float lifetime = p.userValue1, segment = p.userValue2, full = p.userValue3;
    // Also keeps a zero or NaN lifetime out of the division below.
    if (!(lifetime > 0.0f) || p.age > lifetime) {
        p.dead = 1;
        return;
    }
    // The centre moves from 0 to full over the lifetime. With full 100, segment 20 and lifetime 1,
    // age 0.05 spans 0 to 10, age 0.5 spans 40 to 60 and age 0.95 spans 90 to 100.
    p.anchorX = -p.age * full / lifetime;
    const float e = -2.0f * p.anchorX;
    if (e < segment)
        p.width = e;
    else if (0.5f * segment - p.anchorX > full)
        p.width = std::max(2.0f * (full + p.anchorX), 0.0f);
    else
        p.width = segment;
}

void ShootingEffects::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    // The last line writes dead afresh, so a particle that was already dead must be remembered
    // here or it would come back to life.
    const bool wasDead = p->dead != 0;
    Effect::updateParticle(p, index);
    const float g = stepScale30();
    switch (p->type) {
    case flame:
        updateFlame(*p, g);
        break;
    case tracer: {
        const float distance = p->userValue1;
        p->anchorX -= (distance - 0.5f * p->width) * p->userValue2 * g;
        // Ends when the front edge reaches the target: with distance 1000 and width 100 that is an
        // anchor of -950.
        if (p->width >= distance || p->anchorX <= -(distance - 0.5f * p->width))
            p->dead = 1;
        break;
    }
    case chainLink:
        p->textureFrame = p->textureFrame == 2 ? 3 : 2;
        [[fallthrough]];
    case laser:
        // The sign of the rate shows whether the fade has begun, so it is set once. From an alpha
        // of 1 it takes 7 steps, against 13 for the glow below.
        if (p->rates[R::alpha] >= 0.0f && p->age > p->userValue1)
            p->rates[R::alpha] = -0.15f;
        break;
    case laserGlow:
        if (p->rates[R::alpha] >= 0.0f && p->age > p->userValue1)
            p->rates[R::alpha] = -0.08f;
        break;
    case travellingSegment:
        updateSegment(*p);
        break;
    case boltCore:
    case boltSpark:
        updateBolt(*p, g);
        break;
    default:
        break;
    }
    if (wasDead || p->dead != 0) {
        p->dead = 1;
        return;
    }
    // Alpha alone isn't enough: flames and bolts start at 0 with a rising rate and must survive.
    p->dead = (p->rates[R::alpha] < 0.0f && p->alpha <= 0.0f) ? 1 : 0;
}

void ShootingEffects::updateBolt(Particle& p, float g)
{
    if (p.age < 0.6f) {
        p.red = toByte(p.red + p.userValue1 * g);
        p.green = toByte(p.green + p.userValue2 * g);
        p.blue = toByte(p.blue + p.userValue3 * g);
    }
    if (p.type == boltCore) {
        p.scaleX += (1.0f - p.scaleX) * g * 0.12f;
        p.scaleY += (1.0f - p.scaleY) * g * 0.2f;
        // The back edge starts at the bolt's origin and the core then travels four widths per unit
        // of age.
        p.anchorX = -4.0f * p.width * p.age - 0.5f * p.width;
        if (p.age > 0.3f)
            p.rates[R::alpha] = -0.03f;
        return;
    }
    if (p.age > 0.75f)
        p.rates[R::alpha] = -0.05f;
    // Growth starts at 0.1 and loses 0.005 a step, so the spark grows for about 20 steps and then
    // shrinks.
    p.rates[R::scaleX] -= 0.005f * g;
    p.rates[R::scaleY] -= 0.005f * g;
    if (p.scaleX < 0.0f)
        p.scaleX = p.scaleY = 0.0f;
}
