// The model viewer drawn on llvmpipe in a 3D layer: a generated block model on its holder,
// tilted and turned, with the viewer's shadow lying under it.
#include "engine/resources/PngEncoder.h"
#include "engine/ui/ModelViewer.h"
#include "tests/engine/display/ModelPictureTest.h"
#include "tests/engine/ui/UIFixture.h"

#include <vector>

namespace {

// A plinth, a grey ring and a red block, standing up the y axis as the viewer holds models.
constexpr const char* blockModelText = "model viewer_block\nscale 100\n"
                                       "mesh base\nbox 2.0 0.4 2.0 at 0 0.2 0 colour 3060C0\n"
                                       "mesh ring\nbox 1.2 0.2 1.2 at 0 0.5 0 colour 909090\n"
                                       "mesh head\nbox 0.6 0.6 0.6 at 0 0.9 0 colour D03020\n";
constexpr const char* shadowName = "viewer_shadow.png";
constexpr int shadowSide = 16;

class ModelViewerGl : public ModelPictureTest {
protected:
    void SetUp() override
    {
        UIFixture::reset();
        ModelPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeModels({ blockModelText });
        loadShadowImage();
        makeLayer({ 0.0f, 2.8f, 4.2f }, { 0.0f, -2.3f, -4.2f }, { -0.4f, -0.7f, -0.6f });
    }
    void TearDown() override
    {
        ModelPictureTest::TearDown();
        UIFixture::reset();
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
};

TEST_P(ModelViewerGl, AGeneratedBlockModelStandsTurnedOverItsShadow)
{
    auto* viewer = new ModelViewer();
    viewer->autoSpinOn = false;
    viewer->flashHintOnSet = false;
    viewer->shadowImage = shadowName;
    viewer->shadowSize = 3.0f;
    viewer->shadowAlpha = 1.0f;
    layer->addChild(viewer);
    auto* model = new Model("viewer_block.pmb2");
    viewer->setModel(model);
    viewer->setRotation(30.0f, 10.0f, 0.0f);
    ASSERT_NE(model->getBoundVariant(), nullptr);
    expectGolden("ui_model_viewer_block", frame());
}

INSTANTIATE_TEST_SUITE_P(Contexts, ModelViewerGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
