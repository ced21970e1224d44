/*
 * Strikes a bolt by splitting the line between two end points into a tree of displaced midpoints
 * whose leaves become particles that fade and shrink until they die. strike is the core: it
 * resolves both ends, sets the depth and alphaRate, runs buildBolt and lets layerBolt add coloured
 * copies. The bolt settings are plain members read during the build, so they must be set before
 * strike. updateSystem replays flashes from flickerDelays, runs the base update and then lets
 * runSeries roll for more strikes. Unless keepAlive is set, the effect finishes once no particles
 * are left and no series runs.
 */
#include "engine/effects/LightningEffect.h"

#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/effects/ExplosionRecipes.h"

#include <algorithm>
#include <cmath>

namespace R = ParticleRate;

namespace {

constexpr float sheetCell = 32.0f;
constexpr int gridFrames = 4, gridSide = 2;
constexpr int planeFrame = 2, glowFrame = 1;
constexpr int neverCulled = 1;
constexpr float planeWidth = 100.0f, planeHeight = 40.0f;
constexpr float splitGlowShare = 0.85f;
constexpr float layerShrink = 0.2f, layerColourStep = 0.5f;
constexpr float seriesFadeSeconds = 0.1f;
constexpr float seriesSlowdownSeconds = 0.6f, seriesSlowdownBase = 0.4f;
constexpr float jitterUnit = 10.0f;
constexpr float flickerMin = 0.15f, flickerMax = 0.35f;
constexpr float degreesPerRadian = 57.29578f;
constexpr const char* fromTargetName = "fromTarget";
constexpr const char* toTargetName = "toTarget";

using Point = std::array<float, 3>;

float distance(const Point& a, const Point& b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void setRotations(Particle& p, int order, float x, float y, float z)
{
    p.rotationOrder = static_cast<std::uint8_t>(order);
    p.rotationX = x;
    p.rotationY = y;
    p.rotationZ = z;
}

} // namespace

LightningEffect::LightningEffect(float scale)
    : Effect(scale, 1.0f)
{
    setUp();
}

LightningEffect::LightningEffect(float sx, float sy, float sz, float ex, float ey, float ez, float scale)
    : Effect(scale, 1.0f)
{
    setUp();
    startOffset = { sx, sy, sz };
    endOffset = { ex, ey, ez };
}

void LightningEffect::setUp()
{
    className = "LightningEffect";
    setImage("lightningParticles.pvr", sheetCell, sheetCell);
    setFrameGrid(gridFrames, gridSide, gridSide);
    setCullModeRecursive(neverCulled, 0);
    setIgnoreLighting(true);
    thickness = 10.0f * effectScale;
    setPrimaryColor(255, 255, 0, 0.9f);
    setSecondaryColor(255, 255, 255, 0.9f);
    integrationMode = ParticleIntegration::perThirtieth;
}

// The flag outlives the object: endPoint takes a set flag without a child as a lost target, and a
// clear flag as an end that is just a fixed offset. setToTarget works the same way.
void LightningEffect::setFromTarget(DisplayObject* object)
{
    startBound = true;
    setChild(fromTargetName, object);
}

void LightningEffect::setToTarget(DisplayObject* object)
{
    endBound = true;
    setChild(toTargetName, object);
}

DisplayObject* LightningEffect::getFromTarget() const
{
    return dynamic_cast<DisplayObject*>(getChild(fromTargetName));
}

DisplayObject* LightningEffect::getToTarget() const
{
    return dynamic_cast<DisplayObject*>(getChild(toTargetName));
}

// The strike itself is the first flash, so a count of 3 adds two delays and a count of 1 or less
// adds none.
void LightningEffect::addFlickers(int count)
{
    for (int i = 1; i < count; ++i)
        flickerDelays.push_back(randomFloat(flickerMin, flickerMax));
}

// The radius is both the reach of the random ends and the displacement, so with 50 the first
// midpoint moves by up to 25 on an axis. seriesTimeLeft is left as it was.
void LightningEffect::startStrikeSeries(int levels, float radius, float rate)
{
    strikeSeries = true;
    depth = std::clamp(levels, 0, maxDepth);
    displacement = radius;
    seriesRadius = radius;
    seriesRate = rate;
}

void LightningEffect::stop()
{
    Effect::stop();
    if (seriesTimeLeft > 0.0f)
        seriesTimeLeft = 0.0f;
    // A time of 0 alone would mean an endless series, so the flag has to be cleared as well.
    strikeSeries = false;
}

// Picks the depth at which 2^depth segments of the wanted size come closest to the length. For
// length 100 and segment 10, q runs 20, 40, 80, 160; 80 is 20 away and 160 is 60 away, so the
// depth is 3. A tie takes the deeper level, and a very short bolt still gets depth 1.
int LightningEffect::depthForLength(float length, float segment)
{
    float p = 0.0f;
    int count = 0;
    // Doubling q: the loop ends once q passes the length (at most about 128 doublings of a
    // float), and the depth never exceeds what a bolt can draw.
    for (float q = 2.0f * segment; count < maxDepth && std::abs(length - q) <= std::abs(length - p); q *= 2.0f) {
        p = q;
        ++count;
    }
    return std::max(count, 1);
}

bool LightningEffect::endPoint(bool start, Point& out) const
{
    out = start ? startOffset : endOffset;
    DisplayObject* bound = start ? getFromTarget() : getToTarget();
    // Without an object, out keeps the raw offset; with finishOnTargetLoss off, strike draws to it
    // even if the target was lost.
    if (bound == nullptr)
        return !(start ? startBound : endBound);
    const Vector3 p = bound->localToGlobal3D(false, out[0], out[1], out[2]);
    out = { p.x, p.y, p.z };
    return true;
}

void LightningEffect::strike()
{
    Point a {}, b {};
    const bool startKept = endPoint(true, a);
    const bool endKept = endPoint(false, b);
    if (finishOnTargetLoss && (!startKept || !endKept)) {
        finish();
        return;
    }
    const float length = distance(a, b);
    if (segmentLength > 0.0f)
        depth = depthForLength(length, segmentLength);
    boltLife = std::max(frameTime(), lifeBase + randomFloat(-lifeVariation, lifeVariation));
    // Must precede buildBolt, because emitParticle copies alphaRate into the particles. In a
    // series it is about -0.33 at 30 frames a second, so those bolts vanish much faster.
    alphaRate = strikeSeries ? -frameTime() / seriesFadeSeconds : -randomFloat(0.04f, 0.06f);
    boltLength = length;
    if (length > 0.0f)
        buildBolt(0, 0, a, b, displacement, thickness);
    layerBolt();
}

// Lays narrower copies over the bolt. With thickness 10 the two passes take 2 and 4 off the
// height, and the colour goes halfway, then fully, to the secondary one. A plane's width is its
// length along the bolt, so it is kept and the segments still meet.
void LightningEffect::layerBolt()
{
    const std::vector<Particle*> originals = boltParticles;
    for (int k = 1; k <= layerPasses; ++k) {
        const float shrink = thickness * layerShrink * static_cast<float>(k);
        const float share = layerColourStep * static_cast<float>(k);
        for (Particle* source : originals) {
            Particle* copy = copyParticle(*source, false);
            copy->height -= shrink;
            if (copy->type == glow)
                copy->width -= shrink;
            const std::array<float, 3> colour {
                primaryColor[0] + (secondaryColor[0] - primaryColor[0]) * share,
                primaryColor[1] + (secondaryColor[1] - primaryColor[1]) * share,
                primaryColor[2] + (secondaryColor[2] - primaryColor[2]) * share,
            };
            ExplosionRecipes::setColour(*copy, colour, 1.0f);
        }
    }
    // The list only borrows the particles for one strike; left filled, it would make the next
    // strike copy old, possibly dead ones.
    boltParticles.clear();
}

Particle* LightningEffect::boltParticle(int type, const Point& at, float size, float t)
{
    Particle* p = emitParticle(type);
    p->x = at[0];
    p->y = at[1];
    p->z = at[2];
    p->width = p->height = size;
    if (type == boltPlane)
        p->height = t;
    p->userValue1 = boltLife;
    ExplosionRecipes::setColour(*p, primaryColor, 1.0f);
    boltParticles.push_back(p);
    return p;
}

void LightningEffect::finalSegment(const Point& a, const Point& b, float t)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The quad lies along its own x axis, so a segment towards +x needs no turn: atan2 gives 90
    // degrees and the subtraction leaves 0.
    const float yaw = std::atan2(dx, dz) * degreesPerRadian - 90.0f;
    // Rounding can push the ratio just past 1, where asin returns NaN.
    const float pitch = std::asin(std::clamp(dy / length, -1.0f, 1.0f)) * degreesPerRadian;
    for (int plane = 0; plane < 2; ++plane) {
        Particle* p = boltParticle(boltPlane, a, length, t);
        p->anchorX = -length / 2.0f;
        if (plane == 0)
            setRotations(*p, 0, 0.0f, yaw, pitch);
        else
            setRotations(*p, 1, -90.0f, -pitch, yaw);
    }
    for (const Point* end : { &a, &b })
        for (int plane = 0; plane < 2; ++plane) {
            Particle* cap = boltParticle(glow, *end, t, t);
            if (plane == 0)
                setRotations(*cap, 0, 0.0f, yaw, pitch);
            else
                setRotations(*cap, 1, -90.0f, -pitch, yaw);
        }
    boltParticle(glow, a, splitGlowShare * t * glowScale, t)->billboardMode = ParticleBillboard::flat;
    // Neighbouring segments share a point, so only the first one adds its start: 16 segments give
    // 17 points.
    if (pathPoints.empty())
        pathPoints.push_back(a);
    pathPoints.push_back(b);
}

void LightningEffect::buildBolt(int level, int branch, const Point& a, const Point& b, float d, float t)
{
    if (a == b)
        return;
    if (!(t > 0.0f))
        t = thickness;
    const int limit = std::clamp(branch > 0 ? branchDepth : depth, 0, maxDepth);
    if (level >= limit) {
        finalSegment(a, b, t);
        return;
    }
    const float h = d / 2.0f;
    const float low = verticalMode == verticalUp ? 0.0f : -h;
    const float high = verticalMode == verticalDown ? 0.0f : h;
    const Point m { (a[0] + b[0]) / 2.0f + randomFloat(-h, h), (a[1] + b[1]) / 2.0f + randomFloat(low, high),
        (a[2] + b[2]) / 2.0f + randomFloat(-h, h) };
    if (level == 0)
        pathPoints.clear();
    // The half nearer to a goes first, which keeps pathPoints in order from a to b.
    buildBolt(level + 1, 0, a, m, h, t);
    buildBolt(level + 1, 0, m, b, h, t);
    if (branch <= 0)
        boltParticle(glow, b, splitGlowShare * t * glowScale, t)->billboardMode = ParticleBillboard::flat;
}

Particle* LightningEffect::emitParticle(int type)
{
    Particle* p = Effect::emitParticle(type);
    if (type == glow) {
        p->textureFrame = glowFrame;
        p->width = p->height = thickness * glowScale;
        p->rates[R::scaleX] = p->rates[R::scaleY] = alphaRate;
    } else if (type == boltPlane) {
        p->textureFrame = planeFrame;
        p->width = planeWidth;
        p->height = planeHeight;
        // Only the height shrinks with the fade; a shrinking width would open gaps between the
        // segments.
        p->rates[R::scaleY] = alphaRate;
    }
    if (type == glow || type == boltPlane) {
        p->rates[R::alpha] = alphaRate;
        ExplosionRecipes::setColour(*p, primaryColor, 1.0f);
    }
    return p;
}

// The ends are opposite vectors of 0.8 to 1.0 of the radius, so a radius of 50 gives bolts 80 to
// 100 long through the centre. Without a radius the offsets stay as set.
void LightningEffect::randomStrike()
{
    clearParticles();
    if (seriesRadius > 0.0f) {
        float v[3] = { 0.0f, seriesRadius * randomFloat(0.8f, 1.0f), 0.0f };
        if (turnAboutX)
            rotateAroundX(v, randomFloat(0.0f, 360.0f));
        if (turnAboutZ)
            rotateAroundZ(v, randomFloat(0.0f, 360.0f));
        startOffset = { v[0], v[1], v[2] };
        endOffset = { -v[0], -v[1], -v[2] };
    }
    // The jitter goes through the member because layerBolt reads it too. Restoring it keeps the
    // changes from adding up over the series.
    const float kept = thickness;
    thickness += randomFloat(-thicknessJitter, thicknessJitter) * jitterUnit;
    strike();
    thickness = kept;
}

void LightningEffect::runSeries()
{
    const float r = seriesTimeLeft;
    const float step = stepScale30();
    bool fire = false;
    if (r <= 0.0f || r >= seriesSlowdownSeconds)
        fire = randomChance(seriesRate * step);
    // A timed series thins out at its end: the factor is 1.0 at 0.6 seconds left, 0.9 at 0.5 and
    // 0.5 at 0.1, so the chance falls without a jump.
    if (!fire && r < seriesSlowdownSeconds)
        fire = randomChance((r + seriesSlowdownBase) * seriesRate * step);
    if (fire)
        randomStrike();
    if (r > 0.0f) {
        seriesTimeLeft -= getTimeStep();
        if (seriesTimeLeft <= 0.0f)
            strikeSeries = false;
    }
}

void LightningEffect::updateSystem()
{
    if (!isActive(false, true)) {
        updateTimers();
        return;
    }
    if (!keepAlive && (playing || stopping) && getParticleCount() == 0 && !strikeSeries) {
        finish();
        return;
    }
    if (!flickerDelays.empty()) {
        if (flickerTimer > flickerDelays.back()) {
            // Subtracting the delay instead of zeroing the timer carries the overshoot into the
            // next wait.
            flickerTimer -= flickerDelays.back();
            flickerDelays.pop_back();
            for (Particle* p = firstParticle(); p != nullptr; p = p->next) {
                p->alpha = 1.0f;
                p->scaleX = p->scaleY = 1.0f;
            }
        }
        flickerTimer += getTimeStep();
    }
    Effect::updateSystem();
    if (strikeSeries && !finished)
        runSeries();
}

void LightningEffect::updateParticle(Particle* p, int index)
{
    if (p == nullptr)
        return;
    Effect::updateParticle(p, index);
    // Faded particles are kept while flashes are pending, since updateSystem relights these same
    // particles; after the last flash they fade once more and die.
    if (flickerDelays.empty() && ((p->alpha <= 0.0f && p->rates[R::alpha] < 0.0f) || p->scaleY <= 0.0f))
        p->dead = 1;
}
