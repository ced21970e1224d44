/*
 * Checks the table-based trigonometry and the small numeric helpers around it: rotations,
 * clamping, distances, colours, angles and rating changes. Sine and cosine share one quarter-turn
 * table that is read by symmetry, and many expectations are therefore exact table entries instead
 * of tolerances. Most helpers are called with plain values; the id counter alone is reset by its
 * test, because it keeps its count between calls.
 */
#include "engine/core/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(FastMath, TablesHoldTheirLastEntriesExactly)
{
    // Both ends of the range are stored, hence one entry more than a power of two. The cosine
    // table covers 0 to 90 degrees in 8192 steps, and the other two cover inputs 0 to 1 in 4096
    // steps, so entry 2048 belongs to 0.5.
    EXPECT_EQ(cosineTable.size(), 8193u);
    EXPECT_EQ(asinTable.size(), 4097u);
    EXPECT_EQ(atanTable.size(), 4097u);
    EXPECT_EQ(cosineTable[0], 1.0f);
    EXPECT_EQ(cosineTable[8192], 0.0f);
    EXPECT_EQ(asinTable[4096], 1.5707964f);
    EXPECT_EQ(atanTable[4096], 0.7853982f);
    EXPECT_EQ(asinTable[0], 0.0f);
    EXPECT_EQ(atanTable[2048], static_cast<float>(std::atan(0.5)));
    EXPECT_EQ(cosineTable[4096], static_cast<float>(std::cos(static_cast<double>(0.5f * 1.5707964f))));
}

struct SinCosCase {
    float degrees;
    float sin;
    float cos;
};

TEST(FastMath, FastSinCosGivesExactValuesAtTheQuarterTurns)
{
    const SinCosCase cases[] = {
        { 0.0f, 0.0f, 1.0f },
        { 90.0f, 1.0f, 0.0f },
        { 180.0f, 0.0f, -1.0f },
        { -90.0f, -1.0f, 0.0f },
        { 270.0f, -1.0f, 0.0f },
        { 360.0f, 0.0f, 1.0f },
        { 720.0f, 0.0f, 1.0f },
    };
    for (const auto& c : cases) {
        const SinCos r = fastSinCos(c.degrees);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so a zero entry that is read with a minus sign
        // passes too.
        EXPECT_EQ(r.sin, c.sin) << c.degrees;
        EXPECT_EQ(r.cos, c.cos) << c.degrees;
    }
}

TEST(FastMath, NegativeWholeTurnsReadTheLastEntryOfTheTurn)
{
    // k = 32767: cos = T[1], sin = -T[8191].
    for (const float degrees : { -360.0f, -720.0f, -0.0f }) {
        const SinCos r = fastSinCos(degrees);
        EXPECT_EQ(r.cos, cosineTable[1]) << degrees;
        EXPECT_EQ(r.sin, -cosineTable[8191]) << degrees;
    }
}

TEST(FastMath, FastSinCosReadsTheQuarterTableBySymmetry)
{
    const auto& t = cosineTable;
    // A full turn has 4 * 8192 = 32768 steps. For k = 10000, in the second quarter, the cosine is
    // -t[6384] and the sine is t[1808].
    for (int k = 0; k < 32768; ++k) {
        float sin, cos;
        if (k < 8192) {
            cos = t[k];
            sin = t[8192 - k];
        } else if (k < 16384) {
            cos = -t[16384 - k];
            sin = t[k - 8192];
        } else if (k < 24576) {
            cos = -t[k - 16384];
            sin = -t[24576 - k];
        } else {
            cos = t[32768 - k];
            sin = -t[k - 24576];
        }
        // The middle of step k, well away from the rounding at its edges.
        const float degrees = (static_cast<float>(k) + 0.5f) * (360.0f / 32768.0f);
        const SinCos r = fastSinCos(degrees);
        ASSERT_EQ(r.sin, sin) << k;
        ASSERT_EQ(r.cos, cos) << k;
    }
}

TEST(FastMath, FastSinCosStaysWithinOneTableStepOfTheLibrary)
{
    // An angle is cut down to the start of its step, so it is off by less than one step, about
    // 0.00019 radians. Sine and cosine change no faster than the angle does, which bounds their
    // error by the same amount. The extra 1% leaves room for float rounding.
    const double step = 2.0 * 3.14159265358979 / 32768.0;
    for (float degrees = -1000.0f; degrees < 1000.0f; degrees += 0.37f) {
        const SinCos r = fastSinCos(degrees);
        const double radians = static_cast<double>(degrees) * 3.14159265358979 / 180.0;
        EXPECT_NEAR(r.sin, std::sin(radians), step * 1.01) << degrees;
        EXPECT_NEAR(r.cos, std::cos(radians), step * 1.01) << degrees;
    }
}

TEST(FastMath, FastSinCosNeverReturnsNaN)
{
    // No particular result is expected for these inputs, only that a number comes back.
    for (const float degrees : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
             -std::numeric_limits<float>::infinity(), 1e30f }) {
        const SinCos r = fastSinCos(degrees);
        EXPECT_FALSE(std::isnan(r.sin));
        EXPECT_FALSE(std::isnan(r.cos));
    }
}

TEST(FastMath, ArcsineAndArctangentReadTheTablesWithTheInputSign)
{
    EXPECT_EQ(fastAsin(1.0f), 1.5707964f);
    // Inputs beyond 1 in size read the last entry, and the sign is put back afterwards: -2 gives
    // minus the entry for 1.
    EXPECT_EQ(fastAsin(-2.0f), -1.5707964f);
    EXPECT_EQ(fastAsin(0.5f), asinTable[2048]);
    EXPECT_EQ(fastAsin(-0.5f), -asinTable[2048]);
    EXPECT_EQ(fastAtan(0.5f), atanTable[2048]);
    EXPECT_EQ(fastAtan(-3.0f), -0.7853982f);
    EXPECT_EQ(fastAtan(0.0f), 0.0f);
    EXPECT_FALSE(std::isnan(fastAsin(std::numeric_limits<float>::quiet_NaN())));
}

TEST(FastMath, RotationsFollowTheRightHandRule)
{
    // The vector is carried from one rotation to the next, going from X to Y to Z and back to X.
    // The exact comparisons need a sine and cosine of exactly 1 and 0 at 90 degrees.
    float v[3] = { 1.0f, 0.0f, 0.0f };
    rotateAroundZ(v, 90.0f);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_EQ(v[2], 0.0f);
    rotateAroundX(v, 90.0f);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 1.0f);
    rotateAroundY(v, 90.0f);
    EXPECT_EQ(v[0], 1.0f);
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_EQ(v[2], 0.0f);
}

TEST(FastMath, RotateAroundZTouchesOnlyTwoComponents)
{
    // Two elements on purpose: access to a third component would run past the array.
    float v[2] = { 0.0f, 2.0f };
    rotateAroundZ(v, 90.0f);
    EXPECT_EQ(v[0], -2.0f);
    EXPECT_EQ(v[1], 0.0f);
}

TEST(FastMath, UniqueIdsCountUpFromOne)
{
    // The counter is shared by the whole program, so it is reset first to make the numbers
    // predictable and again at the end for the tests that follow.
    resetUniqueIdsForTests();
    EXPECT_EQ(nextUniqueId(), 1);
    EXPECT_EQ(nextUniqueId(), 2);
    EXPECT_EQ(nextUniqueId(), 3);
    resetUniqueIdsForTests();
}

TEST(FastMath, SignOfTreatsZeroAsPositiveAndNaNAsZero)
{
    EXPECT_EQ(signOf(0.0), 1);
    EXPECT_EQ(signOf(-0.0), 1);
    EXPECT_EQ(signOf(-3.5), -1);
    EXPECT_EQ(signOf(2.0), 1);
    EXPECT_EQ(signOf(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(signOf(-std::numeric_limits<double>::infinity()), -1);
}

struct ClampCase {
    int value;
    int low;
    int high;
    bool inclusive;
    int result;
};

TEST(FastMath, ClampInPlaceHonoursTheExclusiveUpperBound)
{
    // With an exclusive bound the largest result is high - 1, so 15 in 0 to 10 becomes 9. In the
    // last row high - 1 = 4 lies below low, and the lower bound wins with 5.
    const ClampCase cases[] = {
        { 10, 0, 10, true, 10 },
        { 10, 0, 10, false, 9 },
        { 15, 0, 10, false, 9 },
        { 15, 0, 10, true, 10 },
        { -3, 0, 10, false, 0 },
        { 5, 0, 10, false, 5 },
        { 5, 5, 5, false, 5 },
    };
    for (const auto& c : cases) {
        int v = c.value;
        EXPECT_EQ(clampInPlace(v, c.low, c.high, c.inclusive), c.result) << c.value;
        EXPECT_EQ(v, c.result) << c.value;
    }
}

TEST(FastMath, IsBetweenIsInclusiveAndFalseForNaN)
{
    EXPECT_TRUE(isBetween(1.0f, 1.0f, 2.0f));
    EXPECT_TRUE(isBetween(2.0f, 1.0f, 2.0f));
    EXPECT_FALSE(isBetween(2.5f, 1.0f, 2.0f));
    // Comparisons with NaN are false, so it lies in no range.
    EXPECT_FALSE(isBetween(std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f));
}

TEST(FastMath, DistancesMeasureEuclideanLength)
{
    // The differences are 3, 4 and 12: 9 + 16 + 144 = 169, whose root is 13.
    EXPECT_EQ(distance3D(1, 2, 3, 4, 6, 15), 13.0f);
    EXPECT_EQ(distanceSquared3D(1, 2, 3, 4, 6, 15), 169.0f);
    EXPECT_EQ(distanceSquared(1, 2, 3, 4, 6, 15), 169.0f);
    EXPECT_EQ(distance2D(0, 0, 3, 4), 5.0f);
    struct Positioned {
        float x, y, z;
    };
    EXPECT_EQ(distanceBetweenObjects(Positioned { 1, 2, 3 }, Positioned { 4, 6, 15 }), 13.0f);
}

TEST(FastMath, ColoursSplitAndPackByChannel)
{
    int channels[3];
    splitColor(0x12AB7Fu, channels);
    EXPECT_EQ(channels[0], 0x12);
    EXPECT_EQ(channels[1], 0xAB);
    EXPECT_EQ(channels[2], 0x7F);
    const auto f = splitColorToFloats(0xFF8001u);
    EXPECT_EQ(f[0], 255.0f);
    EXPECT_EQ(f[1], 128.0f);
    EXPECT_EQ(f[2], 1.0f);
    EXPECT_EQ(makeColor(0x12, 0xAB, 0x7F), 0x12AB7Fu);
    // Float channels run from 0 to 255 and lose their fraction: 18.9 becomes 18 and 127.99 becomes
    // 127. The blends below do the same, as 255 * 0.5 = 127.5 gives 127 in either direction.
    EXPECT_EQ(makeColorFromFloats(18.9f, 171.2f, 127.99f), 0x12AB7Fu);
    EXPECT_EQ(lerpColor(0x000000u, 0xFF6410u, 0.5f), makeColor(127, 50, 8));
    EXPECT_EQ(lerpColor(0xFF0000u, 0x000000u, 0.5f), makeColor(127, 0, 0));
}

TEST(FastMath, LerpAnglesTakesTheShortWay)
{
    float a = 170.0f, b = 10.0f, c = -170.0f;
    // The first three arguments are changed in place. From 170 to -170 the short way is +20, so
    // half of it gives 180; the third angle goes the other way to -180. Results are not wrapped
    // back into a range.
    lerpAngles(a, b, c, -170.0f, 30.0f, 170.0f, 0.5f);
    EXPECT_EQ(a, 180.0f);
    EXPECT_EQ(b, 20.0f);
    EXPECT_EQ(c, -180.0f);
    EXPECT_EQ(lerp(2.0f, 4.0f, 0.25f), 2.5f);
}

TEST(FastMath, WrapAngleToRangeMovesByWholeTurns)
{
    EXPECT_EQ(wrapAngleToRange(370.0f, -180.0f, 180.0f), 10.0f);
    EXPECT_EQ(wrapAngleToRange(-190.0f, -180.0f, 180.0f), 170.0f);
    // Takes off more than one turn: 900 - 720 = 180.
    EXPECT_EQ(wrapAngleToRange(900.0f, 0.0f, 360.0f), 180.0f);
    EXPECT_EQ(wrapAngleToRange(45.0f, 0.0f, 360.0f), 45.0f);
}

struct EloCase {
    int own;
    int other;
    bool won;
    int k;
    int change;
};

TEST(FastMath, EloRatingChangeMatchesTheWorkedExamples)
{
    // Against a rating 400 points higher the expected score is 1 / 11, so a win earns 32 * 10 / 11
    // = 29.09, rounded to 29. The favourite's win earns 2.91, which becomes 3, so the result is
    // rounded and not cut off.
    const EloCase cases[] = {
        { 1500, 1500, true, 32, 16 },
        { 1500, 1500, false, 32, -16 },
        { 1500, 1900, true, 32, 29 },
        { 1900, 1500, false, 32, -29 },
        { 1900, 1500, true, 32, 3 },
        { 1500, 1900, false, 32, -3 },
        { 1000, 1000, true, 0, 0 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eloRatingChange(c.own, c.other, c.won, c.k), c.change) << c.own << " vs " << c.other;
    }
}

TEST(FastMath, EloRatingChangeSurvivesExtremeRatings)
{
    // The difference between these ratings does not fit in an int and has to be formed in a wider
    // type. The expected score then reaches 0 or 1, giving the full k or nothing.
    EXPECT_EQ(eloRatingChange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), true, 32), 32);
    EXPECT_EQ(eloRatingChange(std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), true, 32), 0);
}

} // namespace
