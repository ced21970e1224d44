/*
 * Checks the arithmetic of a number held inside a range: how it reacts to new values, new range
 * ends, fractions and not-a-number input. Each test builds its own Progress, so no state passes
 * between them.
 */
#include "engine/ui/Progress.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The upper limit is applied first and the lower one last, so with the range 10..0 a value of 5
// drops to 0 and is then raised to 10. An empty range such as 4..4 must give the fraction 0, not
// the result of 0 / 0.
TEST(ProgressTest, ValuesAreClampedWithTheMinimumWinningAnInvertedRange)
{
    struct Case {
        double minimum;
        double maximum;
        double set;
        double stored;
        double fraction;
    };
    const Case cases[] = {
        { 0, 10, 5, 5, 0.5 },
        { 0, 10, 12, 10, 1.0 },
        { 0, 10, -3, 0, 0.0 },
        { 10, 0, 5, 10, 0.0 },
        { 4, 4, 9, 4, 0.0 },
    };
    for (const Case& c : cases) {
        Progress progress;
        progress.setRange(c.minimum, c.maximum);
        progress.setValue(false, c.set);
        EXPECT_DOUBLE_EQ(progress.getValue(), c.stored) << c.minimum << ".." << c.maximum << " " << c.set;
        EXPECT_DOUBLE_EQ(progress.getFraction(), c.fraction) << c.minimum << ".." << c.maximum << " " << c.set;
    }
}

TEST(ProgressTest, RangeChangesClampTheCurrentValueAgain)
{
    Progress progress(0.0, 100.0, 80.0);
    EXPECT_DOUBLE_EQ(progress.getValue(), 80.0);
    progress.setMaximum(50.0);
    EXPECT_DOUBLE_EQ(progress.getValue(), 50.0);
    // The new minimum passes the maximum of 50 and still wins: the value rises to 60 and the span
    // becomes 50 - 60 = -10.
    progress.setMinimum(60.0);
    EXPECT_DOUBLE_EQ(progress.getValue(), 60.0);
    EXPECT_DOUBLE_EQ(progress.getSpan(), -10.0);
}

TEST(ProgressTest, FractionsConvertThroughTheRange)
{
    Progress progress(20.0, 70.0, 20.0);
    // 20 + 0.4 x (70 - 20) = 40.
    progress.setFraction(0.4);
    EXPECT_DOUBLE_EQ(progress.getProgress(), 40.0);
    EXPECT_DOUBLE_EQ(progress.toFraction(70.0), 1.0);
    EXPECT_DOUBLE_EQ(progress.toFraction(95.0), 1.5) << "conversion does not clamp";
}

TEST(ProgressTest, ANotANumberValueOrRangeEndKeepsWhatWasStored)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    Progress progress(0.0, 10.0, 4.0);
    progress.setValue(true, nan);
    EXPECT_DOUBLE_EQ(progress.getValue(), 4.0);
    progress.setFraction(nan);
    EXPECT_DOUBLE_EQ(progress.getValue(), 4.0);
    // One bad end rejects the whole call: the valid 20 is dropped too, and the maximum stays 10.
    progress.setRange(nan, 20.0);
    progress.setMinimum(nan);
    progress.setMaximum(nan);
    EXPECT_DOUBLE_EQ(progress.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ(progress.getMaximum(), 10.0);
    EXPECT_DOUBLE_EQ(progress.getFraction(), 0.4);
}

} // namespace
