/*
 * Builds five coloured quads directly in clip space and feeds them to a render pass through a
 * queue of their own. The first submit() builds the vertex streams, the shared index buffer and
 * the render items; later calls only resubmit the items. The queue's registration and the items'
 * shader type use the same layer tag. The pass is held as a plain pointer, so the destructor looks
 * it up among the live passes before using it.
 */
#include "engine/graphics/ColoredQuadScene.h"

#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/ShaderStateController.h"

#include <cstring>

namespace {

constexpr int positionChannel = 0;
constexpr int colorChannel = 4;
// Corners 0 to 3 are bottom left, bottom right, top left and top right. Both triangles share the
// edge 1-2 and wind the same way, counterclockwise with y up.
constexpr std::uint16_t quadIndices[6] = { 0, 1, 2, 2, 1, 3 };

struct QuadShape {
    float x0, y0, x1, y1;
    // Corner colours 0xRRGGBBAA: bottom left, bottom right, top left, top right.
    std::array<std::uint32_t, 4> colors;
};

// Four quarters and a gradient quad over the middle, in clip space.
constexpr std::array<QuadShape, ColoredQuadScene::quadCount> shapes { {
    { -0.9f, 0.1f, -0.1f, 0.9f, { 0xE03030FFu, 0xE03030FFu, 0xE03030FFu, 0xE03030FFu } },
    { 0.1f, 0.1f, 0.9f, 0.9f, { 0x30C040FFu, 0x30C040FFu, 0x30C040FFu, 0x30C040FFu } },
    { -0.9f, -0.9f, -0.1f, -0.1f, { 0x3050E0FFu, 0x3050E0FFu, 0x3050E0FFu, 0x3050E0FFu } },
    { 0.1f, -0.9f, 0.9f, -0.1f, { 0xF0D020FFu, 0xF0D020FFu, 0xF0D020FFu, 0xF0D020FFu } },
    { -0.4f, -0.4f, 0.4f, 0.4f, { 0xFFFFFFFFu, 0xFF00FFFFu, 0x00FFFFFFu, 0x202020FFu } },
} };

} // namespace

ColoredQuadScene::ColoredQuadScene()
    : queue_(std::make_unique<RenderQueueUnorderedBatch>("coloredQuads", 0))
{
    // The quads all lie at z 0, so depth could not separate the middle quad from the quarters it
    // overlaps; whatever is drawn later covers them.
    queue_->depthTest = false;
    queue_->depthWrite = false;
}

ColoredQuadScene::~ColoredQuadScene()
{
    // The pass may have gone with the graphics object already.
    const IGraphics* graphics = getGraphics();
    if (pass_ != nullptr && graphics != nullptr) {
        for (const std::unique_ptr<RenderPass>& pass : graphics->renderPasses()) {
            if (pass.get() == pass_)
                pass_->removeQueue(queue_.get());
        }
    }
    clearRenderQueueList(layerTag);
}

// Leaves built_ false when the factory or the index buffer is missing, so the next submit() tries
// again.
void ColoredQuadScene::build()
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr)
        return;
    indices_ = factory->createIndexBuffer(BUFFER_USAGE_STATIC);
    if (indices_ == nullptr)
        return;
    std::memcpy(indices_->allocCpuData(sizeof quadIndices, false), quadIndices, sizeof quadIndices);
    queue_->shader = builtinShader(0);
    queue_->controller = shaderStateController(0);
    registerRenderQueue(layerTag, queue_.get());
    for (std::size_t q = 0; q < quads_.size(); ++q) {
        // Geometry and item are given the addresses of the quad's own members; a heap object keeps
        // those addresses valid when its pointer moves into quads_.
        auto quad = std::make_unique<Quad>();
        const QuadShape& shape = shapes[q];
        quad->positions.init(positionChannel, VERTEX_FLOAT, 3, 0, false);
        quad->colors.init(colorChannel, VERTEX_UINT8, 4, 0, true);
        const std::array<std::array<float, 2>, 4> corners { { { shape.x0, shape.y0 }, { shape.x1, shape.y0 },
            { shape.x0, shape.y1 }, { shape.x1, shape.y1 } } };
        for (std::size_t c = 0; c < corners.size(); ++c) {
            quad->positions.append3f(corners[c][0], corners[c][1], 0.0f);
            const std::uint32_t rgba = shape.colors[c];
            // The top byte is red: 0x30C040FF gives 48, 192, 64, 255, which the normalised stream
            // presents as 0 to 1.
            quad->colors.append4b(static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
                static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba));
        }
        quad->geometry.addStream(&quad->positions);
        quad->geometry.addStream(&quad->colors);
        quad->range.set(indices_.get(), 0, 2, IndexRange::indexType16);
        RenderItem& item = quad->item;
        item.setGeometry(1, &quad->geometry, &quad->range, nullptr, false, 0);
        item.sharedBuffer = 1;
        item.batchLimit = 4;
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.setFeature(Feature::VERTEX_COLOR, true);
        item.state.setShaderType(layerTag);
        item.state.rebuildKey();
        item.state.updateTextureUnits();
        quads_[q] = std::move(quad);
    }
    built_ = true;
}

void ColoredQuadScene::submit(RenderPass* pass)
{
    if (!built_)
        build();
    if (!built_ || pass == nullptr)
        return;
    // The queue sits in one pass at a time. A change takes it out of the old pass first, so that
    // pass must still exist here.
    if (pass_ != pass) {
        if (pass_ != nullptr)
            pass_->removeQueue(queue_.get());
        pass->addQueue(0, queue_.get());
        pass_ = pass;
    }
    for (const std::unique_ptr<Quad>& quad : quads_)
        quad->item.submit(-1, nullptr);
}
