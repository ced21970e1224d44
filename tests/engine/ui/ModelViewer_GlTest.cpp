// The model viewer drawn on llvmpipe in a 3D layer: a generated block model on its holder,
// tilted and turned, with the viewer's shadow lying under it.
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/Model.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/PngEncoder.h"
#include "engine/ui/ModelViewer.h"
#include "tests/engine/display/DisplayTestFixture.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"
#include "tests/engine/ui/UIFixture.h"
#include "tools/ModelGenerator.h"

#include <memory>
#include <vector>

namespace {

// A plinth, a grey ring and a red block, standing up the y axis as the viewer holds models.
constexpr const char* blockModelText = "model viewer_block\nscale 100\n"
                                       "mesh base\nbox 2.0 0.4 2.0 at 0 0.2 0 colour 3060C0\n"
                                       "mesh ring\nbox 1.2 0.2 1.2 at 0 0.5 0 colour 909090\n"
                                       "mesh head\nbox 0.6 0.6 0.6 at 0 0.9 0 colour D03020\n";
constexpr const char* shadowName = "viewer_shadow.png";
constexpr int shadowSide = 16;

class ModelViewerGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        UIFixture::reset();
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ModelData::resetForTest();
        Model::resetForTest();
        Light::resetLightsForTests();
        resetLightTableForTests();
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        ModelDescription description;
        std::string error;
        ASSERT_TRUE(ModelGenerator::parse(blockModelText, description, error)) << error;
        ASSERT_TRUE(ModelGenerator::write(description, folder_.path()));
        setBundlePath(folder_.path());
        loadShadowImage();
        layer_ = std::make_unique<Layer3D>();
        layer_->submitRenderQueues(graphics_->mainRenderPass());
        layer_->setSize(static_cast<float>(screenWidth), static_cast<float>(screenHeight));
        Camera* camera = layer_->getCamera();
        camera->setNearDistance(1.0f);
        camera->setFarDistance(50.0f);
        camera->setPosition(0.0f, 2.8f, 4.2f);
        camera->setDirection(0.0f, -2.3f, -4.2f);
        auto* sun = new Light(LightKind::directional);
        layer_->addLight(sun);
        sun->setColor(255, 240, 220);
        sun->dirX = -0.4f, sun->dirY = -0.7f, sun->dirZ = -0.6f;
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
            Object::runPendingDeletions();
            graphics_->flushReleases();
        }
        ModelData::resetForTest();
        Model::resetForTest();
        setBundlePath("/");
        Light::resetLightsForTests();
        resetLightTableForTests();
        TextureData::resetForTests();
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        Sprite::releaseSharedIndexBuffer();
        if (graphics_ != nullptr)
            endMaterialShaders();
        UIFixture::reset();
        GlGraphicsTest::TearDown();
    }

    // A dark square with a lighter rim, handed over as PNG bytes.
    static void loadShadowImage()
    {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(shadowSide * shadowSide * 4), 0);
        for (int y = 0; y < shadowSide; ++y)
            for (int x = 0; x < shadowSide; ++x) {
                const bool rim = x == 0 || y == 0 || x == shadowSide - 1 || y == shadowSide - 1;
                std::uint8_t* p = &rgba[static_cast<std::size_t>((y * shadowSide + x) * 4)];
                p[0] = p[1] = p[2] = rim ? 0x80 : 0x20;
                p[3] = 0xFF;
            }
        std::vector<std::uint8_t> png = PngEncoder::encodeRgba(
            rgba, static_cast<std::uint32_t>(shadowSide), static_cast<std::uint32_t>(shadowSide));
        TextureData::getOrCreate(shadowName)
            ->setImageData(
                png.data(), static_cast<std::int32_t>(png.size()), TEXTURE_FORMAT_RGBA8, shadowSide, shadowSide);
    }

    std::vector<std::uint8_t> frame()
    {
        Object3D::processInvalidationLists();
        layer_->renderLayer();
        layer_->getCamera()->addToCameraList();
        graphics_->finalRender();
        graphics_->flushReleases();
        std::vector<std::uint8_t> out = readPixels(screenWidth, screenHeight);
        clearAllRenderQueues();
        layer_->releaseRenderQueues();
        Camera::clearCameraList();
        graphics_->endFrame();
        return out;
    }

    IGraphics* graphics_ = nullptr;
    TempFolder folder_;
    std::unique_ptr<Layer3D> layer_;
};

TEST_P(ModelViewerGl, AGeneratedBlockModelStandsTurnedOverItsShadow)
{
    auto* viewer = new ModelViewer();
    viewer->autoSpinOn = false;
    viewer->flashHintOnSet = false;
    viewer->shadowImage = shadowName;
    viewer->shadowSize = 3.0f;
    viewer->shadowAlpha = 1.0f;
    layer_->addChild(viewer);
    auto* model = new Model("viewer_block.pmb2");
    viewer->setModel(model);
    viewer->setRotation(30.0f, 10.0f, 0.0f);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    const std::vector<std::uint8_t> out = frame();
    expectMatchesGolden(
        std::string("ui_model_viewer_block") + (es3() ? "_es3" : "_es2"), screenWidth, screenHeight, out, 3, 8);
}

INSTANTIATE_TEST_SUITE_P(Contexts, ModelViewerGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
