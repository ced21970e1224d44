// The 2D layer drawn on llvmpipe through the graphics object's whole frame: its queues in the
// screen list, its camera's view record and each object's own world block.
#include "DisplayTestFixture.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderQueue.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"

#include <memory>
#include <vector>

namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba black { 0, 0, 0, 255 };
constexpr Rgba red { 255, 0, 0, 255 };
constexpr Rgba green { 0, 255, 0, 255 };

class Layer2DGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        startMaterialShaders();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
    }
    void TearDown() override
    {
        layers_.clear();
        clearAllRenderQueues();
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        // The shared sprite indices hold a GL buffer of this context: they go with it.
        Sprite::releaseSharedIndexBuffer();
        if (graphics_ != nullptr)
            graphics_->flushReleases();
        endMaterialShaders();
        GlGraphicsTest::TearDown();
    }

    Layer2D& addLayer()
    {
        layers_.push_back(std::make_unique<Layer2D>());
        layers_.back()->submitRenderQueues(graphics_->mainRenderPass());
        return *layers_.back();
    }

    // One frame as the application draws it: every layer, its camera in the frame's list,
    // the graphics object's frame, then the screen read back.
    std::vector<std::uint8_t> frame()
    {
        Object3D::processInvalidationLists();
        for (const std::unique_ptr<Layer2D>& layer : layers_) {
            layer->renderLayer();
            layer->getCamera()->addToCameraList();
        }
        graphics_->finalRender();
        graphics_->flushReleases();
        std::vector<std::uint8_t> out = readPixels(screenWidth, screenHeight);
        clearAllRenderQueues();
        for (const std::unique_ptr<Layer2D>& layer : layers_)
            layer->releaseRenderQueues();
        Camera::clearCameraList();
        graphics_->endFrame();
        return out;
    }

    IGraphics* graphics_ = nullptr;
    std::vector<std::unique_ptr<Layer2D>> layers_;
};

TEST_P(Layer2DGl, AFillInTheLayerReachesTheScreenAtItsPlace)
{
    auto* fill = new Fill(0xFF0000, 0, 0, 1.0f, 20, 10);
    fill->setPosition(4, 4, 0);
    addLayer().addChild(fill);
    const std::vector<std::uint8_t> out = frame();
    // UI units are pixels here; y runs up from the bottom row.
    struct Probe {
        int x, y;
        Rgba expected;
    };
    for (const Probe& probe : { Probe { 4, 4, red }, Probe { 23, 13, red }, Probe { 12, 8, red }, Probe { 3, 8, black },
             Probe { 24, 8, black }, Probe { 12, 3, black }, Probe { 12, 14, black }, Probe { 40, 30, black } })
        EXPECT_EQ(pixelAt(out, screenWidth, probe.x, probe.y), probe.expected) << probe.x << ", " << probe.y;
}

TEST_P(Layer2DGl, EachLayerDrawsThroughItsOwnCamerasViewRecord)
{
    addLayer().addChild(new Fill(0xFF0000, 0, 0, 1.0f, 8, 8));
    // The second layer stands 32 units to the right: its camera is moved by that much.
    Layer2D& right = addLayer();
    right.setPosition(32, 0, 0);
    right.addChild(new Fill(0x00FF00, 0, 0, 1.0f, 8, 8));
    const std::vector<std::uint8_t> out = frame();
    EXPECT_EQ(pixelAt(out, screenWidth, 4, 4), red);
    EXPECT_EQ(pixelAt(out, screenWidth, 36, 4), green);
    EXPECT_EQ(pixelAt(out, screenWidth, 20, 4), black);
}

TEST_P(Layer2DGl, SpritesNamingARenderQueueShareTheLayersNestedQueueOfThatNumber)
{
    Layer2D& layer = addLayer();
    std::vector<Fill*> fills;
    for (int i = 0; i < 3; ++i) {
        fills.push_back(new Fill(0x336699, 0, 0, 1.0f, 10, 10));
        layer.addChild(fills.back());
    }
    fills[0]->setRenderQueue(7, false);
    fills[1]->setRenderQueue(7, false);
    Object3D::processInvalidationLists();
    layer.renderLayer();
    bool created = true;
    RenderQueue* nested = layer.getNestedRenderQueue(7, created);
    EXPECT_FALSE(created) << "the first sprite of number 7 made it";
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(fills[0]->mainRenderItem()->nestedQueue, nested) << "the first stands for it in the main queue";
    EXPECT_FALSE(nested->empty()) << "the second went into it";
    EXPECT_EQ(fills[2]->mainRenderItem()->nestedQueue, nullptr) << "no number, no nested queue";
    clearAllRenderQueues();
    layer.releaseRenderQueues();
}

INSTANTIATE_TEST_SUITE_P(Contexts, Layer2DGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
