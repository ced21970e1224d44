/*
 * Checks the values derived from the frame rate, the user interface scale, the graphics flags and
 * the application information. All of it is global state that setters change and getters read
 * back, so the fixture resets both groups of globals before and after each test.
 */
#include "engine/core/FrameRate.h"

#include "engine/core/EngineGlobals.h"

#include <gtest/gtest.h>

namespace {

class FrameRateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFrameRateForTests();
        resetEngineGlobalsForTests();
    }
    void TearDown() override
    {
        resetFrameRateForTests();
        resetEngineGlobalsForTests();
    }
};

TEST_F(FrameRateTest, StartsAtThirtyStepsASecond)
{
    EXPECT_EQ(frameRate(), 30.0f);
    EXPECT_EQ(frameTime(), 1.0f / 30.0f);
    EXPECT_NEAR(frameTimeMicros(), 33333.33f, 0.01f);
    EXPECT_EQ(stepScale30(), 1.0f);
    EXPECT_EQ(stepScale60(), 0.5f);
    EXPECT_EQ(stepsPer30(), 1);
    // Zero means that no rate has been set yet; the default of 30 does not count as the first one.
    EXPECT_EQ(initialFrameRate(), 0.0f);
}

TEST_F(FrameRateTest, SixtyStepsASecondAndTheFirstRateIsKept)
{
    setFrameRate(60);
    EXPECT_EQ(frameTime(), 1.0f / 60.0f);
    EXPECT_NEAR(frameTimeMicros(), 16666.67f, 0.01f);
    // The two scales move in opposite directions: from 30 to 60 steps this one halves while
    // stepScale60 doubles.
    EXPECT_EQ(stepScale30(), 0.5f);
    EXPECT_EQ(stepScale60(), 1.0f);
    EXPECT_EQ(stepsPer30(), 2);
    setFrameRate(30);
    EXPECT_EQ(frameRate(), 30.0f);
    EXPECT_EQ(initialFrameRate(), 60.0f);
}

TEST_F(FrameRateTest, StepsPerThirtyIsAtLeastOne)
{
    setFrameRate(20);
    // 20 / 30 is below one step, so the result is raised to 1.
    EXPECT_EQ(stepsPer30(), 1);
    setFrameRate(0); // refused as a rate: taken as 1, never a division by zero
    EXPECT_EQ(frameRate(), 1.0f);
    EXPECT_EQ(frameTime(), 1.0f);
}

TEST_F(FrameRateTest, UiScaleFollowsTheScreenShape)
{
    // -1 marks a scale that has not been computed yet.
    EXPECT_EQ(uiScale(), -1.0f);
    computeUiScale(1136, 640, true);
    EXPECT_FLOAT_EQ(uiScale(), 2.0f);
    computeUiScale(1024, 768, true); // ratio 1.33: reference 480
    EXPECT_FLOAT_EQ(uiScale(), 1024.0f / 480.0f);
    computeUiScale(640, 1136, false); // ratio 0.56: reference 320
    EXPECT_FLOAT_EQ(uiScale(), 2.0f);
    computeUiScale(768, 1024, false); // ratio 0.75: reference 360
    EXPECT_FLOAT_EQ(uiScale(), 768.0f / 360.0f);
}

TEST_F(FrameRateTest, GraphicsFlagsSetTheirAssetBits)
{
    struct Step {
        int kind;
        bool on;
        std::uint32_t flags;
    };
    // The rows build on each other, so their order matters. Kind 3 switched on adds 0x05, but
    // switched off it clears only 0x04: 0x1D becomes 0x19. Kind 2 switched off clears both bits,
    // and the unknown kind 7 changes nothing.
    const Step steps[] = {
        { 0, true, 0x10 },
        { 1, true, 0x18 },
        { 3, true, 0x1D },
        { 2, false, 0x18 },
        { 3, true, 0x1D },
        { 3, false, 0x19 },
        { 0, false, 0x09 },
        { 7, true, 0x09 },
    };
    for (const Step& step : steps) {
        setGraphicsFlag(step.kind, step.on);
        EXPECT_EQ(assetFlags(), step.flags) << step.kind << " " << step.on;
    }
    EXPECT_TRUE(graphicsFlag(3) == false);
    EXPECT_TRUE(graphicsFlag(1));
}

TEST_F(FrameRateTest, ApplicationInformationStartsEmptyWithVersionZero)
{
    EXPECT_EQ(appName(), "");
    EXPECT_EQ(appVersion(), "0");
    setApplicationInfo({ "Krellmark", "1.2", "Krellmark War", "com.example.krellmark" });
    EXPECT_EQ(appTitle(), "Krellmark War");
    EXPECT_EQ(appIdentifier(), "com.example.krellmark");
}

} // namespace
