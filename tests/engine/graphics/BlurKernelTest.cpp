// The blur table: the worked radii, the empty and clamped radii, rebuilding only on a new
// integer radius and the normalisation.
#include "engine/graphics/BlurKernel.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// The number of entries is one for the centre plus one for each pair of neighbouring taps, with an
// odd last tap on its own. Radius 5 gives the centre, 1 with 2, 3 with 4, and 5, which makes 4
// entries.
struct RadiusCase {
    float radius;
    std::size_t entries;
    std::vector<float> weights;
    std::vector<float> offsets;
};

class BlurKernelRadius : public testing::TestWithParam<RadiusCase> { };

TEST_P(BlurKernelRadius, GivesTheWorkedTable)
{
    BlurKernel kernel;
    kernel.setRadius(GetParam().radius);
    ASSERT_EQ(kernel.weights.size(), GetParam().entries);
    ASSERT_EQ(kernel.offsets.size(), GetParam().entries);
    // Runs over the expected weights, so a case that lists none checks the table size alone.
    for (std::size_t i = 0; i < GetParam().weights.size(); ++i) {
        EXPECT_NEAR(kernel.weights[i], GetParam().weights[i], 0.0001) << i;
        EXPECT_NEAR(kernel.offsets[i], GetParam().offsets[i], 0.001) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Worked, BlurKernelRadius,
    testing::Values(RadiusCase { 1, 2, { 0.4519f, 0.2741f }, { 0, 1 } },
        RadiusCase { 2, 2, { 0.4026f, 0.2987f }, { 0, 1.182f } }, RadiusCase { 3, 3, {}, {} },
        RadiusCase { 5, 4, { 0.1640f, 0.2704f, 0.1254f, 0.0222f }, { 0, 1.440f, 3.364f, 5.000f } },
        RadiusCase { 10, 6, {}, {} }, RadiusCase { 20, 11, {}, {} }, RadiusCase { 22, 12, {}, {} },
        RadiusCase { 0.9f, 0, {}, {} }, RadiusCase { 0, 0, {}, {} }, RadiusCase { -3, 0, {}, {} }));

TEST(BlurKernel, ARadiusAboveTheLimitBuildsTheSameTableAsTwentyTwo)
{
    BlurKernel limit;
    limit.setRadius(22);
    for (float radius : { 30.0f, 40.0f }) {
        BlurKernel over;
        over.setRadius(radius);
        EXPECT_EQ(over.weights, limit.weights);
        EXPECT_EQ(over.offsets, limit.offsets);
        EXPECT_EQ(over.taps, 22);
    }
}

TEST(BlurKernel, ANegativeRadiusStoresItsTapsAndLeavesTheTableEmpty)
{
    BlurKernel kernel;
    kernel.setRadius(-3);
    // The negative count is kept as it is and not raised to zero.
    EXPECT_EQ(kernel.taps, -3);
    EXPECT_TRUE(kernel.weights.empty());
}

TEST(BlurKernel, TheSameIntegerRadiusKeepsTheTableButStoresTheNewRadius)
{
    BlurKernel kernel;
    kernel.setRadius(10.0f);
    const std::vector<float> first = kernel.weights;
    // A marker that a rebuild would overwrite. Both 10.0 and 10.7 truncate to 10 taps, so the
    // second call must leave it in place.
    kernel.weights[0] = 99.0f;
    kernel.setRadius(10.7f);
    EXPECT_EQ(kernel.taps, 10);
    EXPECT_FLOAT_EQ(kernel.radius, 10.7f);
    EXPECT_FLOAT_EQ(kernel.weights[0], 99.0f);
    EXPECT_EQ(kernel.weights.size(), first.size());
}

TEST(BlurKernel, RadiusThreeEndsWithAnUnmergedOutermostTap)
{
    BlurKernel kernel;
    kernel.setRadius(3);
    // Taps 1 and 2 share an entry and tap 3 has no partner, so its offset stays exactly 3 instead
    // of falling between two taps.
    EXPECT_FLOAT_EQ(kernel.offsets.back(), 3.0f);
}

TEST(BlurKernel, TheCentreAndTwiceThePairsSumToOne)
{
    for (float radius : { 1.0f, 2.0f, 5.0f, 10.0f }) {
        BlurKernel kernel;
        kernel.setRadius(radius);
        // The entries after the first describe one side of the kernel and count twice, once for
        // each side. For radius 2 that is 0.4026 + 2 * 0.2987 = 1.
        const float pairs = std::accumulate(kernel.weights.begin() + 1, kernel.weights.end(), 0.0f);
        EXPECT_NEAR(kernel.weights[0] + 2 * pairs, 1.0f, 1e-5f) << radius;
    }
}

} // namespace
