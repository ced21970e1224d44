// The volumetric-shadows pass without a device: its scale rule, target sizes, caster lists and
// the end of a frame.
#include "engine/graphics/RenderPassVolumetricShadows.h"

#include "engine/graphics/RenderQueueUnorderedBatch.h"

#include <gtest/gtest.h>

struct ScaleStep {
    float set;
    float stored;
};

TEST(RenderPassVolumetricShadows, TheScaleIsCappedAtOneIgnoresSmallChangesAndHasNoLowerClamp)
{
    // Each sequence runs on a fresh pass, since a step is judged against the value stored before
    // it. Going from 0.495 to 0.5 is too small a change and is dropped; 0.3 to 0.32 is taken.
    const std::vector<std::vector<ScaleStep>> sequences {
        { { 1.5f, 1.0f } },
        { { 0.495f, 0.495f }, { 0.5f, 0.495f } },
        { { 0.1f, 0.1f } },
        { { 0.3f, 0.3f }, { 0.32f, 0.32f } },
    };
    for (const auto& sequence : sequences) {
        RenderPassVolumetricShadows pass;
        for (const ScaleStep& step : sequence) {
            pass.setResolutionScale(step.set);
            EXPECT_FLOAT_EQ(pass.resolutionScale(), step.stored) << step.set;
        }
    }
}

TEST(RenderPassVolumetricShadows, TargetsTakeTheScaledDrawingAreaTruncated)
{
    // 1136 * 0.35 = 397.6 is cut to 397. The 224 depends on float rounding: 0.35f lies just below
    // 0.35, and a double product would be cut to 223.
    EXPECT_EQ(RenderPassVolumetricShadows::targetSize(0.35f, 1136, 640), (std::array<std::int32_t, 2> { 397, 224 }));
    EXPECT_EQ(RenderPassVolumetricShadows::targetSize(1.0f, 64, 48), (std::array<std::int32_t, 2> { 64, 48 }));
    // There is no minimum of one pixel: half of 1 becomes 0.
    EXPECT_EQ(RenderPassVolumetricShadows::targetSize(0.5f, 3, 1), (std::array<std::int32_t, 2> { 1, 0 }));
}

TEST(RenderPassVolumetricShadows, TheDepthQueueSitsInBucketZeroAndTheFrameEndEmptiesQueueAndLists)
{
    RenderPassVolumetricShadows pass;
    ASSERT_NE(pass.depthQueue(), nullptr);
    EXPECT_EQ(pass.depthQueue()->name(), "vshadow_depth");
    ASSERT_EQ(pass.bucket(0).size(), 1u);
    EXPECT_EQ(pass.bucket(0).front(), pass.depthQueue());
    ShadowVolumeRecord a;
    ShadowVolumeRecord b;
    ShadowCasterList::pushFront(&a, pass.staticCasters);
    ShadowCasterList::pushFront(&b, pass.dynamicCasters);
    // Empties the static list only; dynamic casters stay until endFrame(). The head being &b shows
    // that the list links the records themselves.
    pass.resetCaches();
    EXPECT_EQ(pass.staticCasters, nullptr);
    EXPECT_EQ(pass.dynamicCasters, &b);
    pass.endFrame();
    EXPECT_EQ(pass.dynamicCasters, nullptr);
    EXPECT_TRUE(pass.depthQueue()->empty());
}
