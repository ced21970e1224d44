#include "engine/platform/host/EglContext.h"

#include <gtest/gtest.h>

TEST(EglContext, PrefersOpenGlEs3OnMesa)
{
    std::string error;
    auto context = EglContext::createSurfaceless(EglContext::Version::Es3OrEs2, &error);
    ASSERT_NE(context, nullptr) << error;
    EXPECT_EQ(context->majorVersion(), 3);
    EXPECT_TRUE(context->makeCurrent());
    context->release();
}

TEST(EglContext, GivesOpenGlEs2WhenForced)
{
    std::string error;
    auto context = EglContext::createSurfaceless(EglContext::Version::Es2Only, &error);
    ASSERT_NE(context, nullptr) << error;
    EXPECT_EQ(context->majorVersion(), 2);
    EXPECT_TRUE(context->makeCurrent());
    context->release();
}

TEST(EglContext, KeepsTheSharedDisplayAliveWhileAnotherContextLives)
{
    auto first = EglContext::createSurfaceless(EglContext::Version::Es3OrEs2);
    ASSERT_NE(first, nullptr);
    {
        auto second = EglContext::createSurfaceless(EglContext::Version::Es2Only);
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->makeCurrent());
        second->release();
    }
    // Destroying the second context must not terminate the display under the first.
    EXPECT_TRUE(first->makeCurrent());
    first->release();
}
