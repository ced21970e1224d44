/*
 * Fills the lookup tables at start-up and serves arcsine, arctangent and rotations from them, next
 * to small helpers for ids, clamping, distances, colours, angles and ratings. The first
 * MathTablesInitializer constructed builds the quarter-turn cosines and then derives the
 * whole-turn sines from them, so the order inside buildTables matters. The rotations reach the
 * whole-turn table through fastSinCos. Only the id counter keeps changing after start-up.
 */
#include "engine/core/FastMath.h"

#include "engine/core/SaturatingCast.h"

#include <limits>

namespace {

// Static storage without an initialiser is zeroed before any constructor runs, so no later
// initialisation of this unit can wipe tables that another unit's initializer has already built.
alignas(64) std::array<float, cosineTableSteps + 1> cosineStorage;
alignas(64) std::array<float, inverseTableSteps + 1> asinStorage;
alignas(64) std::array<float, fast_math_detail::sineTurnTableSize> sineTurnStorage;
alignas(64) std::array<float, inverseTableSteps + 1> atanStorage;

int tablesInitCount = 0;

constexpr float halfPi = 1.5707964f;
constexpr float quarterPi = 0.7853982f;

// The angles and arguments are formed in single precision and the functions taken in
// double precision, then stored as single: the table contents are part of what every
// peer must agree on.
void buildTables()
{
    for (int i = 0; i < cosineTableSteps; ++i) {
        const float angle = (static_cast<float>(i) * (1.0f / 8192.0f)) * halfPi;
        cosineStorage[i] = static_cast<float>(std::cos(static_cast<double>(angle)));
    }
    // Set by hand because halfPi as a float lies slightly above pi/2, so the computed cosine would
    // be a tiny negative number instead of 0.
    cosineStorage[cosineTableSteps] = 0.0f;
    // Entry k of the turn table is the sine that the quarter-turn rules give for k; those
    // rules make the cosine of k the sine of k + 8192, hence the repeated first quarter.
    const auto& t = cosineStorage;
    // The quarters read the cosine table backward, forward, then both again negated: k = 8192
    // gives t[0] = 1, and k = 24576 gives -t[0] = -1.
    for (int k = 0; k < 4 * cosineTableSteps; ++k) {
        float sine;
        if (k < 8192) {
            sine = t[8192 - k];
        } else if (k < 16384) {
            sine = t[k - 8192];
        } else if (k < 24576) {
            sine = -t[24576 - k];
        } else {
            sine = -t[k - 24576];
        }
        sineTurnStorage[k] = sine;
    }
    // fastSinCos reads its cosine at k + 8192 with k up to 32767, so the highest index is 40959,
    // the last entry filled here.
    for (int k = 0; k < cosineTableSteps; ++k) {
        sineTurnStorage[4 * cosineTableSteps + k] = sineTurnStorage[k];
    }
    for (int i = 0; i < inverseTableSteps; ++i) {
        const float argument = static_cast<float>(i) * (1.0f / 4096.0f);
        asinStorage[i] = static_cast<float>(std::asin(static_cast<double>(argument)));
        atanStorage[i] = static_cast<float>(std::atan(static_cast<double>(argument)));
    }
    asinStorage[inverseTableSteps] = halfPi;
    atanStorage[inverseTableSteps] = quarterPi;
}

int32_t uniqueIdCounter = 0;

float tableLookup(const std::array<float, inverseTableSteps + 1>& table, float v)
{
    // fmin returns the other operand for NaN, so NaN reads the last entry.
    const float magnitude = std::fmin(std::fabs(v), 1.0f);
    // The cap at 1 keeps k within 0..4096. The index truncates without interpolation: 0.5 reads
    // entry 2048. Only magnitudes are stored; both functions are odd, so the sign of v is put back
    // afterwards.
    const int k = static_cast<int>(magnitude * 4096.0f);
    return std::copysign(table[k], v);
}

} // namespace

const std::array<float, cosineTableSteps + 1>& cosineTable = cosineStorage;
const std::array<float, inverseTableSteps + 1>& asinTable = asinStorage;
const std::array<float, inverseTableSteps + 1>& atanTable = atanStorage;
const std::array<float, fast_math_detail::sineTurnTableSize>& fast_math_detail::sineTurnTable = sineTurnStorage;

fast_math_detail::MathTablesInitializer::MathTablesInitializer()
{
    // The counter is zero before any dynamic initialiser runs, so whichever unit comes first
    // builds the tables.
    if (tablesInitCount++ == 0) {
        buildTables();
    }
}

float fastAsin(float v)
{
    return tableLookup(asinTable, v);
}

float fastAtan(float v)
{
    return tableLookup(atanTable, v);
}

void rotateAroundX(float* v, float degrees)
{
    const SinCos r = fastSinCos(degrees);
    // Both old components are saved first, since the second formula still needs the value the
    // first one overwrites.
    const float y = v[1];
    const float z = v[2];
    v[1] = y * r.cos - z * r.sin;
    v[2] = y * r.sin + z * r.cos;
}

void rotateAroundY(float* v, float degrees)
{
    const SinCos r = fastSinCos(degrees);
    const float x = v[0];
    // The signs differ from the other two rotations: a positive angle turns +z toward +x here,
    // while X turns +y toward +z and Z turns +x toward +y.
    const float z = v[2];
    v[0] = x * r.cos + z * r.sin;
    v[2] = z * r.cos - x * r.sin;
}

void rotateAroundZ(float* v, float degrees)
{
    const SinCos r = fastSinCos(degrees);
    const float x = v[0];
    const float y = v[1];
    v[0] = x * r.cos - y * r.sin;
    v[1] = x * r.sin + y * r.cos;
}

int32_t nextUniqueId()
{
    // Wraps instead of overflowing after 2^31 ids.
    uniqueIdCounter = static_cast<int32_t>(static_cast<uint32_t>(uniqueIdCounter) + 1u);
    return uniqueIdCounter;
}

void resetUniqueIdsForTests()
{
    uniqueIdCounter = 0;
}

int signOf(double x)
{
    // Comes before the sign bit test so that -0.0 also gives 1.
    if (x == 0.0) {
        return 1;
    }
    if (std::isnan(x)) {
        return 0;
    }
    // x / |x| is -1 or +1 for every finite value; infinities would give NaN, so the sign
    // is read directly.
    return std::signbit(x) ? -1 : 1;
}

int clampInPlace(int& value, int low, int high, bool inclusiveHigh)
{
    int r = value;
    if (r < low) {
        r = low;
    } else if (r > high) {
        r = high;
    }
    // Requiring high > low keeps the result from dropping below low: with low = high = 5 the
    // answer stays 5.
    if (!inclusiveHigh && high > low && r >= high) {
        r = high - 1;
    }
    // With 0..10 and an exclusive high, a value of 10 passes both range tests but r is 9, so `r <
    // value` triggers the write.
    if (value < low || value > high || r < value) {
        value = r;
    }
    return r;
}

bool isBetween(float value, float low, float high)
{
    return low <= value && value <= high;
}

float distance3D(float x1, float y1, float z1, float x2, float y2, float z2)
{
    return std::sqrt(distanceSquared3D(x1, y1, z1, x2, y2, z2));
}

float distanceSquared3D(float x1, float y1, float z1, float x2, float y2, float z2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float dz = z2 - z1;
    return dx * dx + dy * dy + dz * dz;
}

float distanceSquared(float x1, float y1, float z1, float x2, float y2, float z2)
{
    return distanceSquared3D(x1, y1, z1, x2, y2, z2);
}

float distance2D(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

void splitColor(uint32_t colour, std::span<int, 3> out)
{
    // Bits 24 to 31 are ignored: 0xFF8040 gives 255, 128, 64.
    out[0] = static_cast<int>((colour >> 16) & 255u);
    out[1] = static_cast<int>((colour >> 8) & 255u);
    out[2] = static_cast<int>(colour & 255u);
}

std::array<float, 3> splitColorToFloats(uint32_t colour)
{
    return { static_cast<float>((colour >> 16) & 255u), static_cast<float>((colour >> 8) & 255u),
        static_cast<float>(colour & 255u) };
}

uint32_t makeColor(int r, int g, int b)
{
    // A channel above 255 spills into its neighbour: g = 256 sets the lowest bit of red.
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

uint32_t makeColorFromFloats(float r, float g, float b)
{
    return makeColor(saturatingTruncate(r), saturatingTruncate(g), saturatingTruncate(b));
}

uint32_t lerpColor(uint32_t from, uint32_t to, float t)
{
    const auto channel = [t](uint32_t a, uint32_t b, int shift) {
        // Channels become signed so that a falling one works: 200 to 100 at t = 0.25 gives 175. t
        // is not clamped, so callers keep it in 0..1 to keep channels in range.
        const int ca = static_cast<int>((a >> shift) & 255u);
        const int cb = static_cast<int>((b >> shift) & 255u);
        return saturatingTruncate(static_cast<float>(cb - ca) * t + static_cast<float>(ca));
    };
    const int r = channel(from, to, 16);
    const int g = channel(from, to, 8);
    const int b = channel(from, to, 0);
    return makeColor(r, g, b);
}

float lerp(float a, float b, float t)
{
    // Rounding can make t = 1 miss b when the magnitudes differ widely.
    return (b - a) * t + a;
}

namespace {
float lerpAngle(float from, float to, float t)
{
    // From 350 to 10, d is -340 and becomes 20, so t = 0.5 gives 360; the result is not wrapped.
    // One correction finds the shorter way only while the inputs differ by at most 540 degrees.
    float d = to - from;
    if (d > 180.0f) {
        d -= 360.0f;
    } else if (d < -180.0f) {
        d += 360.0f;
    }
    return from + d * t;
}
} // namespace

void lerpAngles(float& a, float& b, float& c, float toA, float toB, float toC, float t)
{
    a = lerpAngle(a, toA, t);
    b = lerpAngle(b, toB, t);
    c = lerpAngle(c, toC, t);
}

float wrapAngleToRange(float angle, float low, float high)
{
    // With a range of 0..360, 725 needs ceil(365 / 360) = 2 turns and becomes 5. The range must
    // span at least 360 degrees, or the result can land beyond the other bound.
    if (angle > high) {
        return angle - std::ceil((angle - high) / 360.0f) * 360.0f;
    }
    if (angle < low) {
        return angle + std::ceil((low - angle) / 360.0f) * 360.0f;
    }
    return angle;
}

int eloRatingChange(int ownRating, int otherRating, bool won, int k)
{
    // The difference is taken in 64 bits so extreme ratings cannot overflow.
    const int64_t diff = static_cast<int64_t>(otherRating) - static_cast<int64_t>(ownRating);
    const double diffD = static_cast<double>(static_cast<float>(diff));
    // Own 1500 against 1700 gives an expected score of about 0.24, so with k = 32 a win yields +24
    // and a loss -8.
    const double expectedD = 1.0 / (std::pow(10.0, diffD / 400.0) + 1.0);
    const float expected = static_cast<float>(expectedD);
    const float change = ((won ? 1.0f : 0.0f) - expected) * static_cast<float>(k);
    return static_cast<int>(std::lround(change));
}
