/*
 * Produces a screen-shaped shadow texture with stencil shadow volumes. render first lays down
 * scene depth from the depth queue, then builds volumes from the caster lists, counts their faces
 * in the stencil and finally draws a fullscreen fade where the count is not zero. Static volumes
 * are kept in a one-slot ring and rebuilt when the light changes or their buffers or counts are
 * gone, while dynamic ones are rebuilt on each build. The caster lists are borrowed pointers that
 * endFrame drops, so they have to be set anew for every frame.
 */
#include "engine/graphics/RenderPassVolumetricShadows.h"

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderCamera.h"
#include "engine/graphics/RenderQueueUnorderedBatch.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/ShaderKey.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr std::uint32_t sampledTarget = TEXTURE_FLAG_SAMPLED | TEXTURE_FLAG_RENDER_TARGET;
constexpr std::uint32_t renderOnlyTarget = TEXTURE_FLAG_RENDER_TARGET;
constexpr float scaleTolerance = 0.01f;
constexpr float volumeDepthNear = 0.001f;
// Pipelines are numbered in blocks of 64 per attachment layout. Layout code 2 gives 2 * 64 + 49 =
// 177 for the volumes and 2 * 64 + 1 = 129 for the fade.
constexpr int pipelinesPerLayout = 64;
// Float four-component positions, no colour output.
constexpr int volumeVariant = 49;
// Float positions, colour written, no blending.
constexpr int fadeVariant = 1;
// "custom_uni_1_4f", the first custom four-vector.
constexpr int customShadowVector = 0;
constexpr int staticRingBit = 13;
constexpr std::uint32_t depthWriteTestLess = 7;
constexpr std::uint32_t depthLowBits = 0x1F;
// The wrapping forms keep the count right whatever order the faces arrive in: a front face drawn
// first takes 0 to 255, and its back face brings it back to 0. A saturating decrement would stay
// at 0 and end at 1, a false shadow.
constexpr std::uint8_t stencilIncrementWrap = 5;
constexpr std::uint8_t stencilDecrementWrap = 6;
constexpr std::uint8_t compareLessEqual = 3;
constexpr std::uint8_t stencilByteMask = 255;
constexpr std::array<float, 16> identityMatrix { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

std::unique_ptr<CvTexture> makeTexture(std::uint32_t flags, std::uint8_t format, std::uint16_t layers)
{
    GraphicsFactory* factory = getGraphicsFactory();
    std::unique_ptr<CvTexture> texture = factory != nullptr ? factory->createTexture() : nullptr;
    // The size starts at 0 x 0 because render resizes the textures to the screen before any
    // attachment is built.
    if (texture != nullptr)
        texture->configure(flags, TEXTURE_KIND_2D, format, 0, 0, 1, layers);
    return texture;
}

// Kind 0 and the directional field share one shader variant, although buildVolumes compares the
// first by its direction and the second by its position.
bool directionalKey(std::int32_t kind)
{
    return kind == 0 || kind == LightEntry::KIND_DIRECTIONAL_FIELD;
}

} // namespace

// ---- the buffer ring ----------------------------------------------------------------------------

void ShadowVolumeBufferRing::init(std::int32_t slots, std::uint8_t bufferUsage)
{
    // At least one slot is kept, since advance takes the remainder by this count and zero would be
    // a division by zero.
    slotCount = std::max(slots, 1);
    usage = bufferUsage;
    // The slots start as null pointers; advance creates the buffers of a slot the first time it is
    // reached.
    indexBuffers.resize(static_cast<std::size_t>(slotCount));
    vertexBuffers.resize(static_cast<std::size_t>(slotCount));
}

void ShadowVolumeBufferRing::advance()
{
    // Moves on to the slot filled longest ago, so new data does not go into the buffers drawn
    // last. Three slots go 0, 1, 2, 0; a ring of one slot stays at 0 and reuses its buffers.
    currentSlot = (currentSlot + 1) % slotCount;
    const auto slot = static_cast<std::size_t>(currentSlot);
    GraphicsFactory* factory = getGraphicsFactory();
    // The index buffer stands for the pair: both buffers of a slot are created here together and
    // released together.
    if (indexBuffers[slot] == nullptr && factory != nullptr) {
        indexBuffers[slot] = factory->createIndexBuffer(usage);
        vertexBuffers[slot] = factory->createBuffer(usage);
    }
    triangleCount = 0;
    vertexCount = 0;
    triangleLimit = 0;
    vertexLimit = 0;
}

void ShadowVolumeBufferRing::release()
{
    IGraphics* graphics = getGraphics();
    for (std::size_t slot = 0; slot < indexBuffers.size(); ++slot) {
        if (indexBuffers[slot] == nullptr)
            continue;
        if (graphics != nullptr) {
            // The graphics object receives the buffers here; the resets below do the work when
            // there is no graphics object.
            graphics->releaseIndexBuffer(std::move(indexBuffers[slot]));
            graphics->releaseVertexBuffer(std::move(vertexBuffers[slot]));
        }
        indexBuffers[slot].reset();
        vertexBuffers[slot].reset();
    }
    // The vectors keep their length, so advance can fill the slots again. The counts are not
    // touched here, which is why users of the ring also ask hasBuffers.
    currentSlot = 0;
    mappedVertices = nullptr;
    mappedIndices = nullptr;
}

bool ShadowVolumeBufferRing::hasBuffers() const
{
    const auto slot = static_cast<std::size_t>(currentSlot);
    // The range test also covers a ring that was never initialised, whose vectors are empty.
    return slot < indexBuffers.size() && indexBuffers[slot] != nullptr && vertexBuffers[slot] != nullptr;
}

// ---- the pass -----------------------------------------------------------------------------------

RenderPassVolumetricShadows::RenderPassVolumetricShadows()
{
    depthQueue_ = std::make_unique<RenderQueueUnorderedBatch>("vshadow_depth", 0);
    depthQueue_->pipelineGroup = 1;
    // Only the low five bits are replaced and the rest of the word is kept: 0x1234 would become
    // 0x1227.
    depthQueue_->pipelineWord = (depthQueue_->pipelineWord & ~depthLowBits) | depthWriteTestLess;
    addQueue(0, depthQueue_.get());
    // Static volumes are seldom rewritten and get a single slot, while dynamic volumes change from
    // frame to frame and rotate through several.
    staticRing_.init(1, BUFFER_USAGE_DYNAMIC);
    dynamicRing_.init(dynamicSlots, BUFFER_USAGE_STREAM);
    shadowTexture_ = makeTexture(sampledTarget, TEXTURE_FORMAT_R8, 0);
    depthStencilTexture_ = makeTexture(renderOnlyTarget, TEXTURE_FORMAT_DEPTH24_STENCIL8, 1);
    if (GraphicsFactory* factory = getGraphicsFactory())
        framebuffer_ = factory->createFramebuffer();
    if (framebuffer_ != nullptr) {
        framebuffer_->name = "volumetricshadows";
        // The texture is cleared to 1, so texels that the fade does not reach keep that value.
        framebuffer_->setClearColor(1, 1, 1, 1);
        framebuffer_->attachColor(0, shadowTexture_.get(), LOAD_CLEAR, STORE_STORE);
        // Depth and stencil are used up within this pass, so they are not stored, and their
        // texture is not created for sampling.
        framebuffer_->attachDepth(depthStencilTexture_.get(), LOAD_CLEAR, STORE_DONT_CARE);
    }
}

RenderPassVolumetricShadows::~RenderPassVolumetricShadows()
{
    // The base class holds a plain pointer to the queue, so it is taken out of the pass before the
    // queue is destroyed.
    removeQueue(depthQueue_.get());
    depthQueue_.reset();
    staticRing_.release();
    dynamicRing_.release();
    if (IGraphics* graphics = getGraphics()) {
        graphics->releaseTexture(std::move(shadowTexture_));
        graphics->releaseTexture(std::move(depthStencilTexture_));
        graphics->releaseFramebuffer(std::move(framebuffer_));
    }
}

void RenderPassVolumetricShadows::setResolutionScale(float scale)
{
    // Values above 1 are capped at 1. The new scale is compared with the stored one, so from 0.5 a
    // call with 0.505 changes nothing, but 0.52 is taken; this spares the targets a resize for
    // tiny steps.
    const float s = std::min(scale, 1.0f);
    if (std::fabs(s - resolutionScale_) < scaleTolerance)
        return;
    resolutionScale_ = s;
}

void RenderPassVolumetricShadows::resetCaches()
{
    // Zero counts make the static ring look empty, so the next buildVolumes that has static
    // casters builds them anew even under an unchanged light. The buffers themselves are kept.
    staticRing_.triangleCount = 0;
    staticRing_.vertexCount = 0;
    staticRing_.triangleLimit = 0;
    staticRing_.vertexLimit = 0;
    staticCasters = nullptr;
}

void RenderPassVolumetricShadows::endFrame()
{
    if (depthQueue_ != nullptr)
        depthQueue_->clear();
    staticCasters = nullptr;
    dynamicCasters = nullptr;
}

std::array<std::int32_t, 2> RenderPassVolumetricShadows::targetSize(
    float scale, std::int32_t width, std::int32_t height)
{
    // The casts drop the fraction: a scale of 0.5 on 1125 rows gives 562.
    return { static_cast<std::int32_t>(scale * static_cast<float>(width)),
        static_cast<std::int32_t>(scale * static_cast<float>(height)) };
}

bool RenderPassVolumetricShadows::isActive() const
{
    const IGraphics* graphics = getGraphics();
    MainLightView light;
    // The same mode and scale limits are tested again in render, which also releases the GPU
    // objects when they are not met.
    return hasVisibleQueues() && graphics != nullptr && graphics->shadowMode == volumetricMode
        && resolutionScale_ >= minimumScale && findMainLight(light);
}

void RenderPassVolumetricShadows::prepareFrame()
{
    // The depth queue points at this frame's layer camera before the base reads it: the
    // camera of an earlier frame may belong to a layer that is gone.
    camera_ = currentLayerCamera();
    if (depthQueue_ != nullptr)
        depthQueue_->camera = camera_;
    RenderPass::prepareFrame();
}

void RenderPassVolumetricShadows::releaseResources()
{
    if (framebuffer_ != nullptr)
        framebuffer_->releaseGpuObjects();
    if (shadowTexture_ != nullptr)
        shadowTexture_->releaseGpuTexture();
    if (depthStencilTexture_ != nullptr)
        depthStencilTexture_->releaseGpuTexture();
    // Losing the static buffers also ends the cached volumes: buildVolumes finds no buffers and
    // builds them again.
    staticRing_.release();
}

void RenderPassVolumetricShadows::render()
{
    const IGraphics* graphics = getGraphics();
    if (graphics == nullptr || graphics->shadowMode != volumetricMode || resolutionScale_ < minimumScale) {
        releaseResources();
        return;
    }
    MainLightView light;
    if (!findMainLight(light) || framebuffer_ == nullptr)
        return;
    const std::array<std::int32_t, 4> area = screenMetrics().screenViewport;
    const std::array<std::int32_t, 2> size = targetSize(resolutionScale_, area[2], area[3]);
    // A small scale can truncate to 0, as 0.25 of 3 pixels does, so each edge is held between 1
    // and the 16-bit limit.
    const auto width = static_cast<std::uint16_t>(std::clamp(size[0], 1, 65535));
    const auto height = static_cast<std::uint16_t>(std::clamp(size[1], 1, 65535));
    for (CvTexture* texture : { shadowTexture_.get(), depthStencilTexture_.get() }) {
        if (texture != nullptr)
            texture->resize(width, height);
    }
    // The attachments are built after the resize, so that they refer to the textures at their new
    // size.
    framebuffer_->buildAttachments();
    framebuffer_->bind();
    // This test stands after the bind, so a frame without any casters still goes through the clear
    // and does not show an older shadow.
    if (depthQueue_->empty() && staticCasters == nullptr && dynamicCasters == nullptr)
        return;
    bool maskReset = false;
    // Scene depth has to be complete before the volumes are drawn, because their stencil counts
    // come from testing against it.
    depthQueue_->render(maskReset, true);
    buildVolumes(light);
    drawVolumes(light);
    if (staticRing_.hasVolumes() || dynamicRing_.hasVolumes())
        drawShadowFade();
    depthQueue_->clear();
    // The dynamic list is used up by one render. The static list stays set until endFrame or
    // resetCaches.
    dynamicCasters = nullptr;
}

void RenderPassVolumetricShadows::buildVolumes(const MainLightView& light)
{
    // Without scene depth there is nothing to test volumes against, and without casters there is
    // nothing to build.
    if (depthQueue_->empty() || (staticCasters == nullptr && dynamicCasters == nullptr))
        return;
    // A light of kind 0 is compared by its direction, the others by their position. The comparison
    // is exact, so even a slight move of the light rebuilds the static volumes.
    const std::array<float, 3> vector = light.kind == 0 ? light.direction : light.position;
    const bool sameLight = light.kind == cachedLightKind_ && vector == cachedLightVector_;
    // Cached volumes are reused only if the light is the same, the ring has volumes and its
    // buffers still exist. If any of these fails and there are static casters, they are built
    // again.
    if (!(sameLight && staticRing_.hasVolumes() && staticRing_.hasBuffers()) && staticCasters != nullptr) {
        cachedLightKind_ = light.kind;
        cachedLightVector_ = vector;
        staticRing_.triangleCount = 0;
        staticRing_.vertexCount = 0;
        buildRingVolumes(light, staticCasters, staticRing_);
    }
    // The counts are cleared even without dynamic casters; otherwise drawVolumes would draw the
    // previous frame's volumes again.
    dynamicRing_.triangleCount = 0;
    dynamicRing_.vertexCount = 0;
    dynamicRing_.triangleLimit = 0;
    dynamicRing_.vertexLimit = 0;
    if (dynamicCasters != nullptr)
        buildRingVolumes(light, dynamicCasters, dynamicRing_);
}

void RenderPassVolumetricShadows::buildRingVolumes(
    const MainLightView& light, const ShadowVolumeRecord* first, ShadowVolumeBufferRing& ring)
{
    IGraphics* graphics = getGraphics();
    std::array<float, 4> shadowVector = light.shadowVector();
    // For a directional field the fourth component is forced to 0; the first three stay as they
    // are and also go to the builder as the position.
    if (light.kind == LightEntry::KIND_DIRECTIONAL_FIELD)
        shadowVector[3] = 0.0f;
    graphics->shaderValues.customVec4[customShadowVector] = shadowVector;
    ring.advance();
    const bool dynamic = &ring == &dynamicRing_;
    BuiltVolume& built = built_[dynamic ? 1 : 0];
    // The builder writes through plain pointers, so the arrays are given their full capacity
    // first: four floats per vertex and three indices per triangle. They are cut down to the used
    // part after the build.
    built.vertices.resize(static_cast<std::size_t>(ShadowVolumeTarget::maxVertices) * 4);
    built.indices.resize(static_cast<std::size_t>(ShadowVolumeTarget::maxTriangles) * 3);
    ShadowVolumeTarget target;
    target.vertices = built.vertices.data();
    target.indices = built.indices.data();
    target.dynamic = dynamic;
    ShadowVolumeLight volumeLight;
    volumeLight.kind = light.kind;
    volumeLight.direction = light.direction;
    volumeLight.position = { shadowVector[0], shadowVector[1], shadowVector[2] };
    // Every volume is drawn through the camera's view record, so dynamic directional volumes
    // stay in world space too (the record holds no projection of its own for camera space).
    builder_.buildList(volumeLight, first, target, identityMatrix);
    ring.triangleCount = target.triangleCount;
    ring.vertexCount = target.vertexCount;
    ring.triangleLimit = target.triangleLimit;
    ring.vertexLimit = target.vertexLimit;
    built.vertices.resize(static_cast<std::size_t>(target.vertexCount) * 4);
    built.indices.resize(static_cast<std::size_t>(target.triangleCount) * 3);
    // The counts and the CPU copies are already up to date here; drawRing makes the same test and
    // then skips the ring.
    if (!ring.hasBuffers())
        return;
    const auto slot = static_cast<std::size_t>(ring.currentSlot);
    // The mapping always covers the fixed full size, while the copies below write only the used
    // part: 10 triangles are 30 indices, or 60 bytes. A null mapping skips both the copy and the
    // unmap for that buffer.
    ring.mappedIndices = ring.indexBuffers[slot]->map(ShadowVolumeTarget::indexBufferBytes);
    ring.mappedVertices = ring.vertexBuffers[slot]->map(ShadowVolumeTarget::vertexBufferBytes);
    if (ring.mappedIndices != nullptr && !built.indices.empty())
        std::memcpy(ring.mappedIndices, built.indices.data(), built.indices.size() * sizeof(std::uint16_t));
    if (ring.mappedVertices != nullptr && !built.vertices.empty())
        std::memcpy(ring.mappedVertices, built.vertices.data(), built.vertices.size() * sizeof(float));
    if (ring.mappedIndices != nullptr)
        ring.indexBuffers[slot]->unmap();
    if (ring.mappedVertices != nullptr)
        ring.vertexBuffers[slot]->unmap();
    ring.mappedIndices = nullptr;
    ring.mappedVertices = nullptr;
}

// Draws one ring's volumes into the stencil. For a surface inside a volume only the back face
// fails the depth test, so the count ends at 1. For a surface in front of the volume both faces
// fail and cancel out, and for one behind it neither fails, so both end at 0.
void RenderPassVolumetricShadows::drawRing(ShadowVolumeBufferRing& ring, bool staticRing, std::int32_t lightKind)
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    IGraphics* graphics = getGraphics();
    CvFramebuffer* current = getCurrentFramebuffer();
    CvRenderableObject* renderable = driver != nullptr ? driver->getSharedRenderable() : nullptr;
    if (renderable == nullptr || graphics == nullptr || !ring.hasBuffers())
        return;
    ShaderKey key;
    if (directionalKey(lightKind))
        key.w0 |= 1ull << KeyBit::CUSTOM_STATE_1_ENABLED;
    if (staticRing)
        key.w0 |= 1ull << staticRingBit;
    const int layout = current != nullptr ? current->attachmentLayoutCode() : 0;
    CvShaderPipeline* pipeline = shaderPipelineByName("ShadowVolume", key, layout * pipelinesPerLayout + volumeVariant);
    if (pipeline == nullptr || pipeline->shader() == nullptr)
        return;
    CvShader* shader = pipeline->shader();
    // The shader has to be compiled before its attributes are looked up further down.
    if (!shader->compiled())
        shader->compile();
    // Depth fail: back faces increment, front faces decrement where the scene is nearer.
    PipelineStateRecord record;
    // Culling stays off (CULL clear); the side bit keeps its default.
    record.state = PipelineState::DEPTH_TEST | PipelineState::depthCompare(compareLessEqual) | PipelineState::CULL_BACK
        | PipelineState::STENCIL_TEST
        | PipelineState::stencilOps(PipelineState::STENCIL_KEEP, stencilDecrementWrap, PipelineState::STENCIL_KEEP,
            PipelineState::STENCIL_KEEP, stencilIncrementWrap, PipelineState::STENCIL_KEEP)
        | PipelineState::stencilBytes(0, stencilByteMask, 0, PipelineState::COMPARE_ALWAYS);
    if (camera_ != nullptr) {
        graphics->setCurrentCamera(camera_);
        // The transform and global blocks are pointed at the camera's own records, since the
        // volumes are in world space. Without a camera the bindings in force are left alone.
        graphics->blockBindings[BLOCK_TRANSFORM] = { graphics->transformBuffer(), 0 };
        graphics->blockBindings[BLOCK_GLOBAL] = { graphics->viewRecordBuffer(), graphics->viewRecordOffset(camera_) };
    }
    renderable->setPipeline(record, pipeline);
    driver->setDepthRange(volumeDepthNear, 1.0f);
    constexpr int positionId = 0;
    const std::int32_t order = shader->attributeOrder(positionId);
    const auto slot = static_cast<std::size_t>(ring.currentSlot);
    // A negative order means there is no such attribute to bind, so the vertex buffer is left out.
    if (order >= 0)
        renderable->bindVertexBuffer(
            order, shader->attributesById()[positionId].location, ring.vertexBuffers[slot].get(), 0);
    renderable->drawIndexed(
        PRIMITIVE_TRIANGLES, INDEX_TYPE_16, ring.triangleCount * 3, ring.indexBuffers[slot].get(), 0);
}

void RenderPassVolumetricShadows::drawVolumes(const MainLightView& light)
{
    if (!staticRing_.hasVolumes() && !dynamicRing_.hasVolumes())
        return;
    CvGraphicsDriver* driver = getGraphicsDriver();
    CvFramebuffer* current = getCurrentFramebuffer();
    if (driver == nullptr || current == nullptr)
        return;
    const std::uint32_t size = current->getAttachmentSize();
    // The attachment size is packed into one word, width in the low half and height in the high
    // half: 0x021C03C0 is 960 x 540.
    driver->setViewport(0, 0, static_cast<int>(size & 0xFFFFu), static_cast<int>(size >> 16), volumeDepthNear, 1.0f);
    // Both rings count into the same stencil, and with wrapping arithmetic the order in which they
    // are drawn does not change the result.
    if (dynamicRing_.hasVolumes())
        drawRing(dynamicRing_, false, light.kind);
    if (staticRing_.hasVolumes())
        drawRing(staticRing_, true, light.kind);
}

void RenderPassVolumetricShadows::drawShadowFade()
{
    IGraphics* graphics = getGraphics();
    CvFramebuffer* current = getCurrentFramebuffer();
    if (graphics == nullptr)
        return;
    ShaderKey key;
    // The quad already covers the screen, so the shader variant without a transform is chosen.
    key.w0 |= (1ull << KeyBit::CUSTOM_STATE_1_ENABLED) | (1ull << KeyBit::SKIP_TRANSFORM_ENABLED);
    const int layout = current != nullptr ? current->attachmentLayoutCode() : 0;
    CvShaderPipeline* pipeline
        = shaderPipelineByName("ShadowVolumeFade", key, layout * pipelinesPerLayout + fadeVariant);
    if (pipeline == nullptr)
        return;
    // Only pixels inside a volume (stencil not zero) take the fade value.
    PipelineStateRecord record;
    // The test is for not zero instead of a certain count, so a pixel inside three overlapping
    // volumes is faded once, just like a pixel inside one.
    record.state = RenderState::defaultPipelineFlags | PipelineState::STENCIL_TEST
        | PipelineState::stencilBytes(0, stencilByteMask, stencilByteMask, PipelineState::COMPARE_NOT_EQUAL);
    graphics->drawFullscreenQuad(IGraphics::QUAD_NEAR, pipeline, record);
}
