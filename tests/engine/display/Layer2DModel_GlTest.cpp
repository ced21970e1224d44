// Models in the 2D layer drawn on llvmpipe through the graphics object's whole frame: a
// depth-tested model that follows the layer's sprites starts a sequence whose depth is cleared
// to the far plane, so it shows over them in its place, plain and skinned alike.
#include "ModelPictureTest.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "tests/engine/graphics/UnitPixelScreen.h"

#include <memory>
#include <vector>

namespace {

// A 20-unit red block, and a blue trunk with a red head on a bone of its own.
constexpr const char* blockText = "model ui_block\nscale 1\n"
                                  "mesh base\nbox 20 20 20 at 0 0 10 colour D03020\n";
constexpr const char* trunkText = "model ui_trunk\nscale 1\n"
                                  "skeleton Root - 0 0 0\nskeleton head Root 0 0 10\n"
                                  "mesh body\nbone Root\nbox 20 20 10 at 0 0 5 colour 3060C0\n"
                                  "bone head\nbox 10 10 10 at 0 0 15 colour D03020\n";
constexpr std::uint8_t grey = 0x80;

class Layer2DModelGl : public ModelPictureTest {
protected:
    void SetUp() override
    {
        ModelPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One unit per pixel.
        useUnitPixelScreen(screenWidth, screenHeight);
        writeModels({ blockText, trunkText });
    }
    void TearDown() override
    {
        if (graphics != nullptr) {
            clearAllRenderQueues();
            if (layer2D != nullptr)
                layer2D->removeRenderQueuesFromPasses();
            layer2D.reset();
        }
        ModelPictureTest::TearDown();
    }

    // One frame of the 2D layer as the application draws it, read back.
    std::vector<std::uint8_t> frame2D()
    {
        Object3D::processInvalidationLists();
        layer2D->renderLayer();
        layer2D->getCamera()->addToCameraList();
        graphics->finalRender();
        graphics->flushReleases();
        std::vector<std::uint8_t> out = readPixels(screenWidth, screenHeight);
        clearAllRenderQueues();
        layer2D->releaseRenderQueues();
        Camera::clearCameraList();
        graphics->endFrame();
        return out;
    }

    static bool isGrey(const std::array<std::uint8_t, 4>& p) { return p[0] == grey && p[1] == grey && p[2] == grey; }

    std::unique_ptr<Layer2D> layer2D;
};

TEST_P(Layer2DModelGl, AModelAfterTheLayersSpritesShowsOverThemInItsPlace)
{
    struct Case {
        const char* model;
        bool skinned;
    };
    for (const Case& c : { Case { "ui_block.pmb2", false }, Case { "ui_trunk.pmb2", true } }) {
        SCOPED_TRACE(c.model);
        layer2D = std::make_unique<Layer2D>();
        layer2D->submitRenderQueues(graphics->mainRenderPass());
        // A grey backdrop over the whole picture, then the model standing at (32, 16).
        layer2D->addChild(
            new Fill(0x808080, 0, 0, 1.0f, static_cast<float>(screenWidth), static_cast<float>(screenHeight)));
        auto* model = new Model(c.model);
        layer2D->addChild(model);
        ASSERT_EQ(model->hasSkeleton(), c.skinned);
        model->setPosition(32.0f, 16.0f, 0.0f);
        const std::vector<std::uint8_t> out = frame2D();
        int covered = 0;
        for (int y = 0; y < screenHeight; ++y)
            for (int x = 0; x < screenWidth; ++x)
                covered += isGrey(pixelAt(out, screenWidth, x, y)) ? 0 : 1;
        // Its middle is the model's; the corners are the backdrop's.
        EXPECT_FALSE(isGrey(pixelAt(out, screenWidth, 32, 20)));
        for (const auto& [x, y] :
            { std::pair { 1, 1 }, std::pair { 62, 1 }, std::pair { 1, 46 }, std::pair { 62, 46 } })
            EXPECT_TRUE(isGrey(pixelAt(out, screenWidth, x, y))) << x << ", " << y;
        EXPECT_GT(covered, 200) << "about a 20-unit block";
        EXPECT_LT(covered, screenWidth * screenHeight / 2);
        layer2D->removeRenderQueuesFromPasses();
        layer2D.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, Layer2DModelGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
