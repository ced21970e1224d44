/*
 * Checks clearing and reading back an offscreen target, once for each of the two context versions
 * listed at the end. Before a test body runs, the fixture makes a new surfaceless context current,
 * which the GL calls need. The bodies bind a target, clear it and compare the bytes read back.
 */
#include "engine/graphics/gl/GlOffscreenTarget.h"
#include "engine/platform/host/EglContext.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

namespace {

class GlOffscreenTargetTest : public testing::TestWithParam<EglContext::Version> {
protected:
    void SetUp() override
    {
        context_ = EglContext::createSurfaceless(GetParam());
        ASSERT_NE(context_, nullptr);
        ASSERT_TRUE(context_->makeCurrent());
    }
    void TearDown() override
    {
        // gtest runs TearDown even after a fatal failure in SetUp, so the context may be null
        // here.
        if (context_ != nullptr)
            context_->release();
    }
    std::unique_ptr<EglContext> context_;
};

} // namespace

TEST_P(GlOffscreenTargetTest, ReadsBackTheClearColour)
{
    GlOffscreenTarget target(8, 4);
    ASSERT_TRUE(target.valid());
    target.bind();
    GlOffscreenTarget::clear(1.0f, 0.0f, 0.0f, 1.0f);
    const auto pixels = GlOffscreenTarget::readPixels(8, 4);
    ASSERT_EQ(pixels.size(), 8u * 4u * 4u);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        EXPECT_EQ(pixels[i + 0], 255);
        EXPECT_EQ(pixels[i + 1], 0);
        EXPECT_EQ(pixels[i + 2], 0);
        EXPECT_EQ(pixels[i + 3], 255);
    }
}

TEST_P(GlOffscreenTargetTest, ReturnsTheTopRowFirst)
{
    GlOffscreenTarget target(2, 2);
    ASSERT_TRUE(target.valid());
    target.bind();
    GlOffscreenTarget::clear(0.0f, 0.0f, 1.0f, 1.0f);
    // GL's window y goes up: the scissor box at y = 1 is the image's top row.
    glEnable(GL_SCISSOR_TEST);
    // The box is 2 wide and 1 high, so the green clear leaves the blue row at y = 0 alone.
    glScissor(0, 1, 2, 1);
    GlOffscreenTarget::clear(0.0f, 1.0f, 0.0f, 1.0f);
    glDisable(GL_SCISSOR_TEST);
    const auto pixels = GlOffscreenTarget::readPixels(2, 2);
    EXPECT_EQ(pixels[1], 255) << "top row is green";
    EXPECT_EQ(pixels[2], 0);
    // A row is 2 pixels of 4 bytes, so the second row starts at byte 8; its first pixel has green
    // at 9 and blue at 10.
    EXPECT_EQ(pixels[8 + 1], 0) << "bottom row is blue";
    EXPECT_EQ(pixels[8 + 2], 255);
}

INSTANTIATE_TEST_SUITE_P(BothContexts, GlOffscreenTargetTest,
                         testing::Values(EglContext::Version::Es3OrEs2, EglContext::Version::Es2Only),
                         [](const auto& info) {
                             return info.param == EglContext::Version::Es2Only ? std::string("Es2") : std::string("Es3");
                         });
