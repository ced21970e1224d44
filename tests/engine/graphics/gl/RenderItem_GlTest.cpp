// Render items drawn on llvmpipe through the material shader: each controller, masks,
// mirrored owners, wireframe, the index-range cases and the geometry cache's ring.
#include "GlTestSupport.h"
#include "GoldenImage.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GeometryCache.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/VertexStream.h"
#include "engine/graphics/gl/CvShader_Gl.h"

#include <algorithm>
#include <memory>

namespace {

// Handed to startItemDrawing for the test queue and to setShaderType for each item. The two have
// to agree for an item to be drawn with queue_ and its controller.
constexpr int tag = 5;
// The target is 16 x 16 pixels, so clip coordinate c falls at pixel position (c + 1) x 8: clip 0
// is the border between columns 7 and 8.
constexpr int size = 16;
using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba black { 0, 0, 0, 255 };
constexpr Rgba green { 0, 255, 0, 255 };

// A quad (triangle strip) with positions, normals towards +z and texture coordinates.
struct Quad {
    // The corners run lower left, lower right, upper left, upper right. As a strip, the first
    // triangle is then counter-clockwise seen from +z, which makes this the front face in the
    // culling test. The geometry keeps the addresses of the member streams, and items keep the
    // addresses of geometry and range, so a Quad must stay where it is while an item draws from
    // it.
    explicit Quad(float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1, bool withNormals = true)
    {
        positions.init(0, VERTEX_FLOAT, 3, 0, false);
        for (auto [x, y] : { std::pair { x0, y0 }, std::pair { x1, y0 }, std::pair { x0, y1 }, std::pair { x1, y1 } })
            positions.append3f(x, y, 0);
        geometry.addStream(&positions);
        // Without normals the stream is left out of the geometry altogether, which is how a test
        // gets a geometry that a lit program cannot use.
        if (withNormals) {
            normals.init(1, VERTEX_INT8, 3, 0, true);
            // As a normalised signed byte 127 reads as 1.0, so the normal is (0, 0, 1).
            for (int i = 0; i < 4; ++i)
                normals.append3b(0, 0, 127);
            geometry.addStream(&normals);
        }
        coords.init(5, VERTEX_FLOAT, 2, 0, false);
        for (auto [u, v] :
            { std::pair { 0.0f, 0.0f }, std::pair { 1.0f, 0.0f }, std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 1.0f } })
            coords.append2f(u, v);
        geometry.addStream(&coords);
        range.setNonIndexed(PRIMITIVE_TRIANGLE_STRIP, 4);
    }
    VertexStream positions;
    VertexStream normals;
    VertexStream coords;
    Geometry geometry;
    IndexRange range;
};

// An owner whose world matrix the test chooses.
class MatrixOwner : public RenderOwner {
public:
    // Returns a reference to the public member, so a test can change the matrix directly.
    const std::array<float, 16>& worldMatrix() const override { return matrix; }
    std::array<float, 16> matrix { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
};

// A mask drawn into the stencil by its own item (no screen rectangle), or a sprite mask with
// a rectangle (scissor).
class MaskOwner : public RenderOwner {
public:
    // The return value chooses the kind of mask: true gives a rectangle that becomes a scissor,
    // false makes the item fall back to drawing the mask into the stencil through renderImmediate.
    bool getScreenRect(ScreenRect& out) const override
    {
        out = rect;
        return hasRect;
    }
    void renderImmediate() override
    {
        // Recorded before the mask's item is drawn, so a test can tell which camera was current
        // for the mask after the draw has put the other one back.
        drawnWith = getGraphics()->currentCamera;
        if (item != nullptr)
            item->draw();
    }
    bool hasRect = false;
    RenderCamera* drawnWith = nullptr;
    ScreenRect rect;
    // Not owned. It stays null for a sprite mask, which has nothing to draw.
    RenderItem* item = nullptr;
};

class RenderItemGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        // A skip or fatal failure in the base SetUp ends just that function, not this one. Without
        // the check the set-up would go on without a usable context.
        if (IsSkipped() || HasFatalFailure())
            return;
        queue_ = startItemDrawing(tag, size, framebuffer_);
    }
    void TearDown() override
    {
        // Items hold geometry caches with GPU buffers, so they are released first, before item
        // drawing ends and the base fixture is taken down.
        items_.clear();
        endItemDrawing(tag);
        GlGraphicsTest::TearDown();
    }

    // An item over the quad, in the test queue, drawn with the controller of `controller`
    // and a skipped transform; `configure` sets its features before the key is built.
    RenderItem& item(Quad& quad, const std::function<void(RenderState&)>& configure = {}, int controller = 0)
    {
        // Each item has its own allocation, so the reference returned here stays valid when a
        // later call makes the vector grow. The mask tests hold two at once.
        items_.push_back(std::make_unique<RenderItem>());
        RenderItem& made = *items_.back();
        made.owner = &owner_;
        // The 1 is the number of slots in the geometry cache's ring. The ring test calls
        // setGeometry again with 3.
        made.setGeometry(1, &quad.geometry, &quad.range, nullptr, false, 0);
        // The controller belongs to the queue and not to the item, so the latest call decides it
        // for all items of a test.
        queue_->controller = shaderStateController(controller);
        made.state.setFeature(Feature::SKIP_TRANSFORM, true);
        if (configure)
            configure(made.state);
        // The tag is set after configure has run, so configure cannot change it by accident. The
        // key comes next because it is built from the features set so far, and the texture units
        // follow the finished key.
        made.state.setShaderType(tag);
        made.state.rebuildKey();
        made.state.updateTextureUnits();
        return made;
    }

    std::vector<std::uint8_t> pixels() { return readPixels(size, size); }

    std::unique_ptr<RenderQueue> queue_;
    std::vector<std::unique_ptr<RenderItem>> items_;
    CvFramebuffer* framebuffer_ = nullptr;
    RenderOwner owner_;
};

TEST_P(RenderItemGl, AnUnlitItemDrawsItsGlobalColour)
{
    Quad quad;
    // The colour is packed with red in the highest byte: 0x20C040FF is red 0x20, green 0xC0, blue
    // 0x40, alpha 0xFF. The cast is needed because the value does not fit a signed 32-bit literal.
    RenderItem& drawn = item(quad, [](RenderState& s) { s.setColor(static_cast<std::int32_t>(0x20C040FFu)); });
    ASSERT_TRUE(drawn.draw());
    const std::vector<std::uint8_t> out = pixels();
    expectMatchesGolden("item_unlit", size, size, out);
    EXPECT_NEAR(pixelAt(out, size, 8, 8)[1], 0xC0, 2);
}

TEST_P(RenderItemGl, ALitItemAddsItsLightToTheAmbientLight)
{
    LightEntry light { 1, 0, false, false, {}, {} };
    // No ambient share, the whole diffuse share.
    light.colors = { 0.6f, 0.4f, 0.0f, 0, 1, 0, 0, 0, 0 };
    light.params[2] = -1.0f; // shining down -z onto the quad, a direction (w 0)
    light.params[4] = 1.0f;
    registerLight(&light);
    Quad quad;
    RenderItem& drawn = item(quad, [](RenderState& s) { s.setLightingEnabled(true); });
    drawn.state.addLight(1);
    // The light has to be registered under id 1 and added to the state before this call, which
    // works the lights into litKey. The check below stops the test early if the light was not
    // counted.
    drawn.state.updateLights();
    ASSERT_EQ(drawn.state.litKey.w0 & 0x0F, 1u);
    ASSERT_TRUE(drawn.draw());
    const std::vector<std::uint8_t> out = pixels();
    expectMatchesGolden("item_lit", size, size, out);
    // Ambient 0.2 plus the light's diffuse colour.
    EXPECT_NEAR(pixelAt(out, size, 8, 8)[0], 204, 2);
    // Green is 0.2 + 0.4 = 0.6, times 255 gives 153. Likewise red is 0.2 + 0.6 = 0.8, or 204, and
    // blue has the ambient 0.2 alone, or 51.
    EXPECT_NEAR(pixelAt(out, size, 8, 8)[1], 153, 2);
    EXPECT_NEAR(pixelAt(out, size, 8, 8)[2], 51, 2);
}

TEST_P(RenderItemGl, ATexturedItemShowsItsDiffuseTexture)
{
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 2, 2, 1, 0);
    // Red, green / blue, white; sampled without filtering at the quad's four quarters.
    const std::uint8_t texels[16] = { 255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255 };
    // The first row of texels lies at v = 0, the bottom edge of the quad, so red is the lower left
    // quarter and white the upper right one.
    texture->setLevelData(texels, 0, 0, 0, 16);
    Quad quad;
    RenderItem& drawn = item(quad, [&](RenderState& s) {
        s.setTextureEnabled(true);
        s.setTexture(TextureSlot::DIFFUSE, texture.get());
    });
    // Checked on the program's key, so a texture that was dropped before the draw is told apart
    // from one that was sampled wrongly.
    ASSERT_TRUE(drawn.state.drawProgram()->key().bit0(KeyBit::TEXTURE_ENABLED));
    ASSERT_TRUE(drawn.draw());
    const std::vector<std::uint8_t> out = pixels();
    expectMatchesGolden("item_textured", size, size, out, 2, 8);
    // Near the texel centres (filtering blends a little of the neighbours in).
    const Rgba redQuarter = pixelAt(out, size, 4, 4);
    // Pixel 4 has its centre at 4.5 / 16, or 0.5625 texels, 0.0625 past the texel centre. Linear
    // filtering would leave red near 225 and green near 16, so the bounds 200 and 60 hold with or
    // without it.
    EXPECT_GT(redQuarter[0], 200);
    EXPECT_LT(redQuarter[1], 60);
    const Rgba whiteQuarter = pixelAt(out, size, 11, 11);
    EXPECT_GT(std::min({ whiteQuarter[0], whiteQuarter[1], whiteQuarter[2] }), 200);
}

TEST_P(RenderItemGl, AFlatItemIgnoresLightingAndTexture)
{
    Quad quad;
    RenderItem& drawn = item(
        quad,
        [](RenderState& s) {
            // Lighting and texture are switched on in the state on purpose: controller 5 has to
            // drop both when it picks the program, which is why the key is read from drawProgram
            // and not from the state.
            s.setLightingEnabled(true);
            s.setTextureEnabled(true);
            s.setColor(static_cast<std::int32_t>(0xFF0000FFu));
        },
        5);
    const ShaderKey key = drawn.state.drawProgram()->key();
    EXPECT_FALSE(key.bit0(KeyBit::LIGHTING_ENABLED));
    EXPECT_FALSE(key.bit0(KeyBit::TEXTURE_ENABLED));
    ASSERT_TRUE(drawn.draw());
    const std::vector<std::uint8_t> out = pixels();
    expectMatchesGolden("item_flat", size, size, out);
    // An exact match is possible here, as the colour has just the bytes 0 and 255 and no light or
    // texture is mixed in.
    EXPECT_EQ(pixelAt(out, size, 8, 8), (Rgba { 255, 0, 0, 255 }));
}

TEST_P(RenderItemGl, AStencilMaskLimitsTheItemToTheMaskAndAnInvertedOneToTheRest)
{
    for (const bool inverted : { false, true }) {
        // The first round paints column 3 green and the second expects it black, so each round has
        // to begin with a fresh target.
        framebuffer_->bind();
        // Covers clip x from -1 to 0, which is columns 0 to 7. Column 3 is therefore inside the
        // mask and column 12 outside.
        Quad maskQuad(-1, -1, 0, 1);
        RenderItem& maskItem = item(maskQuad, [](RenderState& s) { s.setColor(-1); });
        MaskOwner mask;
        mask.item = &maskItem;
        // Mask and item point at each other: drawing the masked item calls renderImmediate on the
        // mask, which draws this item, and the item in turn has the mask as its owner.
        maskItem.owner = &mask;
        ASSERT_TRUE(setMaskById(9, &mask));
        Quad quad;
        RenderItem& drawn = item(quad, [&](RenderState& s) {
            s.setColor(static_cast<std::int32_t>(0x00FF00FFu));
            s.setStencilMask(9, inverted, false);
        });
        ASSERT_TRUE(drawn.draw());
        const std::vector<std::uint8_t> out = pixels();
        expectMatchesGolden(inverted ? "item_stencil_inverted" : "item_stencil", size, size, out);
        EXPECT_EQ(pixelAt(out, size, 3, 8), inverted ? black : green);
        EXPECT_EQ(pixelAt(out, size, 12, 8), inverted ? green : black);
        // The next round registers another mask under the same id 9. Without the reset the
        // framebuffer could take the old stencil content for the new mask. The id is then cleared
        // because the mask object dies with this round.
        framebuffer_->resetMasks();
        setMaskById(9, nullptr);
    }
}

TEST_P(RenderItemGl, AStencilMaskIsDrawnWithItsQueuesCameraAndTheItemWithTheCurrentOne)
{
    RenderCamera queueCamera;
    RenderCamera current;
    queueCamera.addToCameraList();
    current.addToCameraList();
    // Two different cameras are needed, one on the queue and one current, or the test could not
    // tell which of them the mask was drawn with.
    queue_->camera = &queueCamera;
    IGraphics* graphics = getGraphics();
    graphics->setCurrentCamera(&current);
    // A copy taken before the draw. Drawing the mask with the other camera binds another view
    // record in between, and the item must get this one back.
    const IGraphics::BlockBinding record = graphics->blockBindings[BLOCK_GLOBAL];
    Quad maskQuad(-1, -1, 0, 1);
    RenderItem& maskItem = item(maskQuad, [](RenderState& s) { s.setColor(-1); });
    MaskOwner mask;
    mask.item = &maskItem;
    maskItem.owner = &mask;
    ASSERT_TRUE(setMaskById(9, &mask));
    Quad quad;
    RenderItem& drawn = item(quad, [&](RenderState& s) {
        s.setColor(static_cast<std::int32_t>(0x00FF00FFu));
        s.setStencilMask(9, true, false);
    });
    ASSERT_TRUE(drawn.draw());
    EXPECT_EQ(mask.drawnWith, &queueCamera);
    EXPECT_EQ(graphics->currentCamera, &current);
    EXPECT_EQ(graphics->blockBindings[BLOCK_GLOBAL].offset, record.offset) << "the item's view record is bound again";
    // Both cameras and the mask are local, so the pointers held by the graphics object, the queue,
    // the mask table and the camera list are all dropped before they go out of scope.
    graphics->setCurrentCamera(nullptr);
    queue_->camera = nullptr;
    framebuffer_->resetMasks();
    setMaskById(9, nullptr);
    clearCameraList();
}

TEST_P(RenderItemGl, ASpriteMaskBecomesAScissorRectangle)
{
    MaskOwner mask;
    // The mask has a rectangle and no item, so the limit seen in the pixels can come just from the
    // scissor.
    mask.hasRect = true;
    mask.rect = { 4, 2, 8, 6 };
    ASSERT_TRUE(setMaskById(3, &mask));
    Quad quad;
    RenderItem& drawn = item(quad, [](RenderState& s) {
        s.setColor(static_cast<std::int32_t>(0x00FF00FFu));
        s.setStencilMask(3, false, false);
    });
    ASSERT_TRUE(drawn.draw());
    const std::vector<std::uint8_t> out = pixels();
    expectMatchesGolden("item_scissor", size, size, out);
    // Pixel (5, 3) lies inside the rectangle that starts at (4, 2). Column 2 is left of it and row
    // 9 is above it.
    EXPECT_EQ(pixelAt(out, size, 5, 3), green);
    EXPECT_EQ(pixelAt(out, size, 2, 3), black);
    EXPECT_EQ(pixelAt(out, size, 5, 9), black);
}

TEST_P(RenderItemGl, AMirroredOwnerCullsTheOtherFace)
{
    Quad quad;
    RenderItem& drawn = item(quad, [](RenderState& s) {
        s.setColor(static_cast<std::int32_t>(0x00FF00FFu));
        s.setCullFace(1);
    });
    ASSERT_TRUE(drawn.draw());
    EXPECT_EQ(pixelAt(pixels(), size, 8, 8), green) << "the front face is kept";
    framebuffer_->bind();
    MatrixOwner mirrored;
    // Negating one axis of the identity gives the determinant -1. The item skips its transform, so
    // the vertices and their winding stay as they were and the change in the picture comes from
    // the choice of the culled face alone.
    mirrored.matrix[0] = -1.0f;
    drawn.owner = &mirrored;
    // The first draw left the pixel green, so without a clear a culled quad would still show
    // green. The draw itself still returns true, since culling is no failure.
    glApi().Clear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(drawn.draw());
    EXPECT_EQ(pixelAt(pixels(), size, 8, 8), black) << "a negative determinant culls the front face";
}

TEST_P(RenderItemGl, AWireframeStateDrawsItsRangeAsLines)
{
    // 0.4375 x 8 is 3.5, so the edges run through the centres of pixels 4 and 11 and each one
    // falls clearly on one row or column of pixels.
    Quad quad(-0.4375f, -0.4375f, 0.4375f, 0.4375f);
    RenderItem& drawn = item(quad, [](RenderState& s) {
        s.setColor(static_cast<std::int32_t>(0x00FF00FFu));
        s.setWireframe(true);
        s.setLineWidth(1.0f);
    });
    ASSERT_TRUE(drawn.draw());
    const std::vector<std::uint8_t> out = pixels();
    expectMatchesGolden("item_wireframe", size, size, out, 2, 4);
    // Pixel (8, 8) is inside the square and just beside the strip's diagonal, which passes through
    // pixels whose column and row add up to 15. Pixel (8, 4) is on the bottom edge.
    EXPECT_EQ(pixelAt(out, size, 8, 8), black);
    EXPECT_EQ(pixelAt(out, size, 8, 4), green);
}

TEST_P(RenderItemGl, ACountOfZeroDrawsNothingAndARangeWithoutBufferDrawsArrays)
{
    Quad quad;
    RenderItem& drawn = item(quad, [](RenderState& s) { s.setColor(static_cast<std::int32_t>(0x00FF00FFu)); });
    // The item points at this range, so a count changed after the item was made takes effect at
    // the next draw.
    quad.range.indexCount = 0;
    GlCallCounter counter;
    drawn.draw();
    EXPECT_EQ(counter.count("glDrawArrays") + counter.count("glDrawElements"), 0);
    quad.range.indexCount = 4;
    drawn.draw();
    // The counter runs across both draws, so this one call is the second draw's. The range has no
    // index buffer, hence glDrawArrays.
    EXPECT_EQ(counter.count("glDrawArrays"), 1);
    EXPECT_EQ(counter.count("glDrawElements"), 0);
}

TEST_P(RenderItemGl, ARepeatedItemDrawIssuesNoStateCall)
{
    Quad quad;
    RenderItem& drawn = item(quad, [](RenderState& s) { s.setColor(static_cast<std::int32_t>(0x00FF00FFu)); });
    // The first draw uploads the vertices and sets the state. It comes before the counter so that
    // the second draw is a pure repeat.
    ASSERT_TRUE(drawn.draw());
    const std::uint32_t uploads = drawn.cache.get()->uploads();
    GlCallCounter counter;
    ASSERT_TRUE(drawn.draw());
    EXPECT_EQ(drawn.cache.get()->uploads(), uploads) << "nothing changed: the slot is reused";
    EXPECT_EQ(counter.total(), 1) << "only the draw itself";
}

TEST_P(RenderItemGl, AThreeSlotRingCyclesAndASmallFrameChangeUploadsNothing)
{
    Quad quad;
    RenderItem& drawn = item(quad, [](RenderState& s) { s.setColor(static_cast<std::int32_t>(0x00FF00FFu)); });
    // Replaces the one-slot ring from item() with three slots. The cache pointer is taken
    // afterwards, so it belongs to the new geometry.
    drawn.setGeometry(3, &quad.geometry, &quad.range, nullptr, false, 0);
    GeometryCache* cache = drawn.cache.get();
    float frame = 0.0f;
    // The cache reads the frame through this pointer at each draw, so raising the local variable
    // is enough to make the next draw upload.
    cache->frameSource = &frame;
    std::vector<int> visited;
    // Three slots and four uploads: the first three must land in different slots and the fourth
    // must come round to the first again. Which slot is first does not matter to the checks.
    for (int upload = 0; upload < 4; ++upload) {
        frame += 1.0f;
        ASSERT_TRUE(drawn.draw());
        visited.push_back(cache->currentIndex());
    }
    EXPECT_EQ(cache->uploads(), 4u);
    EXPECT_EQ(visited[3], visited[0]) << "the fourth upload is back at the first slot";
    EXPECT_NE(visited[0], visited[1]);
    EXPECT_NE(visited[1], visited[2]);
    EXPECT_NE(visited[0], visited[2]);
    frame += 0.0005f;
    ASSERT_TRUE(drawn.draw());
    EXPECT_EQ(cache->uploads(), 4u) << "a frame change under 0.001 uploads nothing";
    EXPECT_EQ(cache->currentIndex(), visited[3]);
    EXPECT_EQ(pixelAt(pixels(), size, 8, 8), green);
}

TEST_P(RenderItemGl, AGeometryWithoutAStreamForAnAttributeIsNotDrawn)
{
    // A lit program reads normals, which this geometry lacks.
    LightEntry light { 1, 0, false, false, {}, {} };
    registerLight(&light);
    // The last argument leaves the normal stream out.
    Quad quad(-1, -1, 1, 1, false);
    RenderItem& drawn = item(quad, [](RenderState& s) { s.setLightingEnabled(true); });
    drawn.state.addLight(1);
    drawn.state.updateLights();
    // The message goes to standard output, so it is captured around both draws. The same position
    // found from the front and from the back means that it occurs once, although both draws
    // failed.
    testing::internal::CaptureStdout();
    GlCallCounter counter;
    EXPECT_FALSE(drawn.draw());
    EXPECT_FALSE(drawn.draw());
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_EQ(counter.count("glDrawArrays"), 0);
    const std::string line = "GeometryCache::matches - ";
    EXPECT_NE(logged.find(line), std::string::npos);
    EXPECT_EQ(logged.find(line), logged.rfind(line)) << "logged once";
}

TEST_P(RenderItemGl, KeyedBufferStreamsStayInsideTheirStreamForAnyFrame)
{
    // A keyed position stream placed in a GPU buffer whose map names keyframes that do not
    // exist: every frame binds a keyframe of the stream (offsets inside the buffer).
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
    // Two keyframes of four corners with three floats each, both the same full quad. Any keyframe
    // that exists therefore gives the same green picture. The buffer has 96 bytes, and a keyframe
    // 7 would begin at 7 x 48 = 336, far past its end.
    const float positions[24] = { -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0, -1, -1, 0, 1, -1, 0, -1, 1, 0, 1, 1, 0 };
    buffer->setData(sizeof positions, positions);
    KeyframeTimeline timeline;
    timeline.slotOfFrame = { 0, 1, 2 };
    timeline.frameOfSlot = { 0, 1, 2 };
    Quad quad;
    quad.positions.setExternalData(2, &timeline);
    // Three map entries for a stream with two keyframes: the middle one points past them and has
    // to be brought back into range.
    quad.positions.setKeyframeMap({ 0, 7, 1 });
    quad.positions.setBuffer(buffer.get(), 0);
    RenderItem& drawn = item(quad, [](RenderState& s) { s.setColor(static_cast<std::int32_t>(0x00FF00FFu)); });
    float frame = 0.0f;
    drawn.cache.get()->frameSource = &frame;
    // Frames before the first entry, on entries, between two entries and far beyond the last. The
    // values 0.5 and 1.5 need the bad entry as one of their two neighbours.
    for (const float f : { -5.0f, 0.5f, 1.0f, 1.5f, 2.0f, 40.0f }) {
        frame = f;
        ASSERT_TRUE(drawn.draw()) << f;
        EXPECT_EQ(pixelAt(pixels(), size, 8, 8), green) << f;
        // A frame outside the timeline must not push the blend factor out of 0 to 1, or the
        // positions would be extrapolated.
        EXPECT_GE(getGraphics()->animationBlend, 0.0f);
        EXPECT_LE(getGraphics()->animationBlend, 1.0f);
    }
}

// A vertex buffer whose map always fails.
class UnmappableBuffer : public CvBuffer {
public:
    UnmappableBuffer()
        : CvBuffer(BUFFER_USAGE_DYNAMIC)
    {
    }
    bool isCreated() const override { return false; }
    // Both map functions return null, which is how a failed mapping is reported, so the cache gets
    // no memory to write vertices to.
    void* mapWithUsage(std::uint8_t, std::int32_t) override { return nullptr; }
    void setData(std::int32_t, const void*) override { }
    void* map(std::int32_t) override { return nullptr; }
    void unmap() override { }
};

TEST_P(RenderItemGl, ASlotWhoseBufferCannotBeMappedDrawsNothing)
{
    Quad quad;
    RenderItem& drawn = item(quad, [](RenderState& s) { s.setColor(static_cast<std::int32_t>(0x00FF00FFu)); });
    float frame = 0.0f;
    drawn.cache.get()->frameSource = &frame;
    // Fills the slot with a real buffer first, so the failure below comes from the replaced buffer
    // and not from the geometry or the program.
    ASSERT_TRUE(drawn.draw());
    drawn.cache.get()->currentSlot()->buffer = std::make_unique<UnmappableBuffer>();
    // A new frame forces a refill. The ring has one slot, so the refill meets the buffer that was
    // just swapped in.
    frame = 1.0f;
    GlCallCounter counter;
    EXPECT_FALSE(drawn.draw());
    EXPECT_EQ(counter.count("glDrawArrays") + counter.count("glDrawElements"), 0);
    // The frame is still 1.0. If the failed fill had been recorded as done, this draw would take
    // the slot as up to date and draw from a buffer without vertices.
    EXPECT_FALSE(drawn.draw()) << "the next draw tries to fill the slot again";
}

TEST_P(RenderItemGl, TilingPassesAtMostFourPairsWhateverTheMixCount)
{
    // NUM_DIFFUSE_MIXES 3 with varying tiling: four pairs, the eight tiling floats.
    const ShaderKey key { (std::uint64_t { 3 } << KeyBit::NUM_DIFFUSE_MIXES)
            | KeyBit::bit(KeyBit::DIFFUSE_MIX_VARYING_TILING_ENABLED) | KeyBit::bit(KeyBit::SKIP_TRANSFORM_ENABLED),
        0 };
    CvShader* program = builtinShaderVariant(0, key);
    ASSERT_NE(program, nullptr);
    IGraphics::ShaderValues& values = getGraphics()->shaderValues;
    // A marker in the fifth pair, a value that the tiling floats used below do not leave there, so
    // a write past the fourth pair would show.
    values.mixTiling[4] = { 7.0f, 7.0f };
    RenderState state;
    state.init();
    // Far above the four pairs, so a loop that followed this count would run past both the tiling
    // floats and the table.
    state.diffuseMixCount = 200;
    for (int i = 0; i < RenderState::materialFloats; ++i)
        state.material[static_cast<std::size_t>(i)] = static_cast<float>(i + 2);
    state.applyUniforms(nullptr, program);
    for (int pair = 0; pair < 4; ++pair) {
        // The material floats hold their index plus 2, so pair 3 comes from floats 6 and 7 and
        // must read 8 and 9.
        EXPECT_EQ(values.mixTiling[static_cast<std::size_t>(pair)][0], static_cast<float>(2 * pair + 2));
        EXPECT_EQ(values.mixTiling[static_cast<std::size_t>(pair)][1], static_cast<float>(2 * pair + 3));
    }
    EXPECT_EQ(values.mixTiling[4][0], 7.0f) << "no fifth pair from past the tiling floats";
}

TEST_P(RenderItemGl, TheLightUpdateKeepsTheCascadeFieldWhileCascadesAreOn)
{
    IGraphics* graphics = getGraphics();
    graphics->shadowMode = 2;
    graphics->shadowMapCascaded = true;
    LightEntry light { 6, 0, false, true, {}, {} };
    registerLight(&light);
    Quad quad;
    RenderItem& drawn = item(quad, [](RenderState& s) {
        s.setLightingEnabled(true);
        s.setReceivesShadows(true);
    });
    RenderState& state = drawn.state;
    state.resetForKeyBuild();
    state.addLight(6);
    // 3 differs from the 1 that is used without cascades, so a kept field and a default one cannot
    // be confused.
    state.setShadowCascadeField(3);
    state.updateLights();
    EXPECT_TRUE(state.litKey.bit0(KeyBit::SHADOW_MAP_ENABLED));
    EXPECT_EQ((state.litKey.w0 >> KeyBit::ONE_SHADOW_CASCADE) & 7u, 3u);
    // The state itself is not touched between the updates. The graphics settings are read again at
    // each updateLights, so a change of shadow mode reaches litKey when that call is made.
    graphics->shadowMapCascaded = false;
    state.updateLights();
    EXPECT_EQ((state.litKey.w0 >> KeyBit::ONE_SHADOW_CASCADE) & 7u, 1u) << "one cascade without cascades";
    graphics->shadowMode = 0;
    state.updateLights();
    EXPECT_TRUE(state.litKey.bit0(KeyBit::SHADOW_VOLUMETRIC_ENABLED)) << "other shadow modes are volumetric";
    EXPECT_TRUE(state.litKey.bit0(KeyBit::SHADOW_VOLUMETRIC_VLIGHT_ENABLED));
}

// Each test runs once per GL version, so the golden images are compared with the output of both.
INSTANTIATE_TEST_SUITE_P(Contexts, RenderItemGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
