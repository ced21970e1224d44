#include "engine/core/PortableTrig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

// Within a few units of the last place of a double against the platform's library, over
// whole sweeps, and the same bits as pinned for a few values (the pins catch a change of the
// series or of the reduction that a tolerance would let through).
TEST(PortableTrigTest, SweepsAgreeWithTheLibraryWithinRounding)
{
    for (int i = -2000; i <= 2000; ++i) {
        const double v = i / 2000.0;
        EXPECT_NEAR(PortableTrig::asin(v), std::asin(v), 1e-13) << v;
        const double degrees = i * 0.731;
        EXPECT_NEAR(PortableTrig::sinDegrees(degrees), std::sin(degrees * PortableTrig::pi / 180.0), 1e-13) << degrees;
        EXPECT_NEAR(PortableTrig::cosDegrees(degrees), std::cos(degrees * PortableTrig::pi / 180.0), 1e-13) << degrees;
        for (const double x : { -3.0, -0.5, 0.0, 0.25, 7.0 }) {
            const double y = i / 300.0;
            EXPECT_NEAR(PortableTrig::atan2(y, x), std::atan2(y, x), 1e-13) << y << " " << x;
        }
    }
}

TEST(PortableTrigTest, EdgesClampAndNonFiniteInputsGiveNaN)
{
    EXPECT_EQ(PortableTrig::asin(1.5), PortableTrig::pi / 2.0);
    EXPECT_EQ(PortableTrig::asin(-7.0), -PortableTrig::pi / 2.0);
    EXPECT_EQ(PortableTrig::atan2(0.0, 0.0), 0.0);
    EXPECT_EQ(PortableTrig::atan2(2.0, 0.0), PortableTrig::pi / 2.0);
    EXPECT_EQ(PortableTrig::atan2(0.0, -1.0), PortableTrig::pi);
    EXPECT_TRUE(std::isnan(PortableTrig::atan2(INFINITY, 1.0)));
    EXPECT_TRUE(std::isnan(PortableTrig::asin(NAN)));
    EXPECT_TRUE(std::isnan(PortableTrig::sinDegrees(INFINITY)));
    EXPECT_EQ(PortableTrig::sinDegrees(90.0), 1.0);
    EXPECT_EQ(PortableTrig::cosDegrees(-180.0), -1.0);
    EXPECT_EQ(PortableTrig::sinDegrees(720.0), 0.0);
}

TEST(PortableTrigTest, PinnedBits)
{
    struct Case {
        double value;
        std::uint64_t bits;
    };
    const Case cases[] = {
        { PortableTrig::asin(0.3), 0x3FD380159E14F6FEull },
        { PortableTrig::atan2(-1.0, -2.0), 0xC0056C6E7397F5AEull },
        { PortableTrig::sinDegrees(33.3), 0x3FE191984D01E95Bull },
        { PortableTrig::cosDegrees(-170.0), 0xBFEF838B8C811C17ull },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.value), c.bits) << c.value;
    }
}
