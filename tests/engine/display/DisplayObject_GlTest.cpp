// Display objects drawn on llvmpipe: the immediate draw over the object's own world block,
// stencil masks (one shape, and a container of shapes drawn by the masked item or through the
// masked-top queue) and scissor clipping, with the items handed out the way the draw chain
// hands them to a queue.
#include "DisplayTestFixture.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderQueueMaskedTopObjects.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/VertexStream.h"
#include "tests/engine/graphics/UnitPixelScreen.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int queueTag = 5;
constexpr int size = 16;
using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba black { 0, 0, 0, 255 };
constexpr Rgba green { 0, 255, 0, 255 };
constexpr Rgba white { 255, 255, 255, 255 };

// A drawable object owning one quad item (a triangle strip in clip space) of one colour;
// the items the draw chain hands to the queue are collected in `queued`.
class QuadObject : public DisplayObject {
public:
    QuadObject(float x0, float y0, float x1, float y1, std::uint32_t rgba, std::vector<RenderItem*>* queued)
        : queued_(queued)
    {
        flags |= ObjectFlag::drawable;
        positions_.init(0, VERTEX_FLOAT, 3, 0, false);
        for (auto [x, y] : { std::pair { x0, y0 }, std::pair { x1, y0 }, std::pair { x0, y1 }, std::pair { x1, y1 } })
            positions_.append3f(x, y, 0);
        geometry_.addStream(&positions_);
        range_.setNonIndexed(PRIMITIVE_TRIANGLE_STRIP, 4);
        RenderItem* item = addRenderItem();
        item->setGeometry(1, &geometry_, &range_, nullptr, false, 0);
        item->state.setFeature(Feature::SKIP_TRANSFORM, true);
        item->state.setColor(static_cast<std::int32_t>(rgba));
        rebuild();
    }
    void rebuild()
    {
        RenderItem* item = mainRenderItem();
        item->state.setShaderType(queueTag);
        item->state.rebuildKey();
        item->state.updateTextureUnits();
    }
    bool updateRenderItem(RenderItem* /*item*/) override { return true; }
    void enqueueRenderItem(RenderItem* item) override
    {
        if (queued_ != nullptr)
            queued_->push_back(item);
    }

private:
    std::vector<RenderItem*>* queued_;
    VertexStream positions_;
    Geometry geometry_;
    IndexRange range_;
};

class DisplayObjectGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        DisplayTest::resetAll();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The layers show the picture one unit per pixel.
        useUnitPixelScreen(screenWidth, screenHeight);
        queue_ = startItemDrawing(queueTag, size, framebuffer_);
    }
    void TearDown() override
    {
        DisplayTest::resetAll();
        endItemDrawing(queueTag);
        // The named textures hold GL textures of this context: they go with it.
        TextureData::resetForTests();
        GlGraphicsTest::TearDown();
    }

    // Walks the root's draw chain as a layer does (a zero answer skips the member's
    // segment), then draws every item handed out, in order; with `maskedTop`, masked items go
    // into that queue instead.
    void drawChain(DisplayObject& root, RenderQueue* maskedTop = nullptr)
    {
        queued_.clear();
        DisplayObject* end = root.lastInChain->chainNext;
        for (DisplayObject* object = &root; object != nullptr && object != end;)
            object = object->prepareRender() == 0 ? object->lastInChain->chainNext : object->chainNext;
        for (RenderItem* item : queued_) {
            if (maskedTop != nullptr && item->state.stencilMaskId != 0)
                maskedTop->addItem(item);
            else
                static_cast<DisplayObject*>(item->owner)->drawRenderItem(nullptr, item);
        }
    }

    std::vector<std::uint8_t> pixels() { return readPixels(size, size); }

    std::unique_ptr<RenderQueue> queue_;
    CvFramebuffer* framebuffer_ = nullptr;
    std::vector<RenderItem*> queued_;
};

TEST_P(DisplayObjectGl, AnImmediateDrawIssuesOneDrawOverTheObjectsOwnWorldBlock)
{
    QuadObject object(-1, -1, 1, 1, 0x00FF00FFu, nullptr);
    {
        GlCallCounter counter;
        object.renderImmediate();
        EXPECT_EQ(counter.count("glDrawArrays") + counter.count("glDrawElements"), 1);
        EXPECT_EQ(object.transformUniformBuffer(), nullptr) << "an identity world uses the shared block";
    }
    EXPECT_EQ(pixelAt(pixels(), size, 8, 8), green);
    object.setPosition(0.25f, 0.0f, 0.0f);
    object.updateWorldTransform();
    GlCallCounter counter;
    object.renderImmediate();
    EXPECT_EQ(counter.count("glDrawArrays") + counter.count("glDrawElements"), 1);
    CvUniformBuffer* block = object.transformUniformBuffer();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(object.transformUniformBuffer(), block) << "the block is made once";
    if (!es3())
        return;
    EXPECT_GE(counter.count("glBufferData"), 1) << "the world block is uploaded";
    counter.clear();
    object.updateWorldTransform();
    object.renderImmediate();
    EXPECT_EQ(counter.count("glBufferData"), 0) << "an unchanged world is not uploaded again";
    object.setPosition(0.5f, 0.0f, 0.0f);
    object.updateWorldTransform();
    object.renderImmediate();
    EXPECT_GE(counter.count("glBufferData"), 1) << "a moved object uploads its new world";
}

TEST_P(DisplayObjectGl, AnObjectThatIsNotDrawableDrawsNothingImmediately)
{
    QuadObject object(-1, -1, 1, 1, 0x00FF00FFu, nullptr);
    object.flags &= ~ObjectFlag::drawable;
    GlCallCounter counter;
    object.renderImmediate();
    EXPECT_EQ(counter.count("glDrawArrays") + counter.count("glDrawElements"), 0);
    EXPECT_EQ(pixelAt(pixels(), size, 8, 8), black);
}

TEST_P(DisplayObjectGl, AMaskedObjectIsHiddenOutsideItsMask)
{
    QuadObject root(-1, -1, 1, 1, 0xFFFFFFFFu, &queued_);
    auto* mask = new QuadObject(-1, -1, 0, 1, 0xFF0000FFu, &queued_);
    auto* masked = new QuadObject(-1, -0.5f, 1, 0.5f, 0x00FF00FFu, &queued_);
    root.addChild(mask);
    root.addChild(masked);
    // The mask hides itself; the masked object shows only where the mask drew.
    masked->setMask(mask, 1, 0);
    masked->rebuild();
    mask->rebuild();
    drawChain(root);
    const std::vector<std::uint8_t> out = pixels();
    expectMatchesGolden("display_stencil_mask", size, size, out);
    EXPECT_EQ(pixelAt(out, size, 3, 8), green);
    EXPECT_EQ(pixelAt(out, size, 12, 8), white) << "outside the mask the masked object is hidden";
    EXPECT_EQ(pixelAt(out, size, 3, 1), white) << "the mask itself is not drawn";
}

TEST_P(DisplayObjectGl, AContainerMaskWritesEveryShapeOfItsSubtreeAndAnInvertedOneKeepsTheRest)
{
    // Pixel columns: the left shape covers 0-3, the right one 12-15; the masked band covers
    // rows 4-11 across the whole width. The masked object is drawn by itself (its draw pushes
    // the mask) or through the masked-top queue (which draws the masks first).
    struct Case {
        int maskedOptions;
        bool throughMaskedTopQueue;
        const char* golden;
        Rgba inShapes;
        Rgba betweenShapes;
    };
    const Case cases[] = { { 0, false, "display_container_mask", green, white },
        { 1, false, "display_container_mask_inverted", white, green },
        { 0, true, "display_container_mask", green, white },
        { 1, true, "display_container_mask_inverted", white, green } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.golden) + (c.throughMaskedTopQueue ? " through the masked-top queue" : ""));
        QuadObject root(-1, -1, 1, 1, 0xFFFFFFFFu, &queued_);
        // The mask is a plain container: it has nothing to draw of its own, only its shapes.
        auto* container = new DisplayObject();
        auto* left = new QuadObject(-1, -1, -0.5f, 1, 0xFF0000FFu, &queued_);
        auto* right = new QuadObject(0.5f, -1, 1, 1, 0xFF0000FFu, &queued_);
        auto* masked = new QuadObject(-1, -0.5f, 1, 0.5f, 0x00FF00FFu, &queued_);
        root.addChild(container);
        container->addChild(left);
        container->addChild(right);
        root.addChild(masked);
        // The mask hides itself and its subtree; option 1 of the masked object inverts it.
        masked->setMask(container, 0x101, c.maskedOptions);
        for (QuadObject* object : { left, right, masked })
            object->rebuild();
        framebuffer_->bind();
        framebuffer_->clearStencilAndMasks();
        RenderQueueMaskedTopObjects top("top", 0);
        drawChain(root, c.throughMaskedTopQueue ? &top : nullptr);
        EXPECT_EQ(queued_.size(), 2u) << "the mask's shapes are not queued";
        if (c.throughMaskedTopQueue) {
            top.countGeometry();
            bool maskReset = false;
            top.render(maskReset, true);
            top.clear();
        }
        const std::vector<std::uint8_t> out = pixels();
        expectMatchesGolden(c.golden, size, size, out);
        EXPECT_EQ(pixelAt(out, size, 2, 8), c.inShapes) << "left shape";
        EXPECT_EQ(pixelAt(out, size, 13, 8), c.inShapes) << "right shape";
        EXPECT_EQ(pixelAt(out, size, 8, 8), c.betweenShapes);
        EXPECT_EQ(pixelAt(out, size, 2, 1), white) << "the shapes themselves are not drawn";
    }
}

TEST_P(DisplayObjectGl, AClipRectangleLimitsTheSubtreeAndAFullyClippedOneDrawsNothing)
{
    QuadObject root(-1, -1, 1, 1, 0xFFFFFFFFu, &queued_);
    auto* clipped = new QuadObject(-1, -1, 1, 1, 0x00FF00FFu, &queued_);
    auto* child = new QuadObject(-1, -1, 1, 1, 0x0000FFFFu, &queued_);
    root.addChild(clipped);
    clipped->addChild(child);
    clipped->setClipRect(2.0f, 2.0f, 8.0f, 6.0f);
    child->setClipRect(6.0f, 2.0f, 8.0f, 6.0f);
    drawChain(root);
    std::vector<std::uint8_t> out = pixels();
    expectMatchesGolden("display_scissor", size, size, out);
    EXPECT_EQ(pixelAt(out, size, 3, 3), green);
    EXPECT_EQ(pixelAt(out, size, 7, 3), (Rgba { 0, 0, 255, 255 })) << "the child draws in both rectangles";
    EXPECT_EQ(pixelAt(out, size, 12, 3), white) << "nothing draws outside the parent's rectangle";
    EXPECT_EQ(pixelAt(out, size, 3, 12), white);

    // Disjoint rectangles clip the child fully: it leaves the draw chain and draws nothing.
    child->setClipRect(12.0f, 12.0f, 2.0f, 2.0f);
    framebuffer_->bind();
    drawChain(root);
    out = pixels();
    expectMatchesGolden("display_scissor_fully_clipped", size, size, out);
    EXPECT_EQ(queued_.size(), 2u);
    EXPECT_EQ(pixelAt(out, size, 7, 3), green);
    EXPECT_EQ(pixelAt(out, size, 13, 13), white);
}

INSTANTIATE_TEST_SUITE_P(Contexts, DisplayObjectGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
