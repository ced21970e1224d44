/*
 * Exercises Sprite through its public state: size and drawable flag, index range, vertex streams,
 * frame position and atlas data. A typical test registers a texture by name, builds a sprite from
 * that name, changes a setting and reads the resulting buffers as plain numbers. The textures and
 * the sprite's shared state outlive a single test, so the fixture resets both around each one.
 * Where a setting reaches the texture coordinates through the render step, updateRenderGeometry is
 * called before they are read.
 */
#include "engine/display/Sprite.h"

#include "DisplayTestFixture.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/resources/Data.h"

#include <cmath>
#include <vector>

namespace {

// Several tests register the same texture name, such as "sheet", with their own sizes. Resetting
// before and after keeps one test's textures from reaching the next, and the base fixture is set
// up first and torn down last so that it surrounds both resets.
class SpriteTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        TextureData::resetForTests();
        Sprite::resetSharedStateForTests();
    }
    void TearDown() override
    {
        TextureData::resetForTests();
        Sprite::resetSharedStateForTests();
        DisplayTest::TearDown();
    }
    // A registered, ready texture of the given image size inside a texture of the given size.
    static TextureData* readyTexture(const std::string& name, int w, int h, int tw, int th)
    {
        // The sizes and the loaded flag are written by hand, so a sprite built afterwards sees a
        // finished image. Call this before constructing the sprite that uses the name.
        TextureData* texture = TextureData::getOrCreate(name);
        texture->imageWidth = w;
        texture->imageHeight = h;
        texture->textureWidth = tw;
        texture->textureHeight = th;
        texture->loaded = true;
        return texture;
    }
    static std::vector<float> positions(Sprite& sprite)
    {
        VertexStream& stream = sprite.positionStream();
        const float* p = reinterpret_cast<const float*>(stream.data());
        // The stream holds raw bytes. A position is three floats, so a 16-vertex grid gives 48
        // values.
        return std::vector<float>(p, p + stream.count() * 3);
    }
    static std::vector<float> texCoords(Sprite& sprite)
    {
        VertexStream& stream = sprite.texCoordStream();
        const float* p = reinterpret_cast<const float*>(stream.data());
        return std::vector<float>(p, p + stream.count() * 2);
    }
};

TEST_F(SpriteTest, SharedIndexBlockHoldsTheThreeRangesAtTheirStarts)
{
    const auto& block = Sprite::sharedIndexBlock();
    // 224 bytes are 112 indices of 16 bits: 6 for the single quad and 2 of padding, 48 for the
    // eight border quads, then 54 for the nine-slice and 2 of padding.
    EXPECT_EQ(sizeof(block), 224u);
    const std::vector<std::uint16_t> single(block.begin(), block.begin() + 8);
    EXPECT_EQ(single, std::vector<std::uint16_t>({ 0, 1, 2, 1, 3, 2, 0, 0 }));
    // The border frame starts at byte 16 with the quad of corner 0, then corner 1.
    const std::vector<std::uint16_t> border(block.begin() + 8, block.begin() + 20);
    EXPECT_EQ(border, std::vector<std::uint16_t>({ 0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5 }));
    // Its fourth quad skips the centre: corner 4, then corner 6.
    const std::vector<std::uint16_t> skip(block.begin() + 26, block.begin() + 38);
    // Element 26 is 8 + 3 * 6, the start of the fourth border quad. In a grid four vertices wide,
    // corner c gives c, c+1, c+4, c+1, c+5, c+4, so corner 4 gives 4, 5, 8, 5, 9, 8.
    EXPECT_EQ(skip, std::vector<std::uint16_t>({ 4, 5, 8, 5, 9, 8, 6, 7, 10, 7, 11, 10 }));
    // The nine-slice starts at byte 112; its fifth quad is the centre (corner 5).
    const std::vector<std::uint16_t> centre(block.begin() + 56 + 24, block.begin() + 56 + 30);
    // Byte 112 is element 56, and four quads of six indices come before the centre.
    EXPECT_EQ(centre, std::vector<std::uint16_t>({ 5, 6, 9, 6, 10, 9 }));
    EXPECT_EQ(block[110], 0);
    EXPECT_EQ(block[111], 0);
    EXPECT_EQ(block[109], 14); // the last quad (corner 10) ends with 10 + 4
}

TEST_F(SpriteTest, NewSpriteIsEmptyAndNotDrawable)
{
    Sprite sprite;
    EXPECT_EQ(sprite.width, 0.0f);
    EXPECT_EQ(sprite.height, 0.0f);
    EXPECT_EQ(sprite.flags & ObjectFlag::drawable, 0u);
    EXPECT_EQ(sprite.getClassName(), "Sprite");
    EXPECT_EQ(sprite.indexRange()->primitiveCount, 2u);
    EXPECT_EQ(sprite.geometry()->streamCount(), 5);
}

TEST_F(SpriteTest, ImageGivesItsOwnSizeAndMakesTheSpriteDrawable)
{
    readyTexture("panel", 40, 20, 64, 32);
    // A size of 0 x 0 asks for the image's own size. The result is the 40 x 20 image, not the 64 x
    // 32 texture that holds it.
    Sprite sprite("panel", 0, 0);
    EXPECT_EQ(sprite.width, 40.0f);
    EXPECT_EQ(sprite.height, 20.0f);
    EXPECT_NE(sprite.flags & ObjectFlag::drawable, 0u);
    EXPECT_NE(sprite.toString().find(":panel"), std::string::npos);
}

TEST_F(SpriteTest, DrawableRuleNeedsSizeAndAReadyImageOrSolidColour)
{
    struct Case {
        const char* name;
        float w;
        float h;
        bool solid;
        bool drawable;
    };
    const Case cases[] = {
        { "sized solid", 10, 10, true, true },
        { "zero width", 0, 10, true, false },
        { "zero height", 10, 0, true, false },
        { "no image, not solid", 10, 10, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite sprite;
        sprite.setWidth(c.w);
        sprite.setHeight(c.h);
        // Setting the opposite value first makes the next call a real change, whatever value a new
        // sprite starts with, so the drawable flag has to be worked out again with the final size.
        sprite.setSolidColor(!c.solid);
        sprite.setSolidColor(c.solid);
        EXPECT_EQ((sprite.flags & ObjectFlag::drawable) != 0, c.drawable);
    }
}

TEST_F(SpriteTest, NineSliceInsetsAreClampedInsideTheSprite)
{
    struct Case {
        float in[4];
        float out[4];
    };
    // Elements 0 and 2 face each other, as do 1 and 3. On a side of 10 the last two are held to
    // 1..9 and the first two get at most what the opposite inset leaves. So 8 against 8 becomes 2
    // and 8, and 3 against 12 becomes 1 and 9.
    const Case cases[] = {
        { { 8, 8, 8, 8 }, { 2, 2, 8, 8 } },
        { { 0, 0, 0, 0 }, { 1, 1, 1, 1 } },
        { { 3, 4, 12, 20 }, { 1, 1, 9, 9 } },
    };
    readyTexture("box", 10, 10, 16, 16);
    for (const Case& c : cases) {
        Sprite sprite("box", 10, 10);
        sprite.setNineSliceInsets(c.in[0], c.in[1], c.in[2], c.in[3]);
        const std::array<float, 4> expected { c.out[0], c.out[1], c.out[2], c.out[3] };
        EXPECT_EQ(sprite.insets(), expected);
        EXPECT_TRUE(sprite.isSliced());
        EXPECT_FALSE(sprite.isBorderOnly());
        // The offset is in bytes and selects the nine-slice range of the shared index block. Its
        // nine quads make 18 triangles.
        EXPECT_EQ(sprite.indexRange()->offset, 112u);
        EXPECT_EQ(sprite.indexRange()->primitiveCount, 18u);
    }
}

TEST_F(SpriteTest, NineSliceIsIgnoredWhileTheImageIsNotLoaded)
{
    Sprite sprite;
    sprite.setWidth(10);
    sprite.setHeight(10);
    // This sprite has a size but no image, so there is nothing to slice and it must stay a single
    // quad.
    sprite.setNineSliceInsets(2, 2, 2, 2);
    EXPECT_FALSE(sprite.isSliced());
}

TEST_F(SpriteTest, BorderInsetsHVBuildTheSixteenVertexGrid)
{
    Sprite sprite;
    sprite.setWidth(30);
    sprite.setHeight(20);
    // The first value becomes elements 0 and 2, the insets along y, and the second becomes
    // elements 1 and 3, the insets along x. No image is needed for a border, unlike for a
    // nine-slice.
    sprite.setBorderInsetsHV(4, 6);
    const std::array<float, 4> expected { 4, 6, 4, 6 };
    EXPECT_EQ(sprite.insets(), expected);
    EXPECT_EQ(sprite.indexRange()->offset, 16u);
    // Eight quads of two triangles, because the centre is left out.
    EXPECT_EQ(sprite.indexRange()->primitiveCount, 16u);
    const std::vector<float> p = positions(sprite);
    ASSERT_EQ(p.size(), 48u);
    // Row 1 (y = 4), columns at x = 0, 6, 24, 30.
    EXPECT_EQ(std::vector<float>(p.begin() + 12, p.begin() + 24),
        std::vector<float>({ 0, 4, 0, 6, 4, 0, 24, 4, 0, 30, 4, 0 }));
    // Row 2 lies at height - 4.
    EXPECT_EQ(p[25], 16.0f);
}

TEST_F(SpriteTest, UseSingleQuadOnASingleQuadSpriteChangesNothing)
{
    Sprite sprite;
    sprite.setWidth(5);
    sprite.setHeight(5);
    // The counter shows whether the geometry was touched. Asking for the shape the sprite already
    // has must not mark it as changed.
    const std::uint32_t counter = sprite.geometry()->changeCounter;
    sprite.useSingleQuad();
    EXPECT_EQ(sprite.geometry()->changeCounter, counter);
    // The sprite needs a border first, so that the second call has a sliced shape to undo.
    sprite.setBorderInset(1);
    sprite.useSingleQuad();
    EXPECT_FALSE(sprite.isSliced());
    EXPECT_EQ(sprite.indexRange()->offset, 0u);
    EXPECT_EQ(sprite.indexRange()->primitiveCount, 2u);
}

TEST_F(SpriteTest, TilingCountsRepeatTheTexture)
{
    readyTexture("tile", 16, 16, 16, 16);
    Sprite sprite("tile", 0, 0);
    // With one count set, the other is taken as it stands: 3 across and 0 down leave v at 0 for
    // the whole quad.
    sprite.setTextureTiling(3, 0);
    sprite.updateRenderGeometry();
    // (u, v + down), (u, v), (u + across, v + down), (u + across, v) with the corner (0, 0).
    EXPECT_EQ(texCoords(sprite), std::vector<float>({ 0, 0, 0, 0, 3, 0, 3, 0 }));
    sprite.setWidth(32);
    // With both counts at 0 the repeats come from the sprite's size over the 16-pixel tile: 32 /
    // 16 = 2 across and 16 / 16 = 1 down.
    sprite.setTextureTiling(0, 0);
    sprite.updateRenderGeometry();
    EXPECT_EQ(texCoords(sprite), std::vector<float>({ 0, 1, 0, 0, 2, 1, 2, 0 }));
}

TEST_F(SpriteTest, NextAndPreviousFramesWrapOrStopAtTheEnds)
{
    struct Case {
        const char* name;
        bool stop;
        int start;
        bool forward;
        int expected;
    };
    const Case cases[] = {
        { "next wraps", false, 3, true, 0 },
        { "next stops", true, 3, true, 3 },
        { "next steps", false, 1, true, 2 },
        { "previous wraps", false, 0, false, 3 },
        { "previous stops", true, 0, false, 0 },
    };
    readyTexture("sheet", 64, 64, 64, 64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite sprite("sheet", 0, 0);
        sprite.setFrameGrid(4, 2, 2);
        sprite.stopAtEnd = c.stop ? 1 : 0;
        // Writing the position directly starts each case on its frame without stepping there. Four
        // frames make 0 and 3 the two ends.
        sprite.framePosition = static_cast<float>(c.start);
        if (c.forward)
            sprite.nextFrame();
        else
            sprite.prevFrame();
        EXPECT_EQ(sprite.currentFrame(), c.expected);
    }
}

TEST_F(SpriteTest, SheetFrameWritesItsTexCoordsAtTheNextGeometryUpdate)
{
    readyTexture("sheet", 64, 64, 64, 64);
    // The image is shown at the frame's size: a 2 x 2 sheet of 32-pixel frames.
    Sprite sprite("sheet", 32, 32);
    sprite.setFrameGrid(4, 2, 2);
    // Frame 0 has its corner at (0, 0.5), so the first row of the sheet lies in the upper half of
    // the v range. Three steps lead to frame 3, in the second row and column, with its corner at
    // (0.5, 0).
    EXPECT_EQ(texCoords(sprite), std::vector<float>({ 0, 1, 0, 0.5f, 0.5f, 1, 0.5f, 0.5f }));
    sprite.nextFrame();
    sprite.nextFrame();
    sprite.nextFrame();
    sprite.updateRenderGeometry();
    EXPECT_EQ(texCoords(sprite), std::vector<float>({ 0.5f, 0.5f, 0.5f, 0, 1, 0.5f, 1, 0 }));
}

TEST_F(SpriteTest, FlipNormalTwiceFacesFrontAgain)
{
    Sprite sprite;
    sprite.flipNormal();
    ASSERT_NE(sprite.normalStream(), nullptr);
    // A normal takes three bytes, so byte 2 is the z of the first vertex.
    EXPECT_EQ(sprite.normalStream()->data()[2], Sprite::flippedNormalByte);
    sprite.flipNormal();
    for (std::uint32_t i = 0; i < sprite.normalStream()->count(); ++i)
        EXPECT_EQ(sprite.normalStream()->data()[i * 3 + 2], Sprite::normalByte);
    // Flipping back must reuse the normal stream and not add another.
    EXPECT_EQ(sprite.geometry()->streamCount(), 5);
}

TEST_F(SpriteTest, VertexColoursIgnoreIndicesOutsideTheStreamAndClampAlpha)
{
    Sprite sprite;
    // A vertex colour takes four bytes in the order red, green, blue, alpha, so vertex 2 fills
    // bytes 8 to 11. The alpha of -0.5 is held to 0.
    sprite.setVertexColor(2, 0x112233, -0.5f);
    // This pointer is read again after later calls, so the test relies on the stream keeping its
    // buffer while colours are set.
    const std::uint8_t* c = sprite.colorStream()->data();
    EXPECT_EQ(c[8], 0x11);
    EXPECT_EQ(c[9], 0x22);
    EXPECT_EQ(c[10], 0x33);
    EXPECT_EQ(c[11], 0);
    sprite.setVertexColor(1, 0x000000, 7.0f);
    EXPECT_EQ(c[7], 255);
    // Valid indices are 0 to 3. Both 4 and -1 must neither grow the stream nor write to a
    // neighbour, which the checks on vertices 0 and 2 below look for.
    sprite.setVertexColor(4, 0x000000, 1.0f);
    sprite.setVertexColor(-1, 0x000000, 1.0f);
    EXPECT_EQ(sprite.colorStream()->count(), 4u);
    EXPECT_EQ(c[0], 255);
    EXPECT_EQ(c[12 - 4], 0x11);
    sprite.disableVertexColors();
    EXPECT_EQ(sprite.colorStream(), nullptr);
}

TEST_F(SpriteTest, LayoutWithoutSpriteKeyMakesASolidColourRectangle)
{
    Data node;
    node.child("width").setText("12");
    node.child("height").setText("8");
    node.child("colorR").setText("255");
    node.child("colorB").setText("16");
    node.child("alpha").setText("0.5");
    Sprite sprite;
    sprite.applyData(&node);
    EXPECT_TRUE(sprite.solidColor);
    EXPECT_EQ(sprite.width, 12.0f);
    // The layout gives no green value, and a missing channel counts as 255. Red 255, green 255 and
    // blue 16 make 0xFFFF10.
    EXPECT_EQ(sprite.getColor(), 0xFFFF10);
    EXPECT_EQ(sprite.alpha, 0.5f);
    EXPECT_NE(sprite.flags & ObjectFlag::drawable, 0u);
}

TEST_F(SpriteTest, NonUniformScaleIsMarkedOutsideOnePercent)
{
    struct Case {
        float sx;
        float sy;
        bool marked;
    };
    // A ratio of 1.005 is within the tolerance and 1.02 is not. A mirrored axis of -1 against 1
    // still counts as uniform, so the sign must not matter.
    const Case cases[] = { { 1, 1, false }, { 1.005f, 1, false }, { 1.02f, 1, true }, { -1, 1, false } };
    for (const Case& c : cases) {
        Sprite sprite;
        sprite.setScale(c.sx, c.sy, 1);
        sprite.updateCombinedAlpha();
        EXPECT_EQ(sprite.mainRenderItem()->nonUniformScale != 0, c.marked) << c.sx;
    }
}

} // namespace

namespace {

TEST_F(SpriteTest, AnAtlasRegionBringsItsFrameGridAndNineSliceInsets)
{
    readyTexture("atlas.png", 64, 64, 64, 64);
    TextureRegion* sheet = registerTextureRegion("sheet", "atlas.png", 16, 16, 0, 0, 1);
    // The region is filled in through the returned pointer before a sprite is built from it,
    // because the sprite's frame grid and insets are checked straight after construction.
    sheet->frameCount = 4;
    sheet->frameRows = 2;
    sheet->frameColumns = 2;
    TextureRegion* panel = registerTextureRegion("panel", "atlas.png", 32, 32, 32, 0, 1);
    panel->nineSlice = true;
    panel->nineSliceInsets = { 5, 6, 7, 8 };
    registerTextureRegion("plain", "atlas.png", 8, 8, 0, 32, 1);

    Sprite frames("sheet", 0, 0);
    EXPECT_EQ(frames.frameCount, 4);
    EXPECT_EQ(frames.lastFrameIndex, 3);
    // The region's registered width is used as it is and not divided by its two columns.
    EXPECT_FLOAT_EQ(frames.width, 16.0f);
    EXPECT_FALSE(frames.isSliced());

    Sprite sliced("panel", 0, 0);
    EXPECT_TRUE(sliced.isSliced());
    EXPECT_FALSE(sliced.isBorderOnly());
    // The region is 32 x 32, so opposite insets of 5 + 7 and 6 + 8 fit and pass through without
    // clamping.
    EXPECT_EQ(sliced.insets(), (std::array<float, 4> { 5, 6, 7, 8 }));

    Sprite single("plain", 0, 0);
    EXPECT_EQ(single.frameCount, 1);
    EXPECT_FALSE(single.isSliced());
    // The sprite reports the region's name, not the atlas file that the region lies in.
    EXPECT_EQ(single.getImageName(), "plain");
}

} // namespace
