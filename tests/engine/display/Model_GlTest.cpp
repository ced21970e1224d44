// Models drawn on llvmpipe through the graphics object's whole frame: a block model under a
// directional light on a 3D layer, compared with golden images.
#include "ModelFrameSupport.h"
#include "ModelTestFixture.h"
#include "engine/display/Box.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderState.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tools/AtlasGenerator.h"
#include "tools/ModelGenerator.h"

#include <memory>
#include <vector>

namespace {

// A plinth, a grey ring and a red block on top, each a colour of its own.
constexpr const char* litModelText = "model lit_block\nscale 100\n"
                                     "mesh base\nbox 2.0 2.0 0.4 at 0 0 0.2 colour 3060C0\n"
                                     "mesh ring\nbox 1.2 1.2 0.2 at 0 0 0.5 colour 909090\n"
                                     "mesh head\nbox 0.6 0.6 0.6 at 0 0 0.9 colour D03020\n";
// The same shape in white, once coloured and once from the block atlas's plain white tile.
constexpr const char* whiteModelText = "model white_block\nscale 100\n"
                                       "mesh base\nbox 2.0 2.0 0.4 at 0 0 0.2 colour FFFFFF\n"
                                       "mesh head\nbox 0.6 0.6 0.6 at 0 0 0.9 colour FFFFFF\n";
constexpr const char* tiledModelText = "model tiled_block\nscale 100\n"
                                       "mesh base\nbox 2.0 2.0 0.4 at 0 0 0.2 tile 0\n"
                                       "mesh head\nbox 0.6 0.6 0.6 at 0 0 0.9 tile 0\n";

class ModelGl : public GlGraphicsTest {
protected:
    static constexpr int size = 64;

    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        resetModelSceneRegistries();
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        for (const char* text : { litModelText, whiteModelText, tiledModelText }) {
            ModelDescription description;
            std::string error;
            ASSERT_TRUE(ModelGenerator::parse(text, description, error)) << error;
            ASSERT_TRUE(ModelGenerator::write(description, folder_.path()));
        }
        ASSERT_TRUE(AtlasGenerator::writeBlockAtlas(folder_.path()));
        setBundlePath(folder_.path());
        installTestFrameCounter();
        layer_ = std::make_unique<Layer3D>();
        layer_->submitRenderQueues(graphics_->mainRenderPass());
        layer_->setSize(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        Camera* camera = layer_->getCamera();
        camera->setNearDistance(1.0f);
        camera->setFarDistance(50.0f);
        camera->setPosition(0.0f, -6.0f, 4.0f);
        camera->setDirection(0.0f, 6.0f, -3.2f);
        auto* sun = new Light(LightKind::directional);
        layer_->addLight(sun);
        sun->setColor(255, 240, 220);
        sun->dirX = -0.4f, sun->dirY = 0.6f, sun->dirZ = -0.7f;
        sun->on = true;
        sun->updateFrame();
    }
    void TearDown() override
    {
        if (graphics_ != nullptr) {
            clearAllRenderQueues();
            if (layer_ != nullptr)
                layer_->removeRenderQueuesFromPasses();
            layer_.reset();
            graphics_->flushReleases();
        }
        removeTestFrameCounter();
        resetModelSceneRegistries();
        setBundlePath("/");
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        if (graphics_ != nullptr)
            endMaterialShaders();
        GlGraphicsTest::TearDown();
    }

    // One frame as the application draws it: the layer, its camera in the frame's list, the
    // graphics object's frame, then the screen read back.
    std::vector<std::uint8_t> frame()
    {
        return drawWholeFrame(*layer_, *graphics_, [this] { return readPixels(screenWidth, screenHeight); });
    }

    void expectGolden(const std::string& name, const std::vector<std::uint8_t>& out)
    {
        expectMatchesGolden(es3() ? name : name + "_es2", screenWidth, screenHeight, out, 3, 8);
    }

    IGraphics* graphics_ = nullptr;
    TempFolder folder_;
    std::unique_ptr<Layer3D> layer_;
};

TEST_P(ModelGl, ABlockModelIsLitByTheLayersDirectionalLight)
{
    auto* model = new Model("lit_block.pmb2");
    layer_->addChild(model);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    const std::vector<std::uint8_t> out = frame();
    expectGolden("model_lit_block", out);
    // The red block's top faces the light more squarely than its front: it is brighter, and
    // both are brighter than the ambient share alone.
    const int top = pixelAt(out, screenWidth, 32, 27)[0];
    const int front = pixelAt(out, screenWidth, 32, 23)[0];
    EXPECT_GT(top, front + 8);
    EXPECT_GT(front, 0xD0 * 2 / 5 + 16);
    EXPECT_EQ(pixelAt(out, screenWidth, 2, 2)[0], 0) << "the clear colour around the model";
}

TEST_P(ModelGl, ABlockTexturedFromTheAtlasIsLitLikeTheSameBlockColoured)
{
    std::vector<std::vector<std::uint8_t>> frames;
    for (const char* name : { "white_block.pmb2", "tiled_block.pmb2" }) {
        // Taken back from the layer after its frame.
        auto model = std::make_unique<Model>(name);
        layer_->addChild(model.get());
        const bool bound = model->getBoundVariant() != nullptr;
        if (bound)
            frames.push_back(frame());
        layer_->removeChild(model.get());
        ASSERT_TRUE(bound) << name;
    }
    // The head's top, its front and the plinth: the white tile changes nothing the light does
    // (a tile read from the wrong atlas row shows its grey frame instead).
    for (const auto& [x, y] : { std::pair { 32, 27 }, std::pair { 32, 23 }, std::pair { 24, 17 } }) {
        const auto coloured = pixelAt(frames[0], screenWidth, x, y);
        const auto textured = pixelAt(frames[1], screenWidth, x, y);
        EXPECT_GT(coloured[0], 0xFF * 2 / 5 + 16) << x << "," << y << " is lit beyond the ambient share";
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(textured[c], coloured[c], 6) << x << "," << y << " channel " << c;
    }
}

TEST_P(ModelGl, TheExtraPassQueuesOneObscuredItemPerMeshInViewWhileItIsOn)
{
    auto* model = new Model("lit_block.pmb2");
    layer_->addChild(model);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    RenderQueue* obscured = layer_->bucket(Layer3D::Bucket::opaqueObscured);
    const auto queuedObscured = [&] {
        Object3D::processInvalidationLists();
        layer_->renderLayer();
        const bool filled = !obscured->empty();
        clearAllRenderQueues();
        layer_->releaseRenderQueues();
        return filled;
    };
    EXPECT_FALSE(queuedObscured()) << "no extra pass, nothing obscured";
    model->enableExtraPass(static_cast<std::int32_t>(0xFF2020FF), false);
    ASSERT_EQ(model->extraPassRenderItems().size(), 3u) << "one item per mesh";
    for (const auto& item : model->extraPassRenderItems()) {
        EXPECT_NE(item->state.classFlags & ClassFlag::OBSCURED, 0u);
        EXPECT_EQ(item->state.queue, obscured);
        EXPECT_EQ(item->owner, model) << "grouped and filled by the model's extra-pass owner and value";
    }
    EXPECT_TRUE(queuedObscured());
    // Out of view, the meshes queue nothing, the extra pass included.
    model->x = 1.0e7f;
    model->flags |= ObjectFlag::localTransform;
    EXPECT_FALSE(queuedObscured());
    model->x = 0.0f;
    model->flags |= ObjectFlag::localTransform;
    model->disableExtraPass(false);
    EXPECT_TRUE(model->extraPassRenderItems().empty());
    EXPECT_FALSE(queuedObscured());
    // The items go with the variant and come back with it.
    model->enableExtraPass(static_cast<std::int32_t>(0xFF2020FF), false);
    model->getModelData()->unload();
    EXPECT_TRUE(model->extraPassRenderItems().empty());
    ASSERT_TRUE(model->getModelData()->load());
    EXPECT_EQ(model->extraPassRenderItems().size(), 3u);
}

TEST_P(ModelGl, TheExtraPassFillsTheModelsHiddenPartWithItsValue)
{
    auto* model = new Model("lit_block.pmb2");
    layer_->addChild(model);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    // A grey wall before the model's left half, drawn first as walls and the ground are.
    auto* wall = new Box("", Box::halvesLayout, false, 3.0f, 0.2f, 2.0f, 1, 1, 1);
    wall->setPosition(-3.0f, -2.0f, 0.0f);
    wall->setColor(0x808080, 1.0f);
    wall->setRenderVariantFlag(false);
    layer_->addChild(wall);
    const std::vector<std::uint8_t> plain = frame();
    model->enableExtraPass(static_cast<std::int32_t>(0xFF2020FF), false);
    const std::vector<std::uint8_t> marked = frame();
    expectGolden("model_extra_pass", marked);
    // Bottom row first: the plinth behind the wall, the wall alone, the plinth in the open.
    const auto hidden = pixelAt(marked, screenWidth, 26, 18);
    EXPECT_GT(hidden[0], 200) << "the hidden plinth shows in the fill colour through the wall";
    EXPECT_LT(hidden[1], 60);
    EXPECT_EQ(pixelAt(plain, screenWidth, 26, 18), pixelAt(plain, screenWidth, 8, 18)) << "the wall hides it";
    for (const auto& [x, y] : { std::pair { 8, 18 }, std::pair { 38, 15 }, std::pair { 2, 45 } })
        EXPECT_EQ(pixelAt(marked, screenWidth, x, y), pixelAt(plain, screenWidth, x, y)) << x << "," << y;
    model->disableExtraPass(false);
    EXPECT_EQ(pixelAt(frame(), screenWidth, 26, 18), pixelAt(plain, screenWidth, 26, 18));
}

INSTANTIATE_TEST_SUITE_P(Contexts, ModelGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
