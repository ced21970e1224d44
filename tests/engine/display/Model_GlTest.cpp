// Models drawn on llvmpipe through the graphics object's whole frame: a block model under a
// directional light on a 3D layer, compared with golden images.
#include "ModelPictureTest.h"

#include <vector>

namespace {

// A plinth, a grey ring and a red block on top, each a colour of its own.
constexpr const char* litModelText = "model lit_block\nscale 100\n"
                                     "mesh base\nbox 2.0 2.0 0.4 at 0 0 0.2 colour 3060C0\n"
                                     "mesh ring\nbox 1.2 1.2 0.2 at 0 0 0.5 colour 909090\n"
                                     "mesh head\nbox 0.6 0.6 0.6 at 0 0 0.9 colour D03020\n";

class ModelGl : public ModelPictureTest {
protected:
    void SetUp() override
    {
        ModelPictureTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        writeModels({ litModelText });
        makeLayer({ 0.0f, -6.0f, 4.0f }, { 0.0f, 6.0f, -3.2f }, { -0.4f, 0.6f, -0.7f });
    }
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

INSTANTIATE_TEST_SUITE_P(Contexts, ModelGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
