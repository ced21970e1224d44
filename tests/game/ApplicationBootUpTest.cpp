/*
 * Checks what the game's boot-up object hands to the engine: the data blob setting, the graphics
 * back ends, the frame rate and the shader hook. A test either builds ApplicationBootUp itself,
 * reads its static hook text or has CorvaneApplication produce the object. The results land in
 * engine globals rather than in the object, so the fixture resets those around each test.
 */
#include "game/ApplicationBootUp.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ShaderComposition.h"
#include "engine/graphics/ShaderKey.h"
#include "engine/graphics/ShaderPreprocessor.h"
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
        // With no interface installed, requireBootUpInterface has to produce one; an object left
        // by an earlier test would hide a failure to do so.
        CorvaneApplication::setBootUpInterface(nullptr);
        resetFrameRateForTests();
        Device::resetForTests();
    }
    void TearDown() override
    {
        CorvaneApplication::setBootUpInterface(nullptr);
        resetFrameRateForTests();
        Device::resetForTests();
        // setupSettings registers the shader hook outside the object, so it is dropped here to
        // keep it from later tests.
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

TEST_F(ApplicationBootUpTest, TheBackEndListPrefersMetalAndFallsBackToOpenGlEs)
{
    ApplicationBootUp bootUp;
    // The 9 marks the caller's own content: clearing the list or inserting at its front would move
    // it.
    std::vector<int> list { 9 };
    bootUp.getGraphicsBackends(list);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), 9) << "the game appends to the caller's list";
    // The platform layer tries the kinds it supports in the list's order.
    std::vector<int> tried;
    // Starts at 1 to skip the marker. Unsupported kinds are dropped, so only the relative order of
    // the supported ones counts.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (isGraphicsApiSupported(list[i]))
            tried.push_back(list[i]);
    }
    EXPECT_EQ(tried, (std::vector<int> { GRAPHICS_API_METAL, GRAPHICS_API_GLES }));
}

TEST_F(ApplicationBootUpTest, TheFrameRateFollowsThePerformanceTier)
{
    struct Case {
        int tier;
        float rate;
    };
    // The step lies between tiers 2 and 3, and a tier far above it, 9, keeps the 60 of tier 3.
    for (const Case c : { Case { 1, 30.0f }, Case { 2, 30.0f }, Case { 3, 60.0f }, Case { 9, 60.0f } }) {
        resetFrameRateForTests();
        Device::setPerformanceTier(c.tier);
        ApplicationBootUp bootUp;
        bootUp.setupSettings();
        EXPECT_EQ(frameRate(), c.rate) << c.tier;
        EXPECT_EQ(bootUpFrameRate(), c.rate) << c.tier;
    }
}

// The macros the hook leaves after a preprocessor walk behind the given defines.
ShaderMacroTable macrosAfterTheHook(std::string_view defines)
{
    const std::string hook = ApplicationBootUp::shaderHookText();
    ShaderPreprocessor pre;
    pre.setWarningSink([](const std::string& warning) { ADD_FAILURE() << warning; });
    // The defines go in before the hook, so that the hook's conditions see them.
    pre.reset({ defines, hook });
    // The tokens are discarded; the walk matters for the macro table it fills. The guard ends it
    // after 10000 rounds if the end token never comes.
    for (int guard = 0; guard < 10000 && pre.nextToken() != ShaderToken::end; ++guard) { }
    EXPECT_EQ(pre.problemCount(), 0);
    return pre.macros();
}

TEST_F(ApplicationBootUpTest, TheShaderHookTintsTheFinalVertexOnlyWithGlobalColourAndTheFirstCustomState)
{
    const ShaderMacroTable both = macrosAfterTheHook("#define CUSTOM_STATE_1_ENABLED 1\n#define GLOBAL_COLOR 1\n");
    ASSERT_EQ(both.count("CUSTOM_ATT_1_TYPE"), 1U);
    EXPECT_EQ(both.at("CUSTOM_ATT_1_TYPE"), "float");
    ASSERT_EQ(both.count("VHOOK_FINAL"), 1U);
    EXPECT_NE(both.at("VHOOK_FINAL").find("globalColor"), std::string::npos);
    EXPECT_NE(both.at("VHOOK_FINAL").find("custom_att_1"), std::string::npos);

    // Either define alone must leave both macros undefined, which shows that the hook needs the
    // two together.
    for (const std::string_view one : { "#define CUSTOM_STATE_1_ENABLED 1\n", "#define GLOBAL_COLOR 1\n" }) {
        const ShaderMacroTable macros = macrosAfterTheHook(one);
        EXPECT_EQ(macros.count("VHOOK_FINAL"), 0U) << one;
        EXPECT_EQ(macros.count("CUSTOM_ATT_1_TYPE"), 0U) << one;
    }
}

TEST_F(ApplicationBootUpTest, TheSettingsGiveTheHookToTheVariantsOfItsKeyField)
{
    ApplicationBootUp bootUp;
    bootUp.setupSettings();
    // Field 9 of the first material family is bit 12 of the first key word.
    const ShaderKey withHook { std::uint64_t { 1 } << 12, 0 };
    // Confirms that the bit chosen above really falls in the hook's field; otherwise the lookup
    // below would ask with an unrelated key.
    ASSERT_NE(shaderKeyField(withHook, ApplicationBootUp::SHADER_HOOK_FEATURE), 0U);
    const std::string* snippet = shaderSnippetFor(withHook);
    ASSERT_NE(snippet, nullptr);
    EXPECT_EQ(*snippet, ApplicationBootUp::shaderHookText());
    EXPECT_EQ(shaderSnippetFor(ShaderKey {}), nullptr);
}

} // namespace
