/*
 * Pins down a decimal number kept as a 32-bit mantissa and a power of ten. A number built from a
 * double carries a factor of 100000 in its mantissa, so 1234.5 is held as 123450000 with exponent
 * 0. Storage text of the form mantissa|exponent names the raw mantissa without that factor, while
 * text with no bar is read as a plain double. Parsing has to absorb malformed, tiny and oversized
 * input without overflowing either field. The ordering tests matter because the type also serves
 * as a map key.
 */
#include "engine/core/BigNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

struct FromDoubleCase {
    double input;
    int32_t mantissa;
    int32_t exponent;
};

class BigNumberFromDouble : public ::testing::TestWithParam<FromDoubleCase> { };

TEST_P(BigNumberFromDouble, GivesTheExpectedMantissaAndExponent)
{
    BigNumber value = BigNumber::fromDouble(GetParam().input);
    EXPECT_EQ(value.mantissa, GetParam().mantissa);
    EXPECT_EQ(value.exponent, GetParam().exponent);
}

// 1e10 becomes 1000 x 100000 with exponent 7, since 1000 x 10^7 = 1e10. 0.000001 scales to 0.1,
// which is less than one mantissa unit, so it collapses to plain zero.
INSTANTIATE_TEST_SUITE_P(Cases, BigNumberFromDouble,
    ::testing::Values(FromDoubleCase { 1234.5, 123450000, 0 }, FromDoubleCase { -1234.5, -123450000, 0 },
        FromDoubleCase { 1e10, 100000000, 7 }, FromDoubleCase { 1e20, 100000000, 17 },
        FromDoubleCase { 0.000001, 0, 0 }, FromDoubleCase { 0.0, 0, 0 }, FromDoubleCase { 250.0, 25000000, 0 }));

TEST(BigNumber, InfinityAndNanBecomeTheLargestValue)
{
    BigNumber largest = BigNumber::fromDouble(1.79e308);
    EXPECT_EQ(BigNumber::fromDouble(std::numeric_limits<double>::infinity()), largest);
    EXPECT_EQ(BigNumber::fromDouble(std::numeric_limits<double>::quiet_NaN()), largest);
    BigNumber negative = BigNumber::fromDouble(-std::numeric_limits<double>::infinity());
    EXPECT_EQ(negative.mantissa, -largest.mantissa);
    EXPECT_EQ(negative.exponent, largest.exponent);
}

TEST(BigNumber, StorageTextKeepsFiveSignificantDigits)
{
    // 1234 x 10^5 is 123400000, so the trailing 50000 of the mantissa does not survive the text.
    EXPECT_EQ(BigNumber(123450000, 0).toString(), "1234|5");
    EXPECT_EQ(BigNumber(0, 0).toString(), "0|0");
    EXPECT_EQ(BigNumber(-123450000, 0).toString(), "-1234|5");
    EXPECT_EQ(BigNumber(100000000, 17).toString(), "10000|21");
}

TEST(BigNumber, ParsesTheStorageTextBack)
{
    BigNumber value = BigNumber::fromString("1234|5");
    EXPECT_EQ(value.mantissa, 123400000);
    EXPECT_EQ(value.exponent, 0);
    BigNumber large = BigNumber::fromString("10000|21");
    EXPECT_EQ(large, BigNumber(100000000, 17));
}

TEST(BigNumber, ParsesAPlainNumberLikeSetDouble)
{
    EXPECT_EQ(BigNumber::fromString("250"), BigNumber::fromDouble(250));
    EXPECT_EQ(BigNumber::fromString(""), BigNumber());
    EXPECT_EQ(BigNumber::fromString("  -3.5xyz"), BigNumber::fromDouble(-3.5));
}

// A bad exponent voids the whole number, whereas a bad mantissa counts as 0, which also drops the
// exponent 3 of "abc|3".
TEST(BigNumber, MalformedTextsGiveNeutralValues)
{
    struct Case {
        const char* text;
        BigNumber expected;
    };
    const Case cases[] = {
        { "12|abc", BigNumber() }, // exponent not a decimal integer
        { "12|", BigNumber() }, // no exponent digits
        { "abc|3", BigNumber(0, 0) }, // mantissa without digits reads as 0
        { "garbage", BigNumber() }, // no number at all
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BigNumber::fromString(c.text), c.expected) << c.text;
    }
}

TEST(BigNumber, TinyMantissaTextParsesAsZeroNotAsTheLargestValue)
{
    // This is 1e-401, below the smallest double. Conversions such as strtod flag underflow and
    // overflow with the same range error, so the two must be told apart.
    const std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(BigNumber::fromString(tiny), BigNumber());
    EXPECT_EQ(BigNumber::fromString(tiny + "|2"), BigNumber());
}

TEST(BigNumber, OversizedMantissaTextIsScaledInsteadOfOverflowing)
{
    BigNumber value = BigNumber::fromString("123456789012345|0");
    EXPECT_LT(std::abs(value.mantissa), 1000000000);
    // Six of the fifteen digits are cut off, not rounded, and counted in the exponent instead.
    EXPECT_EQ(value.mantissa, 123456789);
    EXPECT_EQ(value.exponent, 6);
    BigNumber huge = BigNumber::fromString("1e300|0");
    EXPECT_LT(std::abs(huge.mantissa), 1000000000);
    BigNumber infinite = BigNumber::fromString("inf|0");
    EXPECT_LT(std::abs(infinite.mantissa), 1000000000);
}

TEST(BigNumber, DisplayTextShowsTheValueOrThePower)
{
    EXPECT_EQ(BigNumber::fromDouble(1234.5).toDisplayString(), "1234.50000 x 10^0");
    // The raw mantissa is shown here, so the factor of 100000 comes off the exponent: 17 - 5 = 12.
    EXPECT_EQ(BigNumber(100000000, 17).toDisplayString(), "100000000.00000 x 10^12");
}

} // namespace

namespace {

TEST(BigNumber, ZeroMantissaWithAHugeExponentParsesAtOnce)
{
    // The scaling loop would otherwise run once per unit of exponent.
    EXPECT_EQ(BigNumber::fromString("0|2147483647"), BigNumber(0, 0));
    // A negative exponent is not scaled away, so it stays even on a zero mantissa.
    EXPECT_EQ(BigNumber::fromString("0|-4"), BigNumber(0, -4));
}

} // namespace

// The exponent is clamped to 2147483647 first. Then 12 is multiplied by ten seven times to reach
// nine digits, which leaves 2147483640.
TEST(BigNumber, ExponentBeyondThirtyTwoBitsSaturatesBeforeScaling)
{
    struct Case {
        const char* text;
        BigNumber expected;
    };
    const Case cases[] = {
        { "12|3000000000", BigNumber(120000000, 2147483640) },
        { "12|99999999999", BigNumber(120000000, 2147483640) },
        { "12|-99999999999", BigNumber(12, -2147483647 - 1) },
        { "0|99999999999", BigNumber(0, 0) },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BigNumber::fromString(c.text), c.expected) << c.text;
    }
}

// For non-negative numbers the exponent decides first, so (9, 2) sorts before (5, 3). For
// negatives it is reversed: (-5, 9) is further below zero than (-5, 2).
TEST(BigNumber, OrderPutsNegativesFirstAndCountsZeroAsNonNegative)
{
    // Each pair: the first sorts before the second, never the other way round.
    const std::pair<BigNumber, BigNumber> ordered[] = {
        { BigNumber(-1, 7), BigNumber(5, 3) },
        { BigNumber(9, 2), BigNumber(5, 3) },
        { BigNumber(4, 3), BigNumber(5, 3) },
        { BigNumber(-5, 3), BigNumber(0, 1) },
        { BigNumber(-5, 1), BigNumber(0, 3) },
        { BigNumber(-5, 9), BigNumber(-5, 2) },
        { BigNumber(0, 1), BigNumber(1, 1) },
    };
    for (const auto& [low, high] : ordered) {
        EXPECT_TRUE(low < high) << low.toString() << " < " << high.toString();
        EXPECT_FALSE(high < low) << high.toString() << " < " << low.toString();
    }
    EXPECT_FALSE(BigNumber(5, 3) < BigNumber(5, 3));
}

// A map treats two keys as one when neither is less than the other. Zeros with exponents 1 and 6
// must therefore still be ordered, or one entry would overwrite the other.
TEST(BigNumber, OrderedMapKeepsEveryKeyWithZeroAndNegativeMantissas)
{
    std::map<BigNumber, int> index;
    const BigNumber keys[] = { BigNumber(0, 1), BigNumber(-3, 4), BigNumber(0, 6), BigNumber(-3, 0), BigNumber(2, 2) };
    for (int i = 0; i < 5; ++i) {
        index[keys[i]] = i;
    }
    ASSERT_EQ(index.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(index.at(keys[i]), i);
    }
}
