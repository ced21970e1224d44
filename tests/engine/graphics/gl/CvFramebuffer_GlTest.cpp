/*
 * Checks framebuffers by rendering into small targets and reading pixels back, or by counting GL
 * calls. The usual order is to attach textures with their load and store actions, call
 * buildAttachments() to create the GL objects, and then bind(), which performs the clears, before
 * state is set on the driver and quads are drawn. Other tests follow the life of attachments: when
 * a framebuffer becomes dirty, when a render-only texture loses its storage, and what happens at
 * the end of a pass. The mask test adds its own fixture, which supplies the quad drawer that the
 * framebuffer calls back to clear stencil bits.
 */
#include "engine/graphics/gl/CvFramebuffer_Gl.h"

#include "GlTestSupport.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

namespace {

namespace P = PipelineState;

using FramebufferGl = GlGraphicsTest;
using Rgba = std::array<std::uint8_t, 4>;

constexpr Rgba red { 255, 0, 0, 255 };
constexpr Rgba green { 0, 255, 0, 255 };
constexpr Rgba blue { 0, 0, 255, 255 };

TEST_P(FramebufferGl, ClearsEachAttachmentToItsClearColour)
{
    const std::array<std::array<float, 4>, 3> colours { { { 1, 0, 0, 1 }, { 0, 0, 1, 1 }, { 0.5f, 0.25f, 1, 0 } } };
    // The third colour checks the rounding: 0.5 * 255 = 127.5 gives 128 and 0.25 * 255 = 63.75
    // gives 64. GL implementations may round differently, so the comparison allows a difference of
    // 1.
    const std::array<Rgba, 3> expected { { red, blue, { 128, 64, 255, 0 } } };
    for (std::size_t i = 0; i < colours.size(); ++i) {
        CvFramebuffer* framebuffer = makeFramebuffer();
        framebuffer->attachColor(0, makeColorTarget(8, 8), LOAD_CLEAR, STORE_STORE);
        framebuffer->setClearColor(colours[i][0], colours[i][1], colours[i][2], colours[i][3]);
        framebuffer->buildAttachments();
        // Nothing is drawn in this test, so the pixels read come from the clear that bind()
        // performs.
        framebuffer->bind();
        const std::vector<std::uint8_t> pixels = readPixels(8, 8);
        const Rgba got = pixelAt(pixels, 8, 3, 5);
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(got[static_cast<std::size_t>(c)], expected[i][static_cast<std::size_t>(c)], 1) << i;
    }
}

TEST_P(FramebufferGl, PublishesTheViewportAndScreenSizeValuesOnBind)
{
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(16, 8), LOAD_CLEAR, STORE_STORE);
    framebuffer->buildAttachments();
    framebuffer->bind();
    EXPECT_EQ(getCurrentFramebuffer(), framebuffer);
    EXPECT_EQ(getGlDriver()->getViewport(), (std::array<std::int32_t, 4> { 0, 0, 16, 8 }));
    // The values are 1/width, 1/height and half of each: 0.0625, 0.125, 0.03125 and 0.0625 for
    // 16x8. Powers of two are exact in a float, so comparing with == is sound, and the unequal
    // sides would reveal swapped axes.
    EXPECT_EQ(getGraphics()->screenSizeValues(), (std::array<float, 4> { 1.0f / 16, 1.0f / 8, 0.5f / 16, 0.5f / 8 }));
}

TEST_P(FramebufferGl, KeepsColourWhenItsLoadActionIsKeep)
{
    CvTexture* color = makeColorTarget(8, 8);
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, color, LOAD_CLEAR, STORE_STORE);
    framebuffer->attachDepth(makeDepthTarget(8, 8), LOAD_CLEAR, STORE_DONT_CARE);
    framebuffer->setClearColor(1, 0, 0, 1);
    framebuffer->buildAttachments();
    framebuffer->bind();
    // The same texture is attached again with another load action. The new action has to take
    // effect on the next bind() without an explicit buildAttachments().
    framebuffer->attachColor(0, color, LOAD_KEEP, STORE_STORE);
    framebuffer->setClearColor(0, 1, 0, 1);
    GlCallCounter counter;
    framebuffer->bind();
    // The depth attachment still has LOAD_CLEAR, so one glClear remains. The red pixel below shows
    // that this clear left the colour out, although the clear colour is now green.
    EXPECT_EQ(counter.count("glClear"), 1);
    const std::vector<std::uint8_t> pixels = readPixels(8, 8);
    EXPECT_EQ(pixelAt(pixels, 8, 1, 1), red);
}

TEST_P(FramebufferGl, DepthTestKeepsTheNearerQuad)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(16, 16), LOAD_CLEAR, STORE_STORE);
    framebuffer->attachDepth(makeDepthTarget(16, 16), LOAD_CLEAR, STORE_DONT_CARE);
    framebuffer->buildAttachments();
    framebuffer->bind();
    // Depth write, depth test with compare code 1 (less).
    driver->applyPipelineState(0, P::DEPTH_WRITE | P::DEPTH_TEST | P::depthCompare(P::COMPARE_LESS));
    // A smaller z is nearer. The red quad at 0.5 fails against the stored -0.5 everywhere, while
    // the blue one at -0.9 passes, but covers only the quarter from (-1, -1) to (0, 0). So pixel
    // (12, 12) stays green and (2, 2) turns blue.
    drawQuad(-1, -1, 1, 1, -0.5f, false, { 0, 1, 0, 1 });
    drawQuad(-1, -1, 1, 1, 0.5f, false, { 1, 0, 0, 1 });
    drawQuad(-1, -1, 0, 0, -0.9f, false, { 0, 0, 1, 1 });
    const std::vector<std::uint8_t> pixels = readPixels(16, 16);
    EXPECT_EQ(pixelAt(pixels, 16, 12, 12), green);
    EXPECT_EQ(pixelAt(pixels, 16, 2, 2), blue);
}

TEST_P(FramebufferGl, StencilLimitsDrawingToTheMarkedArea)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(16, 16), LOAD_CLEAR, STORE_STORE);
    framebuffer->attachDepth(makeDepthTarget(16, 16), LOAD_CLEAR, STORE_DONT_CARE);
    framebuffer->buildAttachments();
    framebuffer->bind();
    // Stencil on, front and back pass = replace (1), compare always (7), ref 1, masks 255.
    const std::uint64_t mark = P::stencilBytes(1, 0xFF, 0xFF, P::COMPARE_ALWAYS) | P::STENCIL_TEST
        | P::stencilOps(0, 0, P::STENCIL_REPLACE, 0, 0, P::STENCIL_REPLACE);
    // Colour writes are switched off while the stencil is marked, so the marking quad leaves no
    // trace in the colour target. They must be on again before the visible quad.
    driver->disableColorWrite();
    driver->applyPipelineState(0, mark);
    // x from -1 to 0 covers pixel columns 0 to 7 of 16, so column 3 is marked and column 12 is
    // not.
    drawQuad(-1, -1, 0, 1, 0, false);
    driver->enableColorWrite();
    // Stencil on, keep everything, compare equal (2) against 1.
    const std::uint64_t test = P::stencilBytes(1, 0, 0xFF, P::COMPARE_EQUAL) | P::STENCIL_TEST;
    // The write mask is 0, so testing does not alter the marks. The compare mask must be 0xFF:
    // with 0 the equal test would pass everywhere and the right half would turn blue as well.
    driver->applyPipelineState(0, test);
    drawQuad(-1, -1, 1, 1, 0, false, { 0, 0, 1, 1 });
    const std::vector<std::uint8_t> pixels = readPixels(16, 16);
    EXPECT_EQ(pixelAt(pixels, 16, 3, 8), blue);
    EXPECT_EQ(pixelAt(pixels, 16, 12, 8), (Rgba { 0, 0, 0, 255 }));
}

TEST_P(FramebufferGl, ViewportAndScissorBoundTheDrawnArea)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(32, 32), LOAD_CLEAR, STORE_STORE);
    framebuffer->buildAttachments();
    framebuffer->bind();
    // The full quad is squeezed into the viewport, so red covers pixels 0 to 15 in both
    // directions.
    driver->setViewport(0, 0, 16, 16, 0.0f, 1.0f);
    driver->applyPipelineState(0, 0);
    drawQuad(-1, -1, 1, 1, 0, false, { 1, 0, 0, 1 });
    // The viewport is widened again before the scissor is used. With the 16x16 one, no fragment
    // would reach the scissor box, which begins at 20.
    driver->setViewport(0, 0, 32, 32, 0.0f, 1.0f);
    driver->applyPipelineState(packScissor(20, 20, 4, 4), P::SCISSOR_TEST);
    drawQuad(-1, -1, 1, 1, 0, false, { 0, 1, 0, 1 });
    const std::vector<std::uint8_t> pixels = readPixels(32, 32);
    // The green quad spans the whole target, so red surviving here shows that the scissor held it
    // back. The box covers pixels 20 to 23: (21, 22) lies inside and (25, 25) outside.
    EXPECT_EQ(pixelAt(pixels, 32, 8, 8), red);
    EXPECT_EQ(pixelAt(pixels, 32, 20, 8), (Rgba { 0, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 32, 21, 22), green);
    EXPECT_EQ(pixelAt(pixels, 32, 25, 25), (Rgba { 0, 0, 0, 255 }));
}

TEST_P(FramebufferGl, DoesNotRebuildAFramebufferWhoseAttachmentsDidNotChange)
{
    CvTexture* color = makeColorTarget(8, 8);
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, color, LOAD_CLEAR, STORE_STORE);
    framebuffer->buildAttachments();
    EXPECT_FALSE(framebuffer->dirty());
    // Attaching the same texture with the same actions must leave the framebuffer clean, so that
    // repeating the setup costs no GL call.
    framebuffer->attachColor(0, color, LOAD_CLEAR, STORE_STORE);
    EXPECT_FALSE(framebuffer->dirty());
    GlCallCounter counter;
    framebuffer->buildAttachments();
    EXPECT_EQ(counter.total(), 0);
    // The repeated attach must not register the framebuffer with the texture a second time.
    ASSERT_EQ(color->framebufferUsers().size(), 1u);
    CvTexture* other = makeColorTarget(8, 8);
    framebuffer->attachColor(0, other, LOAD_CLEAR, STORE_STORE);
    EXPECT_TRUE(framebuffer->dirty());
    // The old texture forgets the framebuffer at the moment of the attach, before any rebuild.
    EXPECT_TRUE(color->framebufferUsers().empty());
}

TEST_P(FramebufferGl, RenderOnlyTargetKeepsStorageUntilTheLastFramebufferLetsGo)
{
    // One render-only depth texture is shared by two framebuffers, so its renderbuffer may be
    // deleted only when the second of them lets go.
    CvTexture* depth = makeDepthTarget(8, 8);
    CvFramebuffer* first = makeFramebuffer();
    CvFramebuffer* second = makeFramebuffer();
    first->attachColor(0, makeColorTarget(8, 8), LOAD_CLEAR, STORE_STORE);
    second->attachColor(0, makeColorTarget(8, 8), LOAD_CLEAR, STORE_STORE);
    first->attachDepth(depth, LOAD_CLEAR, STORE_DONT_CARE);
    second->attachDepth(depth, LOAD_CLEAR, STORE_DONT_CARE);
    first->buildAttachments();
    second->buildAttachments();
    auto* glDepth = static_cast<CvTexture_Gl*>(depth);
    EXPECT_NE(glDepth->glName(), 0u);
    EXPECT_TRUE(glDepth->isRenderbuffer());
    first->releaseGpuObjects();
    EXPECT_NE(glDepth->glName(), 0u);
    second->releaseGpuObjects();
    EXPECT_EQ(glDepth->glName(), 0u);

    // A colour target made to be sampled is treated differently: its contents may still be read as
    // a texture, so it keeps its GL name even when its one framebuffer releases its objects.
    CvTexture* sampled = makeColorTarget(8, 8);
    first->attachColor(0, sampled, LOAD_CLEAR, STORE_STORE);
    first->buildAttachments();
    first->releaseGpuObjects();
    EXPECT_NE(static_cast<CvTexture_Gl*>(sampled)->glName(), 0u);
}

TEST_P(FramebufferGl, GlobalEventThirtyDropsTheGpuObjectsUntilTheNextBuild)
{
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(8, 8), LOAD_CLEAR, STORE_STORE);
    framebuffer->buildAttachments();
    auto* glFramebuffer = static_cast<CvFramebuffer_Gl*>(framebuffer);
    EXPECT_NE(glFramebuffer->glFramebuffer(), 0u);
    // The event makes the framebuffer drop its GL name and mark itself dirty. The attachments
    // themselves are remembered: the build below works without a new attachColor().
    GlobalEvents::dispatch(GlobalEvent::graphicsLost);
    EXPECT_EQ(glFramebuffer->glFramebuffer(), 0u);
    EXPECT_TRUE(framebuffer->dirty());
    framebuffer->buildAttachments();
    framebuffer->setClearColor(0, 0, 1, 1);
    framebuffer->bind();
    EXPECT_EQ(pixelAt(readPixels(8, 8), 8, 4, 4), blue);
}

TEST_P(FramebufferGl, ResolvesAMultisampledTargetAtTheEndOfItsPass)
{
    if (!es3())
        GTEST_SKIP() << "multisample resolve needs OpenGL ES 3 here";
    CvTexture* resolved = makeColorTarget(8, 8);
    CvFramebuffer* target = makeFramebuffer();
    // LOAD_KEEP matters here. Binding this target is what ends the multisampled pass, and a clear
    // on that bind would wipe out the pixels just resolved into it.
    target->attachColor(0, resolved, LOAD_KEEP, STORE_STORE);
    // The depth helper is used with a colour format because it lets the caller choose format and
    // flags. The result serves as a colour attachment and not as a depth buffer.
    CvTexture* samples = makeDepthTarget(8, 8, TEXTURE_FORMAT_RGBA8, TEXTURE_FLAG_RENDER_TARGET);
    samples->enableMultisample();
    CvFramebuffer* multisampled = makeFramebuffer();
    multisampled->attachColor(0, samples, LOAD_CLEAR, STORE_RESOLVE);
    multisampled->setResolveTarget(0, target);
    multisampled->setClearColor(0, 1, 0, 1);
    multisampled->buildAttachments();
    multisampled->bind();
    // The bind ends the pass of the multisampled framebuffer, and STORE_RESOLVE then copies its
    // samples into `resolved`. The green clear of the samples is therefore what the read finds.
    target->bind();
    const std::vector<std::uint8_t> pixels = getGraphicsDriver()->readTexturePixels(resolved);
    EXPECT_EQ(pixelAt(pixels, 8, 5, 5), green);
}

TEST_P(FramebufferGl, DiscardsAttachmentsWhoseStoreActionIsDontCare)
{
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(8, 8), LOAD_CLEAR, STORE_STORE);
    framebuffer->attachDepth(makeDepthTarget(8, 8), LOAD_CLEAR, STORE_DONT_CARE);
    framebuffer->buildAttachments();
    framebuffer->bind();
    GlCallCounter counter;
    // The pass is ended directly, with no other framebuffer bound, so that the count covers the
    // discard alone. The depth attachment is the one whose store action is STORE_DONT_CARE.
    static_cast<CvFramebuffer_Gl*>(framebuffer)->endPass();
    if (es3()) {
        EXPECT_EQ(counter.count("glInvalidateFramebuffer"), 1);
    } else {
        // On OpenGL ES 2 discarding comes from an extension. Without it no call may be made, and
        // the contents are simply left in place.
        EXPECT_EQ(counter.count("glDiscardFramebufferEXT"), graphicsCapabilities().capDiscardFramebuffer ? 1 : 0);
    }
}

TEST_P(FramebufferGl, KeepingContentsCarriesTheDepthOver)
{
    if (!es3())
        GTEST_SKIP() << "OpenGL ES 2 has no framebuffer blit";
    GraphicsDriver_Gl* driver = getGlDriver();
    CvFramebuffer* first = makeFramebuffer();
    first->attachColor(0, makeColorTarget(16, 16), LOAD_CLEAR, STORE_STORE);
    // The depth has to be stored here. With STORE_DONT_CARE it could be discarded at the end of
    // the pass, before it is carried over.
    first->attachDepth(makeDepthTarget(16, 16), LOAD_CLEAR, STORE_STORE);
    first->buildAttachments();
    CvFramebuffer* second = makeFramebuffer();
    second->attachColor(0, makeColorTarget(16, 16), LOAD_CLEAR, STORE_STORE);
    second->attachDepth(makeDepthTarget(16, 16), LOAD_KEEP, STORE_STORE);
    second->buildAttachments();
    first->bind();
    driver->applyPipelineState(0, P::DEPTH_WRITE | P::DEPTH_TEST | P::depthCompare(P::COMPARE_LESS));
    drawQuad(-1, -1, 0, 1, -0.5f, false, { 1, 0, 0, 1 });
    // Copies the first framebuffer's depth into the second, whose depth attachment has LOAD_KEEP.
    // Its left half then holds -0.5, so the quad at 0.0 fails there and passes on the right.
    second->bindKeepingContents();
    driver->applyPipelineState(0, P::DEPTH_WRITE | P::DEPTH_TEST | P::depthCompare(P::COMPARE_LESS));
    drawQuad(-1, -1, 1, 1, 0.0f, false, { 0, 1, 0, 1 });
    const std::vector<std::uint8_t> pixels = readPixels(16, 16);
    // The left half shows the second target's own clear colour. Red here would mean that colour
    // had been carried over, and green that the depth had not.
    EXPECT_EQ(pixelAt(pixels, 16, 3, 8), (Rgba { 0, 0, 0, 255 }));
    EXPECT_EQ(pixelAt(pixels, 16, 12, 8), green);
}

// Mask quads for the test: a full-screen quad with the given render-state word.
void drawMaskQuadForTest(CvFramebuffer*, std::uint64_t stateWord, std::uint64_t, std::uint64_t);
// The fixture that the free function below draws with. It must point to a MaskDrawingTest whenever
// the drawer can be called, because the drawer casts it unchecked.
GlGraphicsTest* maskTest = nullptr;

// Supplies the quad that the mask code asks for and counts how often it does. Colour writes are
// off during the quad, so it changes the stencil without touching the picture.
class MaskDrawingTest : public GlGraphicsTest {
public:
    void drawMask(std::uint64_t stateWord)
    {
        GraphicsDriver_Gl* driver = getGlDriver();
        driver->disableColorWrite();
        driver->applyPipelineState(0, stateWord);
        drawQuad(-1, -1, 1, 1, 0, false);
        driver->enableColorWrite();
        ++maskQuads;
    }
    // Counts the quads since the last reset. The test sets it back to 0 between its two parts.
    int maskQuads = 0;
};

// Has the signature that setMaskQuadDrawer() expects. The state word alone decides what the quad
// does, and the other arguments are ignored.
void drawMaskQuadForTest(CvFramebuffer*, std::uint64_t stateWord, std::uint64_t, std::uint64_t)
{
    static_cast<MaskDrawingTest*>(maskTest)->drawMask(stateWord);
}

TEST_P(MaskDrawingTest, ClearingMaskBitsFreesTheStencilForDrawing)
{
    maskTest = this;
    // The drawer must be installed before clearStencilAndMasks() or pushMask() runs, since both
    // draw through it.
    setMaskQuadDrawer(drawMaskQuadForTest);
    GraphicsDriver_Gl* driver = getGlDriver();
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(16, 16), LOAD_CLEAR, STORE_STORE);
    framebuffer->attachDepth(makeDepthTarget(16, 16), LOAD_CLEAR, STORE_DONT_CARE);
    framebuffer->buildAttachments();
    framebuffer->bind();
    // Write stencil 0xFF on the left half.
    const std::uint64_t mark = P::stencilBytes(0xFF, 0xFF, 0xFF, P::COMPARE_ALWAYS) | P::STENCIL_TEST
        | P::stencilOps(0, 0, P::STENCIL_REPLACE, 0, 0, P::STENCIL_REPLACE);
    driver->disableColorWrite();
    driver->applyPipelineState(0, mark);
    drawQuad(-1, -1, 0, 1, 0, false);
    driver->enableColorWrite();
    // The stencil was marked directly through the driver, so the test sets the flag by hand. The
    // clear must then reset it and use a single quad.
    framebuffer->stencilDirty = true;
    framebuffer->clearStencilAndMasks();
    EXPECT_FALSE(framebuffer->stencilDirty);
    EXPECT_EQ(maskQuads, 1);
    // Draw where the stencil is 0: after the clear that is everywhere.
    const std::uint64_t test = P::stencilBytes(0, 0, 0xFF, P::COMPARE_EQUAL) | P::STENCIL_TEST;
    driver->applyPipelineState(0, test);
    drawQuad(-1, -1, 1, 1, 0, false, { 0, 1, 0, 1 });
    const std::vector<std::uint8_t> pixels = readPixels(16, 16);
    // The left half held 0xFF and would fail the comparison with 0 if the clear had missed it. The
    // right half was 0 from the start.
    EXPECT_EQ(pixelAt(pixels, 16, 3, 8), green);
    EXPECT_EQ(pixelAt(pixels, 16, 12, 8), green);

    // Eight nested masks flush the stack with one quad.
    maskQuads = 0;
    // The mask stack identifies its entries by address. The array only supplies eight distinct
    // ones, and its values do not matter.
    int objects[8] = {};
    for (int& object : objects)
        framebuffer->pushMask(&object, true);
    EXPECT_EQ(maskQuads, 1);
    EXPECT_EQ(framebuffer->findMask(&objects[7]), 0);
    // The drawer is uninstalled because the fixture is destroyed after the test, and a later call
    // would go through a pointer that no longer leads to it.
    setMaskQuadDrawer(nullptr);
    maskTest = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Contexts, FramebufferGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);
// Each suite needs its own instantiation, because gtest registers parameters for each suite name
// separately.
INSTANTIATE_TEST_SUITE_P(Contexts, MaskDrawingTest, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
