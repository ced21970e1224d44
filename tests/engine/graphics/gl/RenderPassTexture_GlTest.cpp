// The texture pass on llvmpipe: the coloured-quad scene drawn into a texture resource's
// texture through the frame, then sampled by a quad on the screen; the one-shot lifecycle of
// a render texture and the files the pass writes.
#include "GlTestSupport.h"
#include "GoldenImage.h"
#include "engine/graphics/ColoredQuadScene.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPassTexture.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/RenderTextureData.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/resources/TempFolder.h"

#include <filesystem>
#include <memory>

namespace {

// The scene stands in for the display object a render texture draws.
class SceneSource : public RenderTextureSource {
public:
    // The release count is a reference to an outside integer because it has to be read after the
    // source is destroyed; the two member counters can be read only while the source is alive.
    SceneSource(ColoredQuadScene& scene, int& released)
        : scene_(scene)
        , released_(released)
    {
    }
    ~SceneSource() override { ++released_; }
    void prepareForRender() override { ++prepared; }
    void submitRenderQueues(RenderPass* pass) override { scene_.submit(pass); }
    void releaseRenderQueues() override { ++queuesReleased; }
    int prepared = 0;
    int queuesReleased = 0;

private:
    ColoredQuadScene& scene_;
    int& released_;
};

class RenderPassTextureGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so this
        // check keeps the rest from running without a usable context.
        if (IsSkipped() || HasFatalFailure())
            return;
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        scene_ = std::make_unique<ColoredQuadScene>();
        setDocumentsPath(folder_.path());
    }
    // GoogleTest also calls this after a skipped or failed set-up, so each step has to cope with
    // members that were never filled.
    void TearDown() override
    {
        // The fixture owns the textures.
        for (const std::unique_ptr<RenderTextureData>& data : renderTextures_)
            data->texture = nullptr;
        // Goes before the scene is destroyed, since a source that is still attached holds a
        // reference to the scene.
        renderTextures_.clear();
        scene_.reset();
        endMaterialShaders();
        resetFileSystemForTests();
        GlGraphicsTest::TearDown();
    }
    // A render texture of the screen's size whose source is the scene.
    RenderTextureData* makeRenderTexture(SceneSource*& source)
    {
        auto* data = renderTextures_.emplace_back(std::make_unique<RenderTextureData>("rendered")).get();
        data->texture = makeColorTarget(screenWidth, screenHeight);
        data->pending = true;
        auto owned = std::make_unique<SceneSource>(*scene_, sourcesReleased_);
        // The raw pointer is taken before the move, which leaves the unique pointer empty. The
        // caller does not own it, and it dangles once the render texture has dropped its source,
        // which happens within the first rendered frame.
        source = owned.get();
        data->attachSource(std::move(owned));
        return data;
    }
    // One frame by hand, in the order the data needs: preparing creates the pass of a pending
    // render texture, and the final render draws it. The queue is emptied last so that the next
    // frame does not start with this one's submissions.
    void runFrame()
    {
        RenderTextureData::prepareAllForRender();
        graphics_->finalRender();
        graphics_->flushReleases();
        scene_->queue()->clear();
    }

    IGraphics* graphics_ = nullptr;
    std::unique_ptr<ColoredQuadScene> scene_;
    TempFolder folder_;
    // Held through unique pointers so that the raw pointers given to the tests stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<RenderTextureData>> renderTextures_;
    int sourcesReleased_ = 0;
};

TEST_P(RenderPassTextureGl, ATexturePassIsSampledByAQuad)
{
    SceneSource* source = nullptr;
    RenderTextureData* data = makeRenderTexture(source);
    CvTexture* target = data->texture;
    runFrame();
    // The screen: cleared, then the texture drawn on a quad over its upper right part.
    CvFramebuffer* screen = getScreenFramebuffer(0);
    ASSERT_NE(screen, nullptr);
    // A blue of 0.25 is stored as 64, because 0.25 * 255 = 63.75 rounds up. The pixel check at the
    // end expects that value at (2, 2), left of and below the quad, whose edges start at -0.5, a
    // quarter of the way across the screen.
    screen->setClearColor(0, 0, 0.25f, 1);
    screen->bind();
    getGraphicsDriver()->bindTexture(0, target);
    drawQuad(-0.5f, -0.5f, 1.0f, 1.0f, 0.0f, true);
    const std::vector<std::uint8_t> out = readPixels(screenWidth, screenHeight);
    expectMatchesGolden(es3() ? "texture_pass_quad" : "texture_pass_quad_es2", screenWidth, screenHeight, out, 2, 8);
    EXPECT_EQ(pixelAt(out, screenWidth, 2, 2), (std::array<std::uint8_t, 4> { 0, 0, 64, 255 })) << "outside the quad";
}

// Takes the steps of runFrame one at a time, because the pass and the source exist only between
// preparing and the final render. After that the source pointer is dead, so the release is read
// from the fixture's counter.
TEST_P(RenderPassTextureGl, ARenderTextureRendersOnceThenDropsItsPassAndSource)
{
    SceneSource* source = nullptr;
    RenderTextureData* data = makeRenderTexture(source);
    EXPECT_EQ(RenderTextureData::activeRenderPasses().size(), 0u) << "no pass before the render step";
    RenderTextureData::prepareAllForRender();
    ASSERT_NE(data->renderPass(), nullptr);
    EXPECT_EQ(source->prepared, 1);
    EXPECT_STREQ(data->renderPass()->framebuffer()->name, "rendertexturefbo");
    EXPECT_EQ(data->renderPass()->depthTexture()->width(), screenWidth);
    EXPECT_EQ(RenderTextureData::activeRenderPasses().size(), 1u);
    graphics_->finalRender();
    graphics_->flushReleases();
    scene_->queue()->clear();
    EXPECT_FALSE(data->pending);
    EXPECT_EQ(data->renderPass(), nullptr);
    EXPECT_EQ(data->source(), nullptr);
    EXPECT_EQ(sourcesReleased_, 1);
    runFrame();
    EXPECT_EQ(sourcesReleased_, 1) << "nothing more is drawn";
}

TEST_P(RenderPassTextureGl, ThePassWritesItsPngAndBmpFilesIntoTheDocumentsFolder)
{
    SceneSource* source = nullptr;
    RenderTextureData* data = makeRenderTexture(source);
    // Both names must be set before the frame, as the pass is used for a single frame and then
    // dropped.
    data->imageFileName = "shot.png";
    data->secondFileName = "shot.bmp";
    runFrame();
    std::error_code error;
    EXPECT_GT(std::filesystem::file_size(folder_.path("shot.png"), error), 8u);
    const auto bmpBytes = std::filesystem::file_size(folder_.path("shot.bmp"), error);
    EXPECT_GE(bmpBytes, static_cast<std::uintmax_t>(screenWidth * screenHeight * 3));
}

TEST_P(RenderPassTextureGl, APassWithOnlyEmptyQueuesStillClearsItsTarget)
{
    CvTexture* target = makeColorTarget(16, 16);
    RenderPassTexture pass(target);
    RenderQueueUnorderedBatch empty("empty", 0);
    pass.addQueue(0, &empty);
    pass.prepareFrame();
    // Having no visible queues is only an answer to whoever asks: render() is called directly here
    // and must still clear the target.
    EXPECT_FALSE(pass.hasVisibleQueues());
    pass.render();
    const std::vector<std::uint8_t> pixels = getGraphicsDriver()->readTexturePixels(target);
    // Four bytes per pixel, 1024 in all. It is an assertion because the pixel lookup below indexes
    // into this vector.
    ASSERT_EQ(pixels.size(), 16u * 16u * 4u);
    EXPECT_EQ(pixelAt(pixels, 16, 5, 5), (std::array<std::uint8_t, 4> { 0, 0, 0, 0 }));
}

INSTANTIATE_TEST_SUITE_P(Contexts, RenderPassTextureGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
