#include "game/ApplicationBootUp.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/ShaderComposition.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/resources/DataManager.h"

#include <gtest/gtest.h>

namespace {

class ApplicationBootUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalEvents::resetForTests();
        CorvaneApplication::setBootUpInterface(nullptr);
        resetFrameRateForTests();
        Device::resetForTests();
    }
    void TearDown() override
    {
        CorvaneApplication::setBootUpInterface(nullptr);
        resetFrameRateForTests();
        Device::resetForTests();
        resetShaderSnippetsForTests();
        GlobalEvents::resetForTests();
    }
};

TEST_F(ApplicationBootUpTest, GlobalEventFortyCreatesTheBootUpInterface)
{
    CorvaneApplication::requireBootUpInterface();
    EXPECT_NE(dynamic_cast<ApplicationBootUp*>(CorvaneApplication::bootUpInterface()), nullptr);
    EXPECT_FALSE(DataManager::compressBlob()) << "the save store keeps its blob without the zlib step";
}

TEST_F(ApplicationBootUpTest, TheBackEndListIsMetalFourThenOpenGlEs)
{
    ApplicationBootUp bootUp;
    std::vector<int> list { 9 };
    bootUp.getGraphicsBackends(list);
    EXPECT_EQ(list, (std::vector<int> { 9, 1, 4, 2 }));
    EXPECT_EQ(bootUp.getSupportedOrientations(), 7);
}

TEST_F(ApplicationBootUpTest, TheFrameRateFollowsThePerformanceTier)
{
    struct Case {
        int tier;
        float rate;
    };
    for (const Case c : { Case { 1, 30.0f }, Case { 2, 30.0f }, Case { 3, 60.0f }, Case { 9, 60.0f } }) {
        resetFrameRateForTests();
        Device::setPerformanceTier(c.tier);
        ApplicationBootUp bootUp;
        bootUp.setupSettings();
        EXPECT_EQ(frameRate(), c.rate) << c.tier;
        EXPECT_EQ(ApplicationBootUp::bootUpFrameRate(), c.rate) << c.tier;
    }
}

TEST_F(ApplicationBootUpTest, TheShaderHookHasItsFourLines)
{
    const std::string text = ApplicationBootUp::shaderHookText();
    EXPECT_EQ(text,
        "#if defined(CUSTOM_STATE_1_ENABLED) && defined(GLOBAL_COLOR)\n"
        "#define CUSTOM_ATT_1_TYPE float\n"
        "#define VHOOK_FINAL interpolated.fragColor.rgb = vin.color.rgb*max(half3(globalColor.rgb), "
        "half3(vin.custom_att_1)); \n"
        "#endif\n");
}

} // namespace
