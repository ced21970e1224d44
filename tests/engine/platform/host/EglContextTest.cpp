/*
 * Creates EGL contexts without a surface and makes them current, which needs a working EGL driver
 * on the machine. One parameterised test checks the major version each request gives, and another
 * checks that contexts sharing a display can be destroyed independently.
 */
#include "engine/platform/host/EglContext.h"

#include <gtest/gtest.h>

#include <string>

// What a request gives on Mesa: OpenGL ES 3 when preferred, OpenGL ES 2 when forced.
struct VersionCase {
    const char* name;
    EglContext::Version version;
    int majorVersion;
};

class EglContextVersion : public ::testing::TestWithParam<VersionCase> { };

TEST_P(EglContextVersion, GivesACurrentContextOfTheAskedVersion)
{
    std::string error;
    // The test passes an error string so that a null context makes the assertion below print the
    // reason.
    auto context = EglContext::createSurfaceless(GetParam().version, &error);
    ASSERT_NE(context, nullptr) << error;
    EXPECT_EQ(context->majorVersion(), GetParam().majorVersion);
    EXPECT_TRUE(context->makeCurrent());
    context->release();
}

INSTANTIATE_TEST_SUITE_P(Mesa, EglContextVersion,
    ::testing::Values(VersionCase { "PrefersEs3", EglContext::Version::Es3OrEs2, 3 },
        VersionCase { "ForcedEs2", EglContext::Version::Es2Only, 2 }),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST(EglContext, KeepsTheSharedDisplayAliveWhileAnotherContextLives)
{
    auto first = EglContext::createSurfaceless(EglContext::Version::Es3OrEs2);
    ASSERT_NE(first, nullptr);
    {
        // The inner scope destroys this context while the first is still held.
        auto second = EglContext::createSurfaceless(EglContext::Version::Es2Only);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->makeCurrent());
        second->release();
    }
    // Destroying the second context must not terminate the display under the first.
    EXPECT_TRUE(first->makeCurrent());
    first->release();
}
