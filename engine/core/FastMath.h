// FastMath: the trigonometric lookup tables, table-driven sine/cosine/arcsine/arctangent and
// the small numeric helpers (ids, sign, clamping, distances, colours, angles, Elo ratings).
//
// Angles are degrees in every interface; the tables work in radians inside. The tables are
// built once by a start-up counter that every unit including this header bumps (the same
// scheme as the standard streams), so they are ready before any other unit's static
// initialiser rotates anything, and are read-only afterwards (any thread may read them).
// Every result here is computed in a fixed precision and order: the lockstep simulation
// reads rotations and the Elo change, and every peer must get the same bits.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <span>

inline constexpr int cosineTableSteps = 8192; // steps per quarter turn
inline constexpr int inverseTableSteps = 4096;

// cosineTable[i] = cos(i / 8192 * pi/2) for i < 8192, entry 8192 = 0 exactly.
extern const std::array<float, cosineTableSteps + 1>& cosineTable;
// asinTable[i] = asin(i / 4096), entry 4096 = pi/2.
extern const std::array<float, inverseTableSteps + 1>& asinTable;
// atanTable[i] = atan(i / 4096), entry 4096 = pi/4.
extern const std::array<float, inverseTableSteps + 1>& atanTable;

namespace fast_math_detail {
// The sines of the whole turn in 32768 steps, read from cosineTable by the quarter-turn
// symmetries (so every entry is the value the quarter table gives), followed by a repeat of
// the first quarter: sin(k) = entry k and cos(k) = entry k + 8192. One load each instead
// of the quadrant arithmetic keeps fastSinCos short; the table takes 160 KB.
inline constexpr int sineTurnTableSize = 4 * cosineTableSteps + cosineTableSteps;
extern const std::array<float, sineTurnTableSize>& sineTurnTable;

// Builds the tables on the first construction in the process; later ones do nothing.
struct MathTablesInitializer {
    MathTablesInitializer();
};
} // namespace fast_math_detail
// One per including unit: guarantees the tables exist before that unit's own statics.
static const fast_math_detail::MathTablesInitializer mathTablesInitializer;

struct SinCos {
    float sin;
    float cos;
};

// Sine and cosine of an angle in degrees from the quarter-turn table: the nearest-lower
// entry k of 32768 per turn (cos = T[k], sin = T[8192 - k] in the first quadrant, the
// others by symmetry), no interpolation, a step of 360/32768 degrees. A negative whole
// number of turns (and -0) reads k = 32767; NaN and infinities read k = 0 or 32767, never
// NaN. Nothing branches.
inline SinCos fastSinCos(float degrees)
{
    const float turns = degrees * 0.0027777778f;
    // From 2^23 on every float is a whole number of turns; from 2^31 on (infinities and NaN
    // included) the integer part is taken as 0 so that the conversion below stays defined.
    // Either way the fraction is 0, or 1 when negative; NaN gives 0 or 1 by its sign.
    const float small = std::fabs(turns) < 2147483648.0f ? turns : 0.0f;
    // 1.0f for a negative sign (-0 included), made from the sign bit without a branch: the
    // sign of arbitrary angles is unpredictable.
    const int32_t sign = std::bit_cast<int32_t>(turns) >> 31;
    const float negative = std::bit_cast<float>(static_cast<uint32_t>(sign) & 0x3F800000u);
    // turns - trunc(turns) + negative, with no library call for the truncation.
    const float fraction = small - static_cast<float>(static_cast<int32_t>(small)) + negative;
    const int k = std::min(static_cast<int>(fraction * 32768.0f), 32767);
    return { fast_math_detail::sineTurnTable[static_cast<std::size_t>(k)],
        fast_math_detail::sineTurnTable[static_cast<std::size_t>(k + 8192)] };
}

// asin from the table (radians); inputs beyond +-1 (and NaN) read as +-pi/2.
float fastAsin(float v);
// atan from the table (radians) for ratios up to 1 in magnitude; larger ratios (and NaN)
// read as +-pi/4. Callers building a full atan2 fold the octant themselves.
float fastAtan(float v);

// In-place rotations of a vector by degrees (x untouched / y untouched / z untouched).
// rotateAroundZ reads and writes only v[0] and v[1], so it serves 2-vectors too.
void rotateAroundX(float* v, float degrees);
void rotateAroundY(float* v, float degrees);
void rotateAroundZ(float* v, float degrees);

// Adds one to the process-wide id counter and returns it; the first id is 1. Game thread.
int32_t nextUniqueId();
// Test fixtures only: restarts the id counter so that the next id is 1.
void resetUniqueIdsForTests();

// +1 for 0 and positive values, -1 for negative ones, 0 for NaN.
int signOf(double x);

// Clamps the variable to [low, high]; with inclusiveHigh false (and high > low) a result at
// high becomes high - 1. The variable is written only when the value lay outside
// [low, high] or was moved down from high. Returns the clamped value.
int clampInPlace(int& value, int low, int high, bool inclusiveHigh);

// low <= value <= high (false for NaN).
bool isBetween(float value, float low, float high);

float distance3D(float x1, float y1, float z1, float x2, float y2, float z2);
float distanceSquared3D(float x1, float y1, float z1, float x2, float y2, float z2);
float distanceSquared(float x1, float y1, float z1, float x2, float y2, float z2);
float distance2D(float x1, float y1, float x2, float y2);
// distance3D between the positions (x, y, z) of two 3-D display objects.
template <typename Positioned> float distanceBetweenObjects(const Positioned& a, const Positioned& b)
{
    return distance3D(a.x, a.y, a.z, b.x, b.y, b.z);
}

// Packed 0xRRGGBB colours.
void splitColor(uint32_t colour, std::span<int, 3> out);
std::array<float, 3> splitColorToFloats(uint32_t colour);
// (r << 16) | (g << 8) | b without masking; callers pass channels of 0..255.
uint32_t makeColor(int r, int g, int b);
// makeColor of the three values truncated toward zero (out-of-range values saturate).
uint32_t makeColorFromFloats(float r, float g, float b);
uint32_t lerpColor(uint32_t from, uint32_t to, float t);

float lerp(float a, float b, float t);
// Moves each of the three angles (degrees) toward its target by t along the shorter way.
void lerpAngles(float& a, float& b, float& c, float toA, float toB, float toC, float t);
// Brings an angle above high or below low into range by whole turns.
float wrapAngleToRange(float angle, float low, float high);

// Rating change after a versus match with the Elo formula: equal ratings, a win and k = 32
// give +16. Double precision in a fixed order; the result rounds halves away from zero.
int eloRatingChange(int ownRating, int otherRating, bool won, int k);
