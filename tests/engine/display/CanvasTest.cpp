/*
 * Checks the geometry, colours, blending and bounds that a Canvas derives from pen moves. Each
 * test builds its own canvas, draws or sets colours on it, and then reads back the raw vertex
 * streams or the state of the main render item. The pen position carries over from one call to the
 * next, so the order of moveTo, lineTo and clear decides where a segment starts.
 */
#include "engine/display/Canvas.h"

#include "DisplayTestFixture.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"

#include <vector>

namespace {

class CanvasTest : public DisplayTest {
protected:
    // Reads the stream's bytes as floats, three to a vertex, and copies them out so that the
    // result no longer depends on the stream.
    static std::vector<float> positions(Canvas& canvas)
    {
        const float* p = reinterpret_cast<const float*>(canvas.positionStream().data());
        return std::vector<float>(p, p + canvas.positionStream().count() * 3);
    }
    static bool drawable(const Canvas& canvas) { return (canvas.flags & ObjectFlag::drawable) != 0; }
};

TEST_F(CanvasTest, BandSegmentIsTwoTrianglesAcrossTheLine)
{
    Canvas canvas;
    canvas.setLineWidth(2);
    canvas.moveTo(0, 0, 0);
    canvas.lineTo(10, 0, 0);
    // Width 2 puts the edges one unit to each side, at y -1 and 1. The two triangles share the
    // diagonal from (0, -1) to (10, 1), so those corners appear twice.
    EXPECT_EQ(positions(canvas), std::vector<float>({ 0, -1, 0, 0, 1, 0, 10, 1, 0, 10, 1, 0, 10, -1, 0, 0, -1, 0 }));
    EXPECT_EQ(canvas.mainRenderItem()->indexRange.get()->indexCount, 6u);
    EXPECT_TRUE(drawable(canvas));
    EXPECT_EQ(canvas.pen.x, 10.0f);
}

TEST_F(CanvasTest, ZeroLengthSegmentIsSixVerticesAtThePen)
{
    Canvas canvas;
    canvas.moveTo(3, 4, 5);
    canvas.lineTo(3, 4, 5);
    const std::vector<float> p = positions(canvas);
    ASSERT_EQ(p.size(), 18u);
    for (std::size_t i = 0; i < p.size(); i += 3) {
        EXPECT_EQ(p[i], 3.0f);
        EXPECT_EQ(p[i + 1], 4.0f);
        EXPECT_EQ(p[i + 2], 5.0f);
    }
}

TEST_F(CanvasTest, MoveAloneAddsNothingAndClearOrZeroWidthStopsDrawing)
{
    Canvas canvas;
    canvas.moveTo(5, 5, 0);
    EXPECT_EQ(canvas.positionStream().count(), 0u);
    EXPECT_FALSE(drawable(canvas));
    canvas.lineTo(9, 5, 0);
    canvas.lineTo(9, 9, 0);
    EXPECT_EQ(canvas.positionStream().count(), 12u);
    canvas.clear();
    EXPECT_FALSE(drawable(canvas));
    EXPECT_EQ(canvas.pen.x, 0.0f);
    // No moveTo here: the segment starts from the pen that clear has put back.
    canvas.lineTo(1, 0, 0);
    EXPECT_TRUE(drawable(canvas));
    canvas.setLineWidth(0);
    EXPECT_FALSE(drawable(canvas));
}

TEST_F(CanvasTest, LineModeAppendsTheTwoEnds)
{
    Canvas canvas;
    canvas.setTriangleMode(false);
    canvas.moveTo(1, 2, 0);
    canvas.lineTo(3, 4, 0);
    EXPECT_EQ(positions(canvas), std::vector<float>({ 1, 2, 0, 3, 4, 0 }));
}

TEST_F(CanvasTest, ColourCombinesObjectCanvasAndCombinedAlpha)
{
    struct Case {
        const char* name;
        std::int32_t objectColor;
        std::uint32_t canvasColor;
        bool perVertex;
        std::uint8_t combinedAlpha;
        std::uint32_t expected;
    };
    // Products divide by 256 and drop the fraction: 0x80 * 0xFF gives 0x7F and 0x80 * 0x80 gives
    // 0x40. A white object skips this for the colour, or 0x10 would come out as 0x0F, but not for
    // the alpha. With per-vertex colours the combined alpha, 200, goes in unscaled as 0xC8.
    const Case cases[] = {
        { "white object takes the canvas colour", 0xFFFFFF, 0x10203080u, false, 255, 0x1020307Fu },
        { "channels multiply", 0x808080, 0xFF0080FFu, false, 128, 0x7F00407Fu },
        { "per-vertex colours use the object", 0x123456, 0xFF0000FFu, true, 200, 0x123456C8u },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas;
        canvas.setColor(c.objectColor, -1.0f);
        canvas.setCanvasColor(c.canvasColor);
        canvas.setPerVertexColors(c.perVertex);
        canvas.combinedAlphaByte = c.combinedAlpha;
        canvas.updateRenderItem(canvas.mainRenderItem());
        EXPECT_EQ(static_cast<std::uint32_t>(canvas.mainRenderItem()->state.color), c.expected);
    }
}

TEST_F(CanvasTest, PerVertexColoursAndBlendingFollowTheCanvasColour)
{
    Canvas canvas;
    canvas.setPerVertexColors(true);
    canvas.setCanvasColor(0x102030FDu);
    canvas.lineTo(1, 0, 0);
    ASSERT_EQ(canvas.colorStream().count(), 6u);
    const std::uint8_t* c = canvas.colorStream().data();
    // Four bytes to a vertex, so byte 20 is the red of the sixth vertex and byte 23 its alpha.
    EXPECT_EQ(c[20], 0x10);
    EXPECT_EQ(c[23], 0xFD);
    EXPECT_TRUE(canvas.mainRenderItem()->state.feature(Feature::BLENDING));
    canvas.clear();
    EXPECT_FALSE(canvas.mainRenderItem()->state.feature(Feature::BLENDING));
}

TEST_F(CanvasTest, BoundsFollowThePositionsWhenTheyChange)
{
    Canvas canvas;
    canvas.setTriangleMode(false);
    canvas.moveTo(-2, 0, 0);
    canvas.lineTo(4, 8, 0);
    canvas.updateBounds();
    EXPECT_EQ(canvas.boundsCentre().x, 1.0f);
    EXPECT_EQ(canvas.boundsCentre().y, 4.0f);
    // The box is 6 by 8, and half its diagonal is 5.
    EXPECT_EQ(canvas.boundsRadius(), 5.0f);
    canvas.clear();
    canvas.updateBounds();
    EXPECT_EQ(canvas.boundsRadius(), 0.0f);
}

} // namespace
