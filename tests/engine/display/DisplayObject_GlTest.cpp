// Display objects drawn on llvmpipe: the immediate draw over the object's own world block,
// stencil masks and scissor clipping, with the items handed out the way the draw chain
// hands them to a queue.
#include "DisplayTestFixture.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderSource.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/VertexStream.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <memory>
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
    // segment), then draws every item handed out, in order.
    void drawChain(DisplayObject& root)
    {
        queued_.clear();
        DisplayObject* end = root.lastInChain->chainNext;
        for (DisplayObject* object = &root; object != nullptr && object != end;)
            object = object->prepareRender() == 0 ? object->lastInChain->chainNext : object->chainNext;
        for (RenderItem* item : queued_)
            static_cast<DisplayObject*>(item->owner)->drawRenderItem(nullptr, item);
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
        object.renderImmediate(object.worldMatrix());
        EXPECT_EQ(counter.count("glDrawArrays") + counter.count("glDrawElements"), 1);
        EXPECT_EQ(object.transformUniformBuffer(), nullptr) << "an identity world uses the shared block";
    }
    EXPECT_EQ(pixelAt(pixels(), size, 8, 8), green);
    object.setPosition(0.25f, 0.0f, 0.0f);
    object.updateWorldTransform();
    GlCallCounter counter;
    object.renderImmediate(object.worldMatrix());
    EXPECT_EQ(counter.count("glDrawArrays") + counter.count("glDrawElements"), 1);
    CvUniformBuffer* block = object.transformUniformBuffer();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(object.transformUniformBuffer(), block) << "the block is made once";
    if (!es3())
        return;
    EXPECT_GE(counter.count("glBufferData"), 1) << "the world block is uploaded";
    counter.clear();
    object.updateWorldTransform();
    object.renderImmediate(object.worldMatrix());
    EXPECT_EQ(counter.count("glBufferData"), 0) << "an unchanged world is not uploaded again";
    object.setPosition(0.5f, 0.0f, 0.0f);
    object.updateWorldTransform();
    object.renderImmediate(object.worldMatrix());
    EXPECT_GE(counter.count("glBufferData"), 1) << "a moved object uploads its new world";
}

TEST_P(DisplayObjectGl, AnObjectThatIsNotDrawableDrawsNothingImmediately)
{
    QuadObject object(-1, -1, 1, 1, 0x00FF00FFu, nullptr);
    object.flags &= ~ObjectFlag::drawable;
    GlCallCounter counter;
    object.renderImmediate(object.worldMatrix());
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
