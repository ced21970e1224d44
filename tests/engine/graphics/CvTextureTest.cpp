/*
 * Drives a FakeTexture through configuration, uploads, mode changes and resizing, and reads back
 * its state along with the counters the fake keeps for releases, selects and applied modes. A
 * texture has to be configured before levels are uploaded to it, and a real change of size drops
 * both the GPU object and the record of uploads. The texture registry is shared between tests, so
 * the fixture resets it after each one.
 */
#include "engine/graphics/CvTexture.h"

#include "GraphicsTestFakes.h"

#include <gtest/gtest.h>

namespace {

class Texture : public testing::Test {
protected:
    void TearDown() override { textureRegistry().reset(); }
};

TEST_F(Texture, StartsUnconfiguredWithRepeatAndBilinear)
{
    FakeTexture texture;
    EXPECT_EQ(texture.kind(), TEXTURE_KIND_NONE);
    EXPECT_EQ(texture.mipLevels(), 0);
    EXPECT_EQ(texture.wrapMode(), WRAP_REPEAT);
    EXPECT_EQ(texture.filterMode(), FILTER_BILINEAR);
    EXPECT_FALSE(texture.isComplete());
}

TEST_F(Texture, ReconfiguringWithChangesReleasesTheGpuObject)
{
    FakeTexture texture;
    texture.configure(1, 0, 9, 64, 32, 1, 0);
    // Repeating the same values costs nothing: no release, and the select count stays at the 1
    // from the first call.
    texture.configure(1, 0, 9, 64, 32, 1, 0);
    EXPECT_EQ(texture.releases, 0);
    EXPECT_EQ(texture.selects, 1);
    texture.configure(1, 0, 9, 64, 64, 1, 0);
    EXPECT_EQ(texture.releases, 1);
    EXPECT_FALSE(texture.widthNotPowerOfTwo());
    texture.configure(1, 0, 9, 100, 64, 1, 0);
    EXPECT_TRUE(texture.widthNotPowerOfTwo());
    EXPECT_FALSE(texture.heightNotPowerOfTwo());
}

TEST_F(Texture, IsCompleteWhenEveryLevelOfEveryFaceIsUploaded)
{
    FakeTexture texture;
    texture.configure(1, TEXTURE_KIND_CUBE, 9, 4, 4, 3, 0);
    // Three levels of six faces make 18 uploads. The loop does 17, ending at level 2, face 4, so
    // only level 2, face 5 is left.
    for (int i = 0; i < 17; ++i)
        texture.setLevelData(nullptr, i / 6, i % 6, 0, 0);
    EXPECT_FALSE(texture.isComplete());
    texture.setLevelData(nullptr, 2, 5, 0, 0);
    EXPECT_TRUE(texture.isComplete());
}

TEST_F(Texture, LockedModesIgnoreChanges)
{
    FakeTexture target;
    target.configure(TEXTURE_FLAG_RENDER_TARGET, 0, 9, 8, 8, 1, 0);
    EXPECT_TRUE(target.wrapLocked());
    EXPECT_TRUE(target.filterLocked());
    target.setWrapMode(WRAP_REPEAT);
    target.setFilterMode(FILTER_NEAREST);
    EXPECT_EQ(target.wrapApplied, 0);
    EXPECT_EQ(target.filterApplied, 0);
    FakeTexture image;
    image.configure(1, 0, 9, 8, 8, 1, 0);
    image.setFilterMode(FILTER_NEAREST);
    image.setFilterMode(FILTER_NEAREST);
    EXPECT_EQ(image.filterApplied, 1);
}

TEST_F(Texture, ResizingAfterUploadsReleasesAndForgetsThem)
{
    FakeTexture texture;
    texture.configure(1, 0, 9, 8, 8, 1, 0);
    texture.setLevelData(nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(texture.isComplete());
    texture.resize(8, 8);
    EXPECT_EQ(texture.releases, 0);
    texture.resize(16, 8);
    EXPECT_EQ(texture.releases, 1);
    EXPECT_FALSE(texture.isComplete());
    EXPECT_EQ(texture.width(), 16);
}

TEST_F(Texture, AstcFootprints)
{
    EXPECT_EQ(astcBlockWidth(21), 4);
    EXPECT_EQ(astcBlockWidth(31), 10);
    EXPECT_EQ(astcBlockHeight(31), 8);
    EXPECT_EQ(astcBlockWidth(45), 10);
    EXPECT_EQ(astcBlockWidth(48), 12);
    // A format outside the ASTC values gives 0 rather than a block size.
    EXPECT_EQ(astcBlockWidth(20), 0);
}

} // namespace
