/*
 * Renders caster depth from the main light's view into a single sampled texture. A frame runs in
 * two steps: prepareFrame checks the shadow mode, hands the cascade matrices to the graphics
 * object and builds the framebuffer, then render binds it and renderQueues draws the first queue
 * of each bucket, once per cascade or in a single pass. The cascade matrices must be set before
 * drawing, because drawing only selects a view record by its index. The global block binding and
 * the view record override are shared with the rest of the frame, so renderQueues puts them back
 * when it is done.
 */
#include "engine/graphics/RenderPassShadowMap.h"

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/MainLight.h"
#include "engine/graphics/RenderQueue.h"

#include <algorithm>

namespace {

constexpr std::uint32_t sampledTarget = TEXTURE_FLAG_SAMPLED | TEXTURE_FLAG_RENDER_TARGET;
constexpr int noCascade = -1;

// Texture sizes are 16-bit, so the edge is clamped before the cast: 0 becomes 1, and 65536 becomes
// 65535 instead of wrapping to 0.
std::uint16_t textureEdge(std::int32_t size)
{
    return static_cast<std::uint16_t>(std::clamp(size, 1, 65535));
}

// Only the front queue of a bucket is ever drawn by this pass; an empty bucket gives null, which
// drawQueue accepts.
RenderQueue* firstQueue(const std::vector<RenderQueue*>& bucket)
{
    return bucket.empty() ? nullptr : bucket.front();
}

void drawQueue(RenderQueue* queue)
{
    if (queue == nullptr)
        return;
    bool maskReset = false;
    queue->render(maskReset, false);
}

} // namespace

// Without a graphics factory both members stay null, and the other methods test for that before
// they use them.
RenderPassShadowMap::RenderPassShadowMap(std::int32_t size)
    : RenderPass("RenderPassShadowMap")
    , mapSize_(size)
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr)
        return;
    depthTexture_ = factory->createTexture();
    if (depthTexture_ != nullptr) {
        depthTexture_->configure(
            sampledTarget, TEXTURE_KIND_2D, TEXTURE_FORMAT_DEPTH, textureEdge(size), textureEdge(size), 1, 0);
        depthTexture_->enableCompareMode();
    }
    framebuffer_ = factory->createFramebuffer();
    if (framebuffer_ != nullptr) {
        framebuffer_->name = "shadowmapfbo";
        framebuffer_->attachDepth(depthTexture_.get(), LOAD_CLEAR, STORE_STORE);
    }
}

RenderPassShadowMap::~RenderPassShadowMap()
{
    // The graphics object takes over both resources. If it is already gone, the unique pointers
    // destroy them with the pass.
    if (IGraphics* graphics = getGraphics()) {
        graphics->releaseTexture(std::move(depthTexture_));
        graphics->releaseFramebuffer(std::move(framebuffer_));
    }
}

int RenderPassShadowMap::quadrantSize(std::int32_t size)
{
    // An odd size loses its half texel: 1023 gives 511, so the four quadrants cover 1022 x 1022
    // and the last row and column stay unused.
    return static_cast<int>(static_cast<float>(static_cast<double>(size) * 0.5));
}

std::array<std::int32_t, 4> RenderPassShadowMap::quadrant(std::int32_t size, int cascade)
{
    static constexpr std::array<int, cascadeCount> column { 0, 0, 1, 1 };
    static constexpr std::array<int, cascadeCount> row { 0, 1, 1, 0 };
    const int half = quadrantSize(size);
    // An index outside 0 to 3 is clamped, so the table lookups stay in range. For a 2048 map,
    // cascade 2 gives column 1 and row 1, hence (1024, 1024, 1024, 1024).
    const auto n = static_cast<std::size_t>(std::clamp(cascade, 0, cascadeCount - 1));
    return { column[n] * half, row[n] * half, half, half };
}

void RenderPassShadowMap::setMapSize(std::int32_t size)
{
    if (size == mapSize_)
        return;
    mapSize_ = size;
    // The framebuffer's GPU objects were built around the texture at its old size, so they go
    // first; prepareFrame builds them again.
    if (framebuffer_ != nullptr)
        framebuffer_->releaseGpuObjects();
    if (depthTexture_ != nullptr)
        depthTexture_->resize(textureEdge(size), textureEdge(size));
}

// Without a main light there is no view to draw from, so the pass counts as empty even when its
// buckets hold casters. isActive, prepareFrame and render all rely on this test.
bool RenderPassShadowMap::hasVisibleQueues() const
{
    MainLightView light;
    return findMainLight(light) && RenderPass::hasVisibleQueues();
}

void RenderPassShadowMap::prepareFrame()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr || graphics->shadowMode != shadowMappingMode) {
        // The base prepareFrame is skipped on this path, so the visibility flags are cleared by
        // hand; otherwise those of an earlier frame would remain.
        hasVisibleMain = false;
        hasVisibleOverlay = false;
        bucketVisible.fill(false);
        releaseResources();
        return;
    }
    // The caster queues point at this frame's layer camera before the base reads it: the
    // camera of an earlier frame may belong to a layer that is gone.
    RenderCamera* camera = currentLayerCamera();
    for (int b = 0; b < 2; ++b) {
        if (RenderQueue* queue = firstQueue(bucket(b)))
            queue->camera = camera;
    }
    RenderPass::prepareFrame();
    if (hasVisibleMain) {
        MainLightView light;
        if (!findMainLight(light))
            return;
        // With cascades off only record 0 is set, which is also the one record renderQueues
        // selects in that case.
        const int cascades = graphics->shadowMapCascaded ? cascadeCount : 1;
        for (int n = 0; n < cascades; ++n) {
            const ShadowCascadeRecord& record = light.cascades[static_cast<std::size_t>(n)];
            graphics->setShadowCascade(n, record.matrix, record.projection0, record.projection1);
        }
    }
    if (hasVisibleQueues() && framebuffer_ != nullptr)
        framebuffer_->buildAttachments();
}

void RenderPassShadowMap::render()
{
    if (!hasVisibleQueues() || framebuffer_ == nullptr)
        return;
    framebuffer_->bind();
    // Both -1 arguments are ignored by this class's renderQueues, which always draws the front
    // queues of buckets 0 and 1.
    renderQueues(framebuffer_.get(), -1, -1);
}

// Draws each queue once for all four cascades. The driver either spreads the draws over a viewport
// array or, without support for that, is told to repeat them through drawCascadesRepeated.
void RenderPassShadowMap::renderCascadesInOnePass(RenderQueue* first, RenderQueue* second)
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    IGraphics* graphics = getGraphics();
    const int half = quadrantSize(mapSize_);
    driver->drawCascadesInstanced = false;
    driver->drawCascadesRepeated = false;
    driver->viewportLocked = false;
    driver->scissorLocked = false;
    if (driver->supportsViewportArrays) {
        driver->drawCascadesInstanced = true;
        std::array<std::int32_t, 4 * cascadeCount> rectangles {};
        for (int n = 0; n < cascadeCount; ++n) {
            const std::array<std::int32_t, 4> area = quadrant(mapSize_, n);
            // Each cascade fills four consecutive entries, so cascade 2 takes entries 8 to 11.
            std::copy(area.begin(), area.end(), rectangles.begin() + 4 * n);
        }
        driver->setViewportArray(rectangles.data(), cascadeCount);
        // Nothing may change the viewports while the casters are drawn.
        driver->viewportLocked = true;
        driver->scissorLocked = true;
    } else {
        driver->drawCascadesRepeated = true;
    }
    driver->setViewport(0, 0, half, half, 0.0f, 1.0f);
    graphics->viewRecordOverride = 0;
    // The binding is made once, with the override at cascade 0, whereas the loop in renderQueues
    // binds again for each cascade.
    graphics->blockBindings[BLOCK_GLOBAL] = { graphics->viewRecordBuffer(), graphics->currentViewRecordOffset(false) };
    drawQueue(first);
    drawQueue(second);
    // These flags live in the shared driver. Left set, they would carry the cascade drawing and
    // the locked viewports over into whatever is drawn next.
    driver->drawCascadesInstanced = false;
    driver->drawCascadesRepeated = false;
    driver->viewportLocked = false;
    driver->scissorLocked = false;
}

void RenderPassShadowMap::renderQueues(CvFramebuffer* /*framebuffer*/, int /*first*/, int /*count*/)
{
    IGraphics* graphics = getGraphics();
    CvGraphicsDriver* driver = getGraphicsDriver();
    MainLightView light;
    if (graphics == nullptr || driver == nullptr || !findMainLight(light))
        return;
    const bool cascaded = graphics->shadowMapCascaded;
    // World-space casters read the light's view record of the cascade being drawn; the
    // binding the frame had before comes back afterwards.
    const IGraphics::BlockBinding previous = graphics->blockBindings[BLOCK_GLOBAL];
    const auto useCascadeRecord = [graphics](int cascade) {
        // The override is set before the offset is asked for, so that the offset is worked out
        // with this cascade selected.
        graphics->viewRecordOverride = cascade;
        graphics->blockBindings[BLOCK_GLOBAL]
            = { graphics->viewRecordBuffer(), graphics->currentViewRecordOffset(false) };
    };
    if (!cascaded)
        useCascadeRecord(0);
    RenderQueue* first = firstQueue(bucket(0));
    RenderQueue* second = firstQueue(bucket(1));
    if (driver->allowSinglePassCascades && cascaded) {
        renderCascadesInOnePass(first, second);
    } else {
        const int count = cascaded ? cascadeCount : 1;
        // Both queues are rendered again for every cascade, so four cascades make up to eight
        // queue draws.
        for (int n = 0; n < count; ++n) {
            if (cascaded) {
                const std::array<std::int32_t, 4> area = quadrant(mapSize_, n);
                driver->setViewport(area[0], area[1], area[2], area[3], 0.0f, 1.0f);
                useCascadeRecord(n);
            }
            drawQueue(first);
            drawQueue(second);
        }
    }
    // The records go only after the last cascade, since every round of the loop draws from the
    // same queues.
    releaseBucketRecords();
    graphics->viewRecordOverride = noCascade;
    graphics->blockBindings[BLOCK_GLOBAL] = previous;
}

void RenderPassShadowMap::releaseBucketRecords()
{
    for (int b = 0; b < 2; ++b) {
        const std::vector<RenderQueue*> queues = bucket(b);
        for (RenderQueue* queue : queues) {
            if (queue != nullptr)
                queue->releaseRecords();
        }
    }
}

void RenderPassShadowMap::recycleQueueRecords()
{
    releaseBucketRecords();
}

void RenderPassShadowMap::releaseResources()
{
    // Only the GPU side is dropped. The objects and their settings stay, so a later prepareFrame
    // can build the attachments again.
    if (framebuffer_ != nullptr)
        framebuffer_->releaseGpuObjects();
    if (depthTexture_ != nullptr)
        depthTexture_->releaseGpuTexture();
}
