#include "engine/graphics/CvGraphicsDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(GraphicsDriver, RawBlockSizesByKind)
{
    EXPECT_EQ(rawBlockSize(0), 0);
    EXPECT_EQ(rawBlockSize(1), 108);
    EXPECT_EQ(rawBlockSize(4), 4352);
    EXPECT_EQ(rawBlockSize(5), 72);
    EXPECT_EQ(rawBlockSize(6), 0);
    EXPECT_EQ(rawBlockSize(-1), 0);
    EXPECT_STREQ(uniformBlockKindName(3), "Material");
    EXPECT_STREQ(uniformBlockKindName(9), "");
}

TEST(GraphicsDriver, PacksScissorRectangles)
{
    EXPECT_EQ(packScissor(-1, 2, 3, 4), 0x000400030002FFFFull);
}

} // namespace
