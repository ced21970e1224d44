// The graphics object's shader values (fog, colours, light map, blur), the scissor
// conversion, the frame counter, the view-record offsets and the view-plane grids.
#include "GraphicsTestFakes.h"
#include "engine/graphics/BlurKernel.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderCamera.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

// File-level because the listener is a plain function. A test that uses it sets it to zero first,
// as the fixture does not.
int fogEvents = 0;
void countFogEvent(Event*)
{
    ++fogEvents;
}

int environmentEvents = 0;
void countEnvironmentEvent(Event*)
{
    ++environmentEvents;
}

class IGraphicsValues : public testing::Test {
protected:
    // The camera list is shared by all graphics objects, so a camera listed by one test must not
    // shift the positions in the next.
    void TearDown() override { clearCameraList(); }
    IGraphics graphics;
};

TEST_F(IGraphicsValues, TheLightMapModifierFollowsTheStrength)
{
    // The modifier is 1 / strength - 1, not below zero. 0.5 gives 1; 0 is raised to 0.001, which
    // avoids a division by zero and gives 999; 2 would give -0.5 and is held at 0, while the
    // strength itself stays 2.
    const std::vector<std::array<float, 3>> cases { { 0.5f, 0.5f, 1.0f }, { 1.0f, 1.0f, 0.0f },
        { 0.0f, 0.001f, 999.0f }, { 2.0f, 2.0f, 0.0f } };
    for (const auto& [value, strength, modifier] : cases) {
        graphics.setLightMapModifier(value);
        EXPECT_FLOAT_EQ(graphics.lightMapStrength, strength) << value;
        EXPECT_NEAR(graphics.shaderValues.lightMapModifier, modifier, 0.01f) << value;
    }
}

TEST_F(IGraphicsValues, APackedGlobalColourTakesRedFromTheTopByte)
{
    // The lowest byte is alpha: 0xFF0000FF is opaque red, and 255 has just the alpha byte set,
    // which gives opaque black.
    graphics.setGlobalColorPacked(0xFF0000FFu);
    EXPECT_EQ(graphics.shaderValues.globalColor, (std::array<float, 4> { 1, 0, 0, 1 }));
    graphics.setGlobalColorPacked(255);
    EXPECT_EQ(graphics.shaderValues.globalColor, (std::array<float, 4> { 0, 0, 0, 1 }));
}

TEST_F(IGraphicsValues, TheColourOverlayIsPremultiplied)
{
    // Red is 255 and alpha is 128, so the stored red is 1 * 128 / 255, equal to the stored alpha.
    graphics.setColorOverlay(0xFF000080u);
    EXPECT_NEAR(graphics.shaderValues.colorOverlay[0], 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(graphics.shaderValues.colorOverlay[3], 128.0f / 255.0f, 1e-6f);
}

TEST_F(IGraphicsValues, LinearFogStoresItsRangeAndScaleAndReportsTheChangeOnce)
{
    fogEvents = 0;
    graphics.addEventListener(GRAPHICS_EVENT_FOG_CHANGED, Functor(&countFogEvent));
    graphics.setLinearFog(0x336699u, 10, 110);
    // The third value is 1 / (end - start), here 1 / (110 - 10) = 0.01.
    EXPECT_EQ(graphics.shaderValues.fogParams, (std::array<float, 3> { 10, 110, 0.01f }));
    EXPECT_NEAR(graphics.shaderValues.fogColor[1], 0x66 / 255.0f, 1e-6f);
    EXPECT_TRUE(graphics.isFogEnabled());
    // Fog is already on, so new distances are no event. The event marks turning fog on or off,
    // which is also why the second disableFog adds nothing.
    graphics.setLinearFog(0x336699u, 20, 30);
    EXPECT_EQ(fogEvents, 1);
    graphics.disableFog();
    graphics.disableFog();
    EXPECT_EQ(fogEvents, 2);
}

TEST_F(IGraphicsValues, LinearFogWithEqualStartAndEndHasNoInfiniteScale)
{
    // The scale would be 1 / 0 here; zero is stored in its place.
    graphics.setLinearFog(0, 50, 50);
    EXPECT_EQ(graphics.shaderValues.fogParams[2], 0.0f);
}

TEST_F(IGraphicsValues, ExponentialFogStoresItsModeAndDensity)
{
    // In this mode the first slot holds a number for the kind, 3 with the flag set and 2 without,
    // followed by the density. These are the same three slots that linear fog uses for its range
    // and scale.
    graphics.setExponentialFog(0xFFFFFFu, true, 0.25f);
    EXPECT_EQ(graphics.shaderValues.fogParams, (std::array<float, 3> { 3, 0.25f, 0 }));
    graphics.setExponentialFog(0xFFFFFFu, false, 0.5f);
    EXPECT_EQ(graphics.shaderValues.fogParams, (std::array<float, 3> { 2, 0.5f, 0 }));
}

TEST_F(IGraphicsValues, ABlurKernelCopiesAtMostTwelveEntriesAndOnlyOnANewRadius)
{
    // Longer than the twelve entries the shader values take, so index 11 is the last one that can
    // be filled.
    std::vector<float> weights(20, 0.5f);
    std::vector<float> offsets(20, 2.0f);
    graphics.setBlurKernel(weights.data(), offsets.data(), 20, 30.0f);
    EXPECT_EQ(graphics.shaderValues.blurWeights[11], 0.5f);
    // The radius is the test for a new kernel: with 30 passed again, the changed weight is not
    // looked at and the old 0.5 remains.
    weights[0] = 9.0f;
    graphics.setBlurKernel(weights.data(), offsets.data(), 20, 30.0f);
    EXPECT_EQ(graphics.shaderValues.blurWeights[0], 0.5f);
    BlurKernel small;
    small.setRadius(1);
    graphics.setBlurKernel(small);
    EXPECT_FLOAT_EQ(graphics.shaderValues.blurOffsets[1], 1.0f);
    // The entries past a shorter kernel are zero, not the older kernel's.
    EXPECT_EQ(graphics.shaderValues.blurWeights[2], 0.0f);
}

TEST_F(IGraphicsValues, TheFrameCounterSkipsMinusOne)
{
    // One update takes the counter from -3 straight to 0, so -1 is not met on the way. From there
    // it counts up by one.
    graphics.frameCounter = -3;
    graphics.update(0.5f);
    EXPECT_EQ(graphics.frameCounter, 0);
    graphics.update(0.25f);
    EXPECT_EQ(graphics.frameCounter, 1);
    EXPECT_FLOAT_EQ(graphics.time, 0.75f);
}

TEST_F(IGraphicsValues, AnUnlistedCameraBindsTheFirstRecords)
{
    RenderCamera listed;
    RenderCamera stray;
    listed.addToCameraList();
    // The stray camera has no place in the list and therefore no records of its own; offset 0 is
    // the fallback.
    graphics.setCurrentCamera(&stray);
    EXPECT_EQ(graphics.currentViewRecordOffset(false), 0);
    graphics.setCurrentCamera(&listed);
    EXPECT_EQ(listed.listPosition(), 0);
    // Clearing also resets the position held in each listed camera, so none keeps an index into an
    // empty list.
    clearCameraList();
    EXPECT_EQ(listed.listPosition(), -1);
}

TEST(IGraphicsResolution, ThePhoneScaleFollowsTheUiScale)
{
    // Level 1 has the factor 0.75 and the phone base is 2.75: 0.75 * 2.75 / 3 = 0.6875. At a UI
    // scale of 2 the quotient is above 1 and is capped, which leaves 0.75. In the last line the
    // base is 4, so 4 / 8 = 0.5.
    EXPECT_FLOAT_EQ(IGraphics::resolutionScale(1, false, false, 3.0f), 0.6875f);
    EXPECT_FLOAT_EQ(IGraphics::resolutionScale(1, false, false, 2.0f), 0.75f);
    EXPECT_FLOAT_EQ(IGraphics::resolutionScale(0, true, false, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(IGraphics::resolutionScale(2, true, true, 8.0f), 0.5f);
}

// The rectangle is x, y, width and height in UI points; the expected values are the same four in
// framebuffer pixels.
struct ScissorCase {
    const char* name;
    std::array<float, 4> rect;
    float rotation;
    std::array<std::uint16_t, 4> expected;
};

class ScissorRect : public testing::TestWithParam<ScissorCase> { };

TEST_P(ScissorRect, ConvertsPointsToFramebufferPixels)
{
    // A 1024 x 768 framebuffer showing a 512 x 384 point UI (rotated: 384 x 512).
    const ScissorCase& c = GetParam();
    // A turned UI has its width and height swapped. In both cases a point is two pixels wide and
    // high.
    const bool turned = c.rotation != 0.0f;
    const auto out = IGraphics::toScissorRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3], 1024, 768, turned ? 384 : 512,
        turned ? 512 : 384, 0, 0, c.rotation);
    EXPECT_EQ(out, c.expected) << c.name;
}

// Negative starts are cut: -10 doubles to -20, so the width of 200 becomes 180. At the right edge
// 1024 - 1000 leaves 24. A rectangle wholly outside gets 65535 for that extent. At 90 degrees x
// comes from y (2 * 20 = 40) and y from the far end, 768 - 2 * (10 + 100) = 548; at -90 x is 1024
// - 2 * (20 + 50) = 884.
INSTANTIATE_TEST_SUITE_P(Rotations, ScissorRect,
    testing::Values(ScissorCase { "upright", { 10, 20, 100, 50 }, 0, { 20, 40, 200, 100 } },
        ScissorCase { "left of the screen", { -120, 0, 100, 50 }, 0, { 0, 0, 65535, 100 } },
        ScissorCase { "partly left", { -10, 0, 100, 50 }, 0, { 0, 0, 180, 100 } },
        ScissorCase { "beyond the right edge", { 500, 0, 100, 50 }, 0, { 1000, 0, 24, 100 } },
        ScissorCase { "below the top", { 0, 400, 10, 10 }, 0, { 0, 800, 20, 65535 } },
        ScissorCase { "rotated 90", { 10, 20, 100, 50 }, 90, { 40, 548, 100, 200 } },
        ScissorCase { "rotated -90", { 10, 20, 100, 50 }, -90, { 884, 20, 100, 200 } }));

TEST_F(IGraphicsValues, AnEnvironmentMapThatCannotBeHadLeavesNoMapAndAnEmptyNameAndStillReportsTheChange)
{
    environmentEvents = 0;
    graphics.addEventListener(GRAPHICS_EVENT_ENVIRONMENT_CHANGED, Functor(&countEnvironmentEvent));
    // The load fails, but the change is still reported, since listeners must learn that there is
    // no map now.
    graphics.setEnvironmentMap("no_such_sky.png");
    EXPECT_EQ(graphics.environmentMapName(), "");
    EXPECT_FALSE(graphics.hasEnvironmentMap());
    EXPECT_EQ(graphics.getEnvironmentMap(), nullptr);
    EXPECT_EQ(environmentEvents, 1);
    // The empty name is the name held already: nothing happens.
    graphics.setEnvironmentMap("");
    EXPECT_EQ(environmentEvents, 1);
    graphics.removeEventListener(GRAPHICS_EVENT_ENVIRONMENT_CHANGED, Functor(&countEnvironmentEvent));
}

// A camera at (10, 20, 30) whose right, up and forward columns are the world's z, x and y:
// its grid base point is (10, 19, 30), one forward step back.
RenderCamera& sideCamera()
{
    // Static, so the address stays valid for the case tables that hold it. Each call writes the
    // same values again.
    static RenderCamera camera;
    camera.worldPosition = { 10, 20, 30 };
    camera.right = { 0, 0, 1 };
    camera.up = { 1, 0, 0 };
    camera.forward = { 0, 1, 0 };
    camera.halfExtentX = 2.0f;
    camera.halfExtentY = 0.5f;
    return camera;
}

// A camera at (0, 0, 5) with the world's axes and a 4 x 3 half view plane: base (0, 0, 4).
RenderCamera& frontCamera()
{
    // The axes are not set here: the grid relies on a new camera having the world's axes.
    static RenderCamera camera;
    camera.worldPosition = { 0, 0, 5 };
    camera.halfExtentX = 4.0f;
    camera.halfExtentY = 3.0f;
    return camera;
}

using GridPoints = std::vector<std::array<float, 3>>;

// The side camera's grid over its whole view plane (x -2..2 along z, y -0.5..0.5 along x),
// rows from the top (y1) down, each row from x0 to x1.
const GridPoints sideGrid { { 10.5f, 19, 28 }, { 10.5f, 19, 30 }, { 10.5f, 19, 32 }, { 10, 19, 28 }, { 10, 19, 30 },
    { 10, 19, 32 }, { 9.5f, 19, 28 }, { 9.5f, 19, 30 }, { 9.5f, 19, 32 } };
// Columns at x -4, 0 and 4, rows at y 3, 0 and -3, all in the plane z = 4.
const GridPoints frontGrid { { -4, 3, 4 }, { 0, 3, 4 }, { 4, 3, 4 }, { -4, 0, 4 }, { 0, 0, 4 }, { 4, 0, 4 },
    { -4, -3, 4 }, { 0, -3, 4 }, { 4, -3, 4 } };

// Needs count * 12 readable bytes, so 108 for a grid of nine points. Copying avoids reading floats
// through a byte pointer.
GridPoints pointsAt(const std::uint8_t* bytes, int count)
{
    GridPoints points(static_cast<std::size_t>(count));
    std::memcpy(points.data(), bytes, points.size() * sizeof(points[0]));
    return points;
}

TEST(IGraphicsViewPlaneGrid, SpansAnUnevenRectangleFromTheTopRowAndTheLeftColumn)
{
    std::array<float, 27> out {};
    // The uneven ranges show that the middle row and column lie on the camera's axis, not halfway:
    // the columns are z 28, 30 and 33, where the midpoint would be 30.5, and the rows are x 11.5,
    // 10 and 9.5.
    IGraphics::computeViewPlaneGrid(sideCamera(), out.data(), -2.0f, 3.0f, -0.5f, 1.5f);
    const GridPoints expected { { 11.5f, 19, 28 }, { 11.5f, 19, 30 }, { 11.5f, 19, 33 }, { 10, 19, 28 }, { 10, 19, 30 },
        { 10, 19, 33 }, { 9.5f, 19, 28 }, { 9.5f, 19, 30 }, { 9.5f, 19, 33 } };
    EXPECT_EQ(pointsAt(reinterpret_cast<const std::uint8_t*>(out.data()), 9), expected);
}

// A whole frame on recording buffers: the 216 reserved bytes behind the passes' (here no)
// vertex data hold the grids of the layers' cameras that exist.
class IGraphicsFrameGrids : public testing::Test {
protected:
    // The factory must be in place before a graphics object is built, because its frame buffers
    // come from there.
    void SetUp() override { setGraphicsFactory(std::make_unique<RecordingBufferFactory>()); }
    void TearDown() override
    {
        setGraphicsHostHooks({});
        setGraphicsFactory(nullptr);
    }
};

TEST_F(IGraphicsFrameGrids, TheReservedBytesHoldTheWorldCameraGridAndThenTheScreenCameraGrid)
{
    struct Case {
        const char* name;
        RenderCamera* world;
        RenderCamera* screen;
        GridPoints first;
        GridPoints second;
    };
    const GridPoints zeros(9, { 0, 0, 0 });
    // Grids are packed from the front: with no world camera, the screen camera's grid takes the
    // first place and the second is zero. The zeros must really be written, as the recorded buffer
    // is filled with 0xEE when mapped.
    const std::vector<Case> cases { { "both layers", &sideCamera(), &frontCamera(), sideGrid, frontGrid },
        { "screen layer only", nullptr, &frontCamera(), frontGrid, zeros },
        { "world layer only", &sideCamera(), nullptr, sideGrid, zeros },
        { "no layer", nullptr, nullptr, zeros, zeros } };
    for (const Case& c : cases) {
        GraphicsHostHooks hooks;
        // The reference to the case is good for this round of the loop; the next round installs
        // new hooks, and TearDown removes the last ones.
        hooks.worldLayerCamera = [&c] { return c.world; };
        hooks.screenLayerCamera = [&c] { return c.screen; };
        setGraphicsHostHooks(std::move(hooks));
        IGraphics graphics;
        auto* vertices = dynamic_cast<RecordedBuffer*>(graphics.getFrameVertexBuffer());
        ASSERT_NE(vertices, nullptr);
        graphics.finalRender();
        // With no passes there is no other vertex data, so the size is exactly the reserved 216
        // bytes. The test stops here on a mismatch, since the reads below cover two grids of 108
        // bytes each.
        ASSERT_EQ(vertices->storage.size(), static_cast<std::size_t>(IGraphics::reservedVertexBytes)) << c.name;
        EXPECT_EQ(pointsAt(vertices->storage.data(), 9), c.first) << c.name;
        EXPECT_EQ(pointsAt(vertices->storage.data() + IGraphics::viewPlaneGridBytes, 9), c.second) << c.name;
        graphics.flushReleases();
    }
}

} // namespace
