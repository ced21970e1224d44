/*
 * Checks how the graphics singletons are created, used and torn down on a real GL context without
 * a window. Each test runs for an ES 3 and an ES 2 parameter, and the fixture prepares everything
 * up to, but not including, createGraphics: context, hooks, listeners and screen size. The tests
 * then choose the API version and create the graphics themselves, because some need listeners or
 * platform hooks in place first. The last test goes through the whole cycle twice to see which
 * textures survive a change of context.
 */
#include "GlTestSupport.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

namespace {

class GraphicsBootstrapGl : public testing::TestWithParam<GlVersion> {
protected:
    void SetUp() override
    {
        // Clears what an earlier test may have left in the global graphics state before this one
        // registers its own hooks and listeners.
        resetGraphicsForTests();
        // The ES 3 request may be answered with an ES 2 context, which is why the tests look at
        // majorVersion() as well as at the parameter.
        context_ = EglContext::createSurfaceless(
            GetParam() == GlVersion::Es3 ? EglContext::Version::Es3OrEs2 : EglContext::Version::Es2Only);
        ASSERT_NE(context_, nullptr);
        // The hooks hold this plain pointer and do not own the context, so it has to be registered
        // anew whenever `context_` is replaced, as the last test does.
        EglContext* context = context_.get();
        setGraphicsContextHooks({ [context] { context->makeCurrent(); }, [context] { context->release(); } });
        registerGlGraphicsListeners();
        setPendingScreenSize(32, 32);
        applyPendingScreenSize();
    }
    void TearDown() override
    {
        // The graphics go first, while the context their GL objects live in still exists; the
        // global state is reset last.
        destroyGraphics();
        context_.reset();
        resetGraphicsForTests();
    }
    std::unique_ptr<EglContext> context_;
};

TEST_P(GraphicsBootstrapGl, CreatesTheSingletonsOnceWithTheirEvents)
{
    // Version 30 needs both the ES 3 parameter and a context that really is ES 3; anything else
    // runs as 20.
    const int version = GetParam() == GlVersion::Es3 && context_->majorVersion() >= 3 ? 30 : 20;
    setGraphicsApi(GRAPHICS_API_GLES, version);
    std::vector<std::string> log;
    // The listeners record what already exists when they are called, not just that they were
    // called. An event sent too early would log "driver" or "early" and fail the comparison below.
    const int onFactory = addGraphicsEventListener(4, [&log](int) { log.push_back("factory"); });
    const int onDriver = addGraphicsEventListener(
        5, [&log](int) { log.push_back(getGraphicsFactory() != nullptr ? "driver after factory" : "driver"); });
    const int onReady = addGraphicsEventListener(6,
        [&log](int) { log.push_back(getGraphics() != nullptr && getGraphicsDriver() != nullptr ? "ready" : "early"); });
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    // The repeated call must do nothing: the expected log holds each event once.
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    EXPECT_EQ(log, (std::vector<std::string> { "factory", "driver after factory", "ready" }));
    ASSERT_NE(getGraphicsFactory(), nullptr);
    // The ES 3 factory has to appear for version 30 and must not appear for version 20.
    EXPECT_EQ(dynamic_cast<GraphicsFactory_Gl3*>(getGraphicsFactory()) != nullptr, version == 30);
    EXPECT_TRUE(getGraphicsDriver()->isGlBackend());
    EXPECT_NE(getGraphicsDriver()->getSharedRenderable(), nullptr);
    // The listeners refer to the local `log`, so they are taken out before it goes out of scope.
    removeGraphicsEventListener(onFactory);
    removeGraphicsEventListener(onDriver);
    removeGraphicsEventListener(onReady);

    destroyGraphics();
    EXPECT_EQ(getGraphics(), nullptr);
    EXPECT_EQ(getGraphicsDriver(), nullptr);
    EXPECT_EQ(getGraphicsFactory(), nullptr);
    EXPECT_EQ(vertexBufferRegistry().at(0), nullptr) << "every GPU object is gone";
    EXPECT_EQ(framebufferRegistry().at(1), nullptr);
}

TEST_P(GraphicsBootstrapGl, ReleaseListsDeleteOnFlush)
{
    setGraphicsApi(GRAPHICS_API_GLES,
        GetParam() == GlVersion::Es3 && context_->majorVersion() >= 3 ? GRAPHICS_VERSION_GLES3
                                                                      : GRAPHICS_VERSION_GLES2);
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    // Held to the end of the test, since creating, releasing and flushing all work on GPU objects.
    GraphicsLock lock;
    IGraphics* graphics = getGraphics();
    // Listeners of the graphics-ready event (texture resources, when they are linked in) may
    // already have queued releases: start from an empty list.
    graphics->flushReleases();
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    // Read before the move below, which leaves `texture` null.
    const std::uint16_t slot = texture->registrySlot();
    graphics->releaseTexture(std::move(texture));
    // A null texture is accepted but not queued: the count of 2 is the texture and the buffer.
    graphics->releaseTexture(nullptr);
    graphics->releaseVertexBuffer(getGraphicsFactory()->createBuffer(BUFFER_USAGE_STREAM));
    EXPECT_EQ(graphics->pendingReleaseCount(), 2u);
    // Releasing only queues the object. It keeps its registry slot until the flush deletes it.
    EXPECT_NE(textureRegistry().at(slot), nullptr);
    graphics->flushReleases();
    EXPECT_EQ(graphics->pendingReleaseCount(), 0u);
    EXPECT_EQ(textureRegistry().at(slot), nullptr);
}

TEST_P(GraphicsBootstrapGl, LowersTheDeviceTierOnlyWithoutCompressionStencilOrDepthTextures)
{
    setGraphicsApi(GRAPHICS_API_GLES,
        GetParam() == GlVersion::Es3 && context_->majorVersion() >= 3 ? GRAPHICS_VERSION_GLES3
                                                                      : GRAPHICS_VERSION_GLES2);
    int lowered = 0;
    GraphicsPlatformHooks hooks;
    hooks.lowerDeviceTier = [&lowered] { ++lowered; };
    // Has to be set before createGraphics, which is where the tier is decided.
    setGraphicsPlatformHooks(hooks);
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    const CvGraphicsDriver* driver = getGraphicsDriver();
    const GraphicsCapabilities& caps = graphicsCapabilities();
    const bool compression = driver->supportsS3tc() || driver->supportsAtc() || driver->supportsAstc()
        || driver->supportsPvrtc() || driver->supportsEtc2();
    // No call is expected when there is some compressed format, a stencil buffer and depth
    // textures. If one or more of the three is missing, the hook must run exactly once, not once
    // for each missing feature.
    EXPECT_EQ(lowered, compression && caps.capStencilBuffer && caps.capDepthTexture ? 0 : 1);
}

TEST_P(GraphicsBootstrapGl, TextureResourcesThatOutliveTheGraphicsRebuildInTheNextContext)
{
    const int version = GetParam() == GlVersion::Es3 && context_->majorVersion() >= 3 ? 30 : 20;
    setGraphicsApi(GRAPHICS_API_GLES, version);
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    // The generated noise is made on the graphics-ready event and lives in the texture
    // registry, past destroyGraphics.
    TextureData* noise = TextureData::find("_cv_noise_normals");
    ASSERT_NE(noise, nullptr);
    ASSERT_TRUE(noise->texture->isComplete());
    auto* noiseTexture = static_cast<CvTexture_Gl*>(noise->texture);
    // The resource object outlives this call but its GL texture must not: the name drops to 0 and
    // the texture counts as incomplete.
    destroyGraphics();
    EXPECT_EQ(noiseTexture->glName(), 0u) << "dropped while its context was current";
    EXPECT_FALSE(noise->texture->isComplete());

    // From here the test repeats the end of TearDown and the steps of SetUp in its own body, to
    // get a second context within one test.
    context_.reset();
    resetGraphicsForTests();
    // Chosen by the version in use rather than by the parameter, so a run that fell back to ES 2
    // gets an ES 2 context again.
    context_
        = EglContext::createSurfaceless(version == 30 ? EglContext::Version::Es3OrEs2 : EglContext::Version::Es2Only);
    ASSERT_NE(context_, nullptr);
    EglContext* context = context_.get();
    setGraphicsContextHooks({ [context] { context->makeCurrent(); }, [context] { context->release(); } });
    setGraphicsApi(GRAPHICS_API_GLES, version);
    registerGlGraphicsListeners();
    setPendingScreenSize(32, 32);
    applyPendingScreenSize();
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    EXPECT_TRUE(noise->texture->isComplete()) << "the noise is generated again";
    EXPECT_EQ(textureRegistry().at(noise->texture->registrySlot()), noise->texture) << "made by the new factory";
    EXPECT_EQ(noise->texture->wrapMode(), WRAP_REPEAT);
    EXPECT_EQ(noise->texture->filterMode(), FILTER_NEAREST);
    // Fetched again from the resource, because the texture may be a different object after the
    // rebuild and the old pointer must not be used.
    noiseTexture = static_cast<CvTexture_Gl*>(noise->texture);
    EXPECT_NE(noiseTexture->glName(), 0u);
    EXPECT_EQ(emptyTextureData()->texture, getGraphicsDriver()->getDefaultTexture());

    // A texture of the new context survives the release of every resource's GPU texture.
    GraphicsLock lock;
    std::unique_ptr<CvTexture> texture = getGraphicsFactory()->createTexture();
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 2, 2, 1, 0);
    // 2 x 2 pixels of four bytes make the 16 bytes, which are compared with the read-back below.
    const std::vector<std::uint8_t> pixels(16, 0x7F);
    texture->setLevelData(pixels.data(), 0, 0, 0, 0);
    const GLuint name = static_cast<CvTexture_Gl*>(texture.get())->glName();
    // Only textures that belong to resources react to this event. The noise loses its GL name,
    // while the texture this test owns keeps both its name and its pixels.
    GlobalEvents::dispatch(GlobalEvent::graphicsLost);
    EXPECT_EQ(noiseTexture->glName(), 0u);
    EXPECT_EQ(static_cast<CvTexture_Gl*>(texture.get())->glName(), name);
    EXPECT_EQ(getGraphicsDriver()->readTexturePixels(texture.get()), pixels);
    // Follows the lost event with its counterpart, so that TearDown does not run in the middle of
    // a loss.
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
}

// glVersionName supplies the test name suffix, so a failure shows which of the two parameters it
// came from.
INSTANTIATE_TEST_SUITE_P(Contexts, GraphicsBootstrapGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
