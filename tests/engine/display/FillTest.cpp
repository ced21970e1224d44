/*
 * Builds Fill sprites directly and checks which arguments win: a width or height of 0 falls back
 * to the image size, and a colour of -1 gives no solid colour and leaves the drawable flag clear.
 */
#include "engine/display/Fill.h"

#include "DisplayTestFixture.h"

namespace {

class FillTest : public DisplayTest { };

TEST_F(FillTest, BuildsASolidRectangleTakingTheImageSizeWhereNoneIsGiven)
{
    struct Case {
        const char* name;
        float w;
        float h;
        float width;
        float height;
    };
    // Each side falls back by itself: with a 5 x 5 image, a given 100 x 0 becomes 100 x 5.
    const Case cases[] = {
        { "image size", 0, 0, 5, 5 },
        { "given width", 100, 0, 100, 5 },
        { "given both", 7, 9, 7, 9 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill fill(0xFF0000, 5, 5, 1, c.w, c.h);
        EXPECT_EQ(fill.getClassName(), "Fill");
        EXPECT_TRUE(fill.solidColor);
        EXPECT_EQ(fill.getColor(), 0xFF0000);
        EXPECT_EQ(fill.width, c.width);
        EXPECT_EQ(fill.height, c.height);
        EXPECT_NE(fill.flags & ObjectFlag::drawable, 0u);
    }
}

TEST_F(FillTest, NegativeColourLeavesTheSpriteTexturedAndTheAlphaIsTaken)
{
    Fill fill(-1, 5, 5, 0.25f, 0, 0);
    EXPECT_FALSE(fill.solidColor);
    EXPECT_EQ(fill.getColor(), 0xFFFFFF);
    EXPECT_EQ(fill.alpha, 0.25f);
    EXPECT_EQ(fill.flags & ObjectFlag::drawable, 0u);
}

} // namespace
