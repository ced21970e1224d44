/*
 * Turns a pipeline state record and draw calls into commands on the current framebuffer's encoder.
 * setPipeline must come first, because it stores the pipeline that vertex binding and both draw
 * calls read. Each draw passes through prepareDraw, which binds uniforms just before the encoder
 * call. An indexed draw can cover the shadow cascades in two ways: as instances of one call, or as
 * the same call repeated with another cascade current.
 */
#include "engine/graphics/metal/CvRenderableObject_Mtl.h"

#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/metal/CvBuffer_Mtl.h"
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"
#include "engine/graphics/metal/CvIndexBuffer_Mtl.h"
#include "engine/graphics/metal/CvShaderPipeline_Mtl.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/graphics/metal/MetalDepthStencilCache.h"
#include "engine/platform/host/MetalCommandBuffer.h"

namespace {

// Looked up anew for each use, since the current framebuffer and its encoder can change between
// calls. Null stands for both a framebuffer of another type and one without an open encoder.
CvFramebuffer_Mtl* encodingFramebuffer()
{
    auto* framebuffer = dynamic_cast<CvFramebuffer_Mtl*>(getCurrentFramebuffer());
    return framebuffer != nullptr && framebuffer->encoder() != nullptr ? framebuffer : nullptr;
}

mtl::PrimitiveType primitiveOf(int code)
{
    switch (code) {
    case PRIMITIVE_POINTS:
        return mtl::PrimitiveType::Point;
    case PRIMITIVE_LINES:
        return mtl::PrimitiveType::Line;
    case PRIMITIVE_LINE_STRIP:
        return mtl::PrimitiveType::LineStrip;
    case PRIMITIVE_TRIANGLE_STRIP:
        return mtl::PrimitiveType::TriangleStrip;
    default:
        // Line loops and fans have no Metal primitive.
        return mtl::PrimitiveType::Triangle;
    }
}

} // namespace

void CvRenderableObject_Mtl::setPipeline(const PipelineStateRecord& record, CvShaderPipeline* pipeline)
{
    // Stored before the early returns, so a failed call does not leave the previous pipeline in
    // place; prepareDraw then refuses draws while the new one is null or has no state.
    pipeline_ = dynamic_cast<CvShaderPipeline_Mtl*>(pipeline);
    CvFramebuffer_Mtl* framebuffer = encodingFramebuffer();
    GraphicsDriver_Mtl* driver = getMtlDriver();
    if (pipeline_ == nullptr || framebuffer == nullptr || driver == nullptr)
        return;
    const mtl::RenderPipelineState* state = pipeline_->ensureBuilt();
    if (state == nullptr)
        return;
    framebuffer->setRenderPipelineState(state);
    const std::uint64_t word = record.state;
    if ((word & PipelineState::CULL) != 0)
        framebuffer->setCullMode((word & PipelineState::CULL_BACK) != 0 ? mtl::CullMode::Back : mtl::CullMode::Front);
    else
        framebuffer->disableCulling();
    framebuffer->setDepthStencilState(
        MetalDepthStencilCache::instance().stateFor(MetalDepthStencilCache::keyOf(word), *driver->device()));
    framebuffer->setStencilReference(
        PipelineState::field(word, PipelineState::STENCIL_REF_SHIFT, PipelineState::BYTE_MASK));
    // With the shortened range a vertex on the far plane lands at 0.99999 instead of 1.0. The
    // range is set in both cases so that an earlier record's range does not carry over.
    driver->setDepthRange(0.0f, (word & PipelineState::NEARLY_FAR_DEPTH) != 0 ? nearlyFarDepth : 1.0f);
    const std::array<std::int32_t, 4> viewport = framebuffer->getViewport();
    if ((word & PipelineState::SCISSOR_TEST) != 0) {
        // The record's rectangle counts y upwards; Metal's scissor counts it downwards.
        const ScissorFields r = unpackScissor(record.scissor);
        // The height sits above the low 16 bits of the packed size. With a height of 1080, a
        // record with y 100 and height 200 covers 100 to 300 from the bottom, so its top edge is
        // 1080 - 100 - 200 = 780 from the top.
        const int framebufferHeight = static_cast<int>(framebuffer->getAttachmentSize() >> 16);
        driver->setScissor(packScissor(r.x, framebufferHeight - r.y - r.height, r.width, r.height));
    } else {
        // Without the test the scissor is opened to the whole viewport, since the rectangle of an
        // earlier draw would otherwise stay in force.
        driver->setScissor(packScissor(viewport[0], viewport[1], viewport[2], viewport[3]));
    }
}

void CvRenderableObject_Mtl::bindVertexBuffer(int attributeIndex, int, CvBuffer* buffer, std::uint64_t offset)
{
    CvFramebuffer_Mtl* framebuffer = encodingFramebuffer();
    auto* metal = dynamic_cast<CvBuffer_Mtl*>(buffer);
    // The layout is indexed below, so the pipeline and the attribute range are checked first.
    if (framebuffer == nullptr || metal == nullptr || pipeline_ == nullptr || attributeIndex < 0
        || attributeIndex >= pipeline_->attributeCount())
        return;
    framebuffer->setVertexBuffer(metal->metalBuffer(), static_cast<std::int32_t>(offset),
        pipeline_->layout()[static_cast<std::size_t>(attributeIndex)].bufferIndex);
}

bool CvRenderableObject_Mtl::prepareDraw()
{
    CvFramebuffer_Mtl* framebuffer = encodingFramebuffer();
    // Reads state() and not ensureBuilt(), so no build is started here; that happens in
    // setPipeline.
    if (framebuffer == nullptr || pipeline_ == nullptr || pipeline_->state() == nullptr)
        return false;
    CvShader* shader = pipeline_->shader();
    if (IGraphics* graphics = getGraphics()) {
        for (const IGraphics::BlockBinding& binding : graphics->blockBindings) {
            if (binding.buffer != nullptr)
                binding.buffer->bindToShader(shader, binding.offset);
        }
    }
    if (CvGraphicsDriver* driver = getGraphicsDriver())
        driver->applyBuiltinUniforms(shader, pipeline_, framebuffer->encoder());
    return true;
}

void CvRenderableObject_Mtl::drawArrays(int primitive, int vertexCount)
{
    if (vertexCount <= 0 || !prepareDraw())
        return;
    encodingFramebuffer()->encoder()->drawPrimitives(
        primitiveOf(primitive), 0, static_cast<std::uint32_t>(vertexCount), 1);
}

void CvRenderableObject_Mtl::drawIndexed(
    int primitive, int indexType, int indexCount, CvIndexBuffer* buffer, std::uint64_t offset)
{
    auto* indices = dynamic_cast<CvIndexBuffer_Mtl*>(buffer);
    if (indices == nullptr || indexCount <= 0 || !prepareDraw())
        return;
    // Must precede the null test and the draw: the upload can create the Metal buffer that both
    // use.
    indices->uploadIfDirty();
    if (indices->metalBuffer() == nullptr)
        return;
    GraphicsDriver_Mtl* driver = getMtlDriver();
    const std::uint32_t instances = driver != nullptr && driver->drawCascadesInstanced ? cascadeInstances : 1;
    encodingFramebuffer()->encoder()->drawIndexedPrimitives(primitiveOf(primitive),
        static_cast<std::uint32_t>(indexCount),
        indexType == INDEX_TYPE_32 ? mtl::IndexType::UInt32 : mtl::IndexType::UInt16, indices->metalBuffer(),
        static_cast<std::uint32_t>(offset), instances);
    repeatForOtherCascades(primitive, indexType, indexCount, buffer, offset);
}

void CvRenderableObject_Mtl::repeatForOtherCascades(
    int primitive, int indexType, int indexCount, CvIndexBuffer* buffer, std::uint64_t offset)
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    IGraphics* graphics = getGraphics();
    if (driver == nullptr || graphics == nullptr || !driver->drawCascadesRepeated || !graphics->shadowMapCascaded)
        return;
    auto* indices = static_cast<CvIndexBuffer_Mtl*>(buffer);
    const int original = graphics->viewRecordOverride;
    // An override outside the cascade range, such as -1, counts as cascade 0 for the rotation.
    // With four cascades and current 2, the steps visit 3, 0 and 1.
    const int current = original >= 0 && original < IGraphics::cascadeCount ? original : 0;
    CvShader* shader = pipeline_->shader();
    // Each draw reaches every quadrant once: the other three cascades, then the cascade
    // current before the draw is made current again.
    for (int step = 1; step < IGraphics::cascadeCount; ++step) {
        graphics->makeCascadeCurrent((current + step) % IGraphics::cascadeCount, shader);
        // Fetched again after the switch, so that no encoder from before it is used; the break
        // still reaches the restore below.
        CvFramebuffer_Mtl* framebuffer = encodingFramebuffer();
        if (framebuffer == nullptr)
            break;
        framebuffer->encoder()->drawIndexedPrimitives(primitiveOf(primitive), static_cast<std::uint32_t>(indexCount),
            indexType == INDEX_TYPE_32 ? mtl::IndexType::UInt32 : mtl::IndexType::UInt16, indices->metalBuffer(),
            static_cast<std::uint32_t>(offset), 1);
    }
    // Restores the raw override, not the adjusted current, so -1 goes back as -1.
    graphics->makeCascadeCurrent(original, shader);
}
