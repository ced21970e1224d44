/*
 * Checks the OpenGL ES driver by comparing two things: the state the driver records in its own
 * fields and the GL calls that reach the context. A test first brings the driver into a known
 * state, then creates a GlCallCounter, so that the set-up calls stay out of the count, and then
 * repeats or changes that state. A repeat has to cost no call, and a change just the calls it
 * needs. Other tests compare recorded values or pixels read back. Where a test alters a driver
 * field directly, it puts the field back before it ends.
 */
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

#include "GlTestSupport.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/ScreenFramebufferSet.h"

namespace {

namespace P = PipelineState;

using GraphicsDriverGl = GlGraphicsTest;

TEST_P(GraphicsDriverGl, ProbesCapabilitiesOfTheContext)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    const GraphicsCapabilities& caps = graphicsCapabilities();
    EXPECT_FALSE(driver->extensions.empty());
    // Each name in the list is followed by a space, the last one too, so a search for a whole name
    // can use the space as its end mark.
    EXPECT_EQ(driver->extensions.back(), ' ');
    EXPECT_GE(driver->uniformBufferAlignment, 32);
    EXPECT_EQ(driver->blockSizes[0], 0);
    // A block's size has to be a multiple of the alignment, so that blocks laid end to end in one
    // buffer start at offsets glBindBufferRange accepts.
    EXPECT_EQ(driver->blockSizes[4] % driver->uniformBufferAlignment, 0);
    EXPECT_GT(driver->maxTextureUnits, 0);
    EXPECT_EQ(driver->alphaTexturesUseAlpha, !es3());
    // Mesa's llvmpipe renders into stencil targets on both versions, also surfaceless.
    EXPECT_TRUE(caps.capStencilBuffer);
    if (es3()) {
        EXPECT_TRUE(caps.capDepthTexture);
        EXPECT_TRUE(caps.capPackedDepthStencil);
        EXPECT_TRUE(driver->etc2);
        EXPECT_TRUE(caps.capDiscardFramebuffer);
        EXPECT_GT(driver->maxUniformBufferBindings, 0);
    }
    EXPECT_EQ(driver->getViewport(), (std::array<std::int32_t, 4> { 0, 0, 100, 100 }));
}

TEST_P(GraphicsDriverGl, MatchesWholeExtensionNamesIncludingTheLast)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    // The made-up list below must not outlast this test. The checks are EXPECT and not ASSERT, so
    // the restoring line is reached even after a failed one.
    const std::string saved = driver->extensions;
    driver->extensions = "GL_EXT_texture_rg GL_FOO_bar_long GL_OES_depth_texture ";
    EXPECT_TRUE(driver->hasExtension("GL_OES_depth_texture"));
    // A name also matches without its GL_ prefix.
    EXPECT_TRUE(driver->hasExtension("EXT_texture_rg"));
    EXPECT_TRUE(driver->hasExtension("GL_EXT_texture_rg"));
    // GL_FOO_bar is the beginning of GL_FOO_bar_long, and bar_long below is its end. A plain
    // substring search would accept both.
    EXPECT_FALSE(driver->hasExtension("GL_FOO_bar"));
    EXPECT_FALSE(driver->hasExtension("bar_long"));
    EXPECT_FALSE(driver->hasExtension("GL_OES_depth"));
    EXPECT_FALSE(driver->hasExtension(""));
    driver->extensions = saved;
}

TEST_P(GraphicsDriverGl, IssuesEachStateChangeOnceForARepeatedFrame)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(32, 32), LOAD_KEEP, STORE_STORE);
    framebuffer->buildAttachments();
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 2, 2, 1, 0);
    // 2 x 2 texels of 4 bytes make the 16 bytes, which is also the size handed to setLevelData.
    const std::vector<std::uint8_t> texels(16, 0x80);
    texture->setLevelData(texels.data(), 0, 0, 0, 16);

    // Depth test less-or-equal, depth write, cull back faces, stencil on, scissor given.
    const std::uint64_t pipelineWord = P::stencilBytes(0xFF, 0, 0xFF, P::COMPARE_ALWAYS) | P::STENCIL_TEST
        | P::SCISSOR_TEST | P::CULL_BACK | P::CULL | P::depthCompare(1) | P::DEPTH_TEST | P::DEPTH_WRITE;
    const std::uint64_t scissor = packScissor(2, 3, 20, 10);
    auto frame = [&]() {
        framebuffer->bind();
        driver->applyPipelineState(scissor, pipelineWord);
        driver->setBlendMode(1);
        driver->enableBlend();
        driver->bindTexture(0, texture.get());
        // An empty unit is part of the frame too: binding nothing where nothing is bound must also
        // be recognised as a repeat.
        driver->bindTexture(1, nullptr);
        driver->setViewport(0, 0, 32, 32, 0.0f, 1.0f);
        driver->setLineWidth(1);
    };
    // The first frame runs before the counter exists. It brings the context to this state,
    // whatever was set before, so the three that follow are pure repeats.
    frame();
    GlCallCounter counter;
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(counter.total(), 0) << "a frame that repeats its state issues no GL call";

    // One change issues exactly the calls of that change.
    counter.clear();
    // P::CULL_BACK stays in the word and just the switch P::CULL goes. The face selection is
    // unchanged, so one glDisable is enough and no glCullFace may follow.
    driver->applyPipelineState(scissor, pipelineWord & ~P::CULL);
    EXPECT_EQ(counter.count("glDisable"), 1);
    EXPECT_EQ(counter.total(), 1);
    texture.reset();
}

TEST_P(GraphicsDriverGl, BindsATextureOnceAndUnbindsAnIncompleteOne)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 1, 1, 1, 0);
    const std::uint8_t texel[4] = { 1, 2, 3, 4 };
    texture->setLevelData(texel, 0, 0, 0, 4);
    // Puts texture name 0 on unit 3 first, so the first bindTexture below is a real change
    // whatever an earlier bind left there.
    driver->bindTextureOnUnit(0, 3, 0);
    GlCallCounter counter;
    driver->bindTexture(3, texture.get());
    driver->bindTexture(3, texture.get());
    EXPECT_EQ(counter.count("glBindTexture"), 1);
    counter.clear();
    std::unique_ptr<CvTexture> incomplete = getGraphicsFactory()->createTexture();
    incomplete->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 1, 1, 2, 0);
    // No level data was given to this texture. Binding it has to replace the complete texture with
    // name 0, and the one counted call shows that the context was told and not just the record.
    driver->bindTexture(3, incomplete.get());
    EXPECT_EQ(counter.count("glBindTexture"), 1);
    EXPECT_EQ(driver->boundTextures[0][3], 0u);
}

TEST_P(GraphicsDriverGl, SwitchesBlendModesWithTheFewestCalls)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    GlCallCounter counter;
    // Coming from the state the fixture leaves, mode 2 changes both the factors and the equation.
    driver->setBlendMode(2);
    EXPECT_EQ(counter.count("glBlendFuncSeparate"), 1);
    EXPECT_EQ(counter.count("glBlendEquationSeparate"), 1);
    counter.clear();
    // Modes 2 and 1 share their blend factors, so the equation is all that is sent. From 1 to 0 it
    // is the other way round: the equation stays and the factors change.
    driver->setBlendMode(1);
    EXPECT_EQ(counter.count("glBlendEquationSeparate"), 1);
    EXPECT_EQ(counter.total(), 1);
    counter.clear();
    driver->setBlendMode(0);
    EXPECT_EQ(counter.count("glBlendFunc"), 1);
    EXPECT_EQ(counter.total(), 1);
    counter.clear();
    driver->setBlendMode(0);
    EXPECT_EQ(counter.total(), 0);
}

TEST_P(GraphicsDriverGl, GrowsTheUniformBindingTableAndSkipsARepeatedRange)
{
    if (!es3())
        GTEST_SKIP() << "uniform buffers need OpenGL ES 3";
    GraphicsDriver_Gl* driver = getGlDriver();
    // Starts from an empty table so that the growth can be seen. Index 40 needs 41 entries, and
    // the table is expected to grow to 72, which is 32 past the index.
    driver->uniformBufferBindings.clear();
    GLuint buffer = 0;
    glApi().GenBuffers(1, &buffer);
    glApi().BindBuffer(GL_UNIFORM_BUFFER, buffer);
    glApi().BufferData(GL_UNIFORM_BUFFER, 256, nullptr, GL_DYNAMIC_DRAW);
    GlCallCounter counter;
    driver->bindUniformBufferRange(40, buffer, 0, 128);
    EXPECT_EQ(driver->uniformBufferBindings.size(), 72u);
    EXPECT_EQ(counter.count("glBindBufferRange"), 1);
    // Same index, buffer, offset and size as before. The counter was not cleared, so a count still
    // at 1 means this call sent nothing.
    driver->bindUniformBufferRange(40, buffer, 0, 128);
    EXPECT_EQ(counter.count("glBindBufferRange"), 1);
    // GL may hand out a deleted name again. If the record stayed, a new buffer with the same name
    // and range would look like a repeat and would not be bound.
    driver->forgetUniformBuffer(buffer);
    EXPECT_EQ(driver->uniformBufferBindings[40].buffer, -1);
    glApi().DeleteBuffers(1, &buffer);
}

TEST_P(GraphicsDriverGl, AppliesThePipelineWordsScissorAndDepthRange)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(40, 30), LOAD_CLEAR, STORE_STORE);
    framebuffer->buildAttachments();
    framebuffer->bind();
    // The word 0 lacks P::SCISSOR_TEST, so the given rectangle is ignored. The test stays enabled
    // with a rectangle over the whole 40 x 30 target instead of being switched off.
    driver->applyPipelineState(packScissor(1, 2, 3, 4), 0);
    EXPECT_TRUE(driver->scissorTestEnabled);
    EXPECT_EQ(driver->getScissor(), packScissor(0, 0, 40, 30));
    EXPECT_FALSE(driver->depthTestEnabled);
    EXPECT_FALSE(driver->depthWriteEnabled);
    EXPECT_EQ(driver->depthRange[1], 1.0f);
    driver->applyPipelineState(packScissor(1, 2, 3, 4), P::SCISSOR_TEST | P::NEARLY_FAR_DEPTH);
    EXPECT_EQ(driver->getScissor(), packScissor(1, 2, 3, 4));
    EXPECT_EQ(driver->depthRange[1], 0.99998999f);
    // Widening a float to double is exact, so this pins the very float value that is stored.
    EXPECT_EQ(static_cast<double>(driver->depthRange[1]), 0.9999899864196777);
}

TEST_P(GraphicsDriverGl, LockedViewportChangesNothing)
{
    GraphicsDriver_Gl* driver = getGlDriver();
    driver->setViewport(0, 0, 10, 10, 0.0f, 1.0f);
    driver->viewportLocked = true;
    GlCallCounter counter;
    // Rectangle and depth range both differ from the current ones, so a call that got past the
    // lock would show in the counter or in depthRange.
    driver->setViewport(1, 1, 5, 5, 0.25f, 0.5f);
    driver->viewportLocked = false;
    EXPECT_EQ(counter.total(), 0);
    EXPECT_EQ(driver->depthRange[0], 0.0f);
}

TEST_P(GraphicsDriverGl, ReadsTexturePixelsBack)
{
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 2, 1, 1, 0);
    const std::uint8_t texels[8] = { 10, 20, 30, 40, 50, 60, 70, 80 };
    texture->setLevelData(texels, 0, 0, 0, 8);
    const std::vector<std::uint8_t> read = getGraphicsDriver()->readTexturePixels(texture.get());
    EXPECT_EQ(read, std::vector<std::uint8_t>(texels, texels + 8));
    // The readback must not leave a framebuffer of its own recorded as the draw target.
    EXPECT_EQ(getGlDriver()->drawFramebuffer, 0u);
}

TEST_P(GraphicsDriverGl, FirstBuffersOfTheGameTakeSlotOneOrHigher)
{
    std::unique_ptr<CvBuffer> buffer = getGraphicsFactory()->createBuffer(BUFFER_USAGE_STATIC);
    std::unique_ptr<CvIndexBuffer> indices = getGraphicsFactory()->createIndexBuffer(BUFFER_USAGE_STATIC);
    std::unique_ptr<CvUniformBuffer> uniforms = getGraphicsFactory()->createUniformBuffer(BLOCK_GLOBAL, 0);
    EXPECT_GE(buffer->slot(), 1);
    EXPECT_GE(indices->slot(), 1);
    EXPECT_GE(uniforms->slot(), 1);
    // Slot 0 belongs to the shared default texture, while the first buffer of each kind made above
    // must start at 1 or higher.
    EXPECT_EQ(getGraphicsDriver()->getDefaultTexture()->registrySlot(), 0);
    EXPECT_TRUE(getGraphicsDriver()->getDefaultTexture()->sharedDefault);
}

TEST_P(GraphicsDriverGl, MakesTheScreenFramebufferAtTheScreenSize)
{
    CvFramebuffer* screen = getScreenFramebuffer(0);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isScreen);
    EXPECT_STREQ(screen->name, "screenfbo");
    EXPECT_EQ(screen->colorTexture(0)->width(), screenWidth);
    EXPECT_EQ(screen->depthTexture()->format(), TEXTURE_FORMAT_DEPTH24_STENCIL8);
    EXPECT_EQ(screen->attachmentLayoutCode(), 5);
    // Nothing is drawn afterwards: the green read back below can come just from the clear that
    // goes with building and binding the framebuffer.
    screen->setClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    screen->buildAttachments();
    screen->bind();
    const std::vector<std::uint8_t> pixels = readPixels(screenWidth, screenHeight);
    EXPECT_EQ(pixelAt(pixels, screenWidth, 10, 10), (std::array<std::uint8_t, 4> { 0, 255, 0, 255 }));
    // A new screen size reaches the screen framebuffer at the next frame.
    setPendingScreenSize(32, 16);
    applyPendingScreenSize();
    // The same framebuffer object gets its new size here, so the pointer taken at the start is
    // still good. No framebuffer is current after the frame has begun.
    getGraphicsDriver()->beginFrame();
    EXPECT_EQ(screen->colorTexture(0)->width(), 32);
    EXPECT_EQ(getCurrentFramebuffer(), nullptr);
}

TEST_P(GraphicsDriverGl, RoundsBlockSizesUpToTheAlignment)
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    const std::int32_t saved = driver->uniformBufferAlignment;
    driver->uniformBufferAlignment = 32;
    driver->computeBlockSizes();
    // With alignment 32 these sizes are already multiples. With 256 the sizes 64, 96 and 128 each
    // become 256, while 4352 is 17 x 256 and stays.
    EXPECT_EQ(driver->blockSizes, (std::array<std::int32_t, 6> { 0, 128, 128, 64, 4352, 96 }));
    driver->uniformBufferAlignment = 256;
    driver->computeBlockSizes();
    EXPECT_EQ(driver->blockSizes, (std::array<std::int32_t, 6> { 0, 256, 256, 256, 4352, 256 }));
    driver->uniformBufferAlignment = saved;
    // The sizes are derived from the alignment, so restoring the alignment alone would leave the
    // sizes for 256 in the driver.
    driver->computeBlockSizes();
}

INSTANTIATE_TEST_SUITE_P(Contexts, GraphicsDriverGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
