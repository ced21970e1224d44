/*
 * Draws one item from a render state, a geometry cache, a geometry and an index range, where the
 * last three are each owned or borrowed. setGeometry installs these parts and submit places the
 * item in a queue. draw then picks a cache slot, prepares the pipeline, applies uniforms, supplies
 * the vertex data and issues the range. Custom items have no geometry: their owner writes the
 * vertices, and uploadCustomVertices must advance the slot before draw uses it. breaksBatch and
 * sameDrawState compare two items' states for batching.
 */
#include "engine/graphics/RenderItem.h"

#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GeometryCache.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderQueue.h"

#include <memory>

RenderItem::RenderItem()
{
    state.init();
}

RenderItem::~RenderItem()
{
    // Only an owned cache gives up its slots here; a borrowed one may still serve others.
    if (cache.owned() && cache.get() != nullptr)
        cache.get()->releaseSlots();
}

void RenderItem::releaseParts()
{
    cache.reset();
    geometry.reset();
    indexRange.reset();
    customDraw = 0;
    customValue = 0;
}

// Replaces all parts at once. A null cache or range is replaced by an owned new one, and ringSize
// matters only for an owned cache. A given geometry wins over custom; with custom and no geometry
// the geometry part stays empty, so its users must test for null.
void RenderItem::setGeometry(
    int ringSize, Geometry* newGeometry, IndexRange* range, GeometryCache* newCache, bool custom, std::uint8_t value)
{
    // Comes first because it also clears customDraw and customValue, which the custom branch below
    // sets again.
    releaseParts();
    if (newCache != nullptr)
        cache.borrow(newCache);
    else
        cache.own(std::make_unique<GeometryCache>(ringSize).release());
    if (newGeometry != nullptr) {
        geometry.borrow(newGeometry);
        state.setAutoCulling(newGeometry->automaticCulling != 0);
    } else if (custom) {
        customDraw = 1;
        customValue = value;
    } else {
        geometry.own(std::make_unique<Geometry>().release());
    }
    if (range != nullptr)
        indexRange.borrow(range);
    else
        indexRange.own(std::make_unique<IndexRange>().release());
}

void RenderItem::releaseGeometryData()
{
    if (cache.owned() && cache.get() != nullptr)
        cache.get()->releaseSlots();
}

void RenderItem::copyRenderState(const RenderState& other, int tag)
{
    state.copyFrom(other, tag);
}

// Does nothing for a state without a queue. If the layer creates the nested queue on the first of
// three items with the same index, that item goes to the state's own queue carrying the nested
// one, and the other two go into the nested queue.
void RenderItem::submit(int nestedIndex, RenderLayer* layer)
{
    RenderQueue* target = state.queue;
    if (target == nullptr)
        return;
    if (nestedIndex >= 0 && target->takesNestedQueues && layer != nullptr) {
        bool created = false;
        RenderQueue* nested = layer->getNestedRenderQueue(nestedIndex, created);
        if (nested != nullptr) {
            // The first item of a nested queue stands for it in the state's own queue.
            if (created)
                nestedQueue = nested;
            else
                target = nested;
        }
    }
    target->addItem(this);
}

void RenderItem::uploadCustomVertices()
{
    if (customDraw == 0 || cache.get() == nullptr)
        return;
    CvShader* program = state.drawProgram();
    if (owner == nullptr || !owner->hasCustomVertexData(this))
        return;
    // draw takes the current slot for custom items, so the slot is advanced here. This happens
    // even when the state is masked out and nothing is written.
    cache.get()->nextSlot();
    if (!state.isMaskedOut())
        owner->writeVertexData(this, program, true, false);
}

bool RenderItem::draw()
{
    GeometryCache* slots = cache.get();
    CvShader* program = state.drawProgram();
    if (slots == nullptr || program == nullptr)
        return false;
    if (!program->compiled())
        program->compile();
    // Stays false for custom items, whose data comes from the owner and not from the cache's
    // upload.
    bool fill = false;
    if (customDraw == 0) {
        const GeometryCache::Check check = slots->matches(program, geometry.get());
        if (check == GeometryCache::Check::MissingStream)
            return false;
        fill = check == GeometryCache::Check::Upload;
    }
    // New data goes into the next slot of the cache; unchanged data is drawn from the current one.
    // The slot's renderable is created on first use and kept for later draws.
    GeometryCacheSlot* slot = fill ? slots->nextSlot() : slots->currentSlot();
    if (slot->renderable == nullptr) {
        if (GraphicsFactory* factory = getGraphicsFactory())
            slot->renderable = factory->createRenderableObject();
        if (slot->renderable == nullptr)
            return false;
    }
    // The conditional covers the whole "or": variant 1 for custom items and for geometry with
    // float positions, 0 for the rest.
    const std::uint16_t variant
        = customDraw != 0 || (geometry.get() != nullptr && geometry.get()->floatPositions != 0) ? 1 : 0;
    PipelineStateRecord record;
    CvShaderPipeline* pipeline = nullptr;
    if (!state.prepareDraw(owner, variant, record, pipeline)) {
        // The check asked for an upload that this exit skips, so the cache must not go on treating
        // the geometry as seen.
        if (fill)
            slots->forgetSeen();
        return false;
    }
    slot->renderable->setPipeline(record, pipeline);
    if (owner != nullptr)
        owner->spareRenderHook2();
    state.applyUniforms(owner, program);
    // The owner writes with the two flags the other way round than in uploadCustomVertices.
    // Without an owner a custom item cannot be drawn.
    if (customDraw != 0) {
        if (owner == nullptr || !owner->writeVertexData(this, program, false, true))
            return false;
    } else if (!slots->upload(fill)) {
        slots->forgetSeen();
        return false;
    }
    // The result is true even if the range is missing or empty and no draw call is issued.
    drawRange(slot->renderable.get());
    return true;
}

void RenderItem::drawRange(CvRenderableObject* renderable)
{
    const IndexRange* range = indexRange.get();
    if (range == nullptr || range->indexCount == 0)
        return;
    // A state that draws lines overrides the range's primitive, while the count stays the range's
    // index count.
    const int primitive = state.drawsLines() ? static_cast<int>(PRIMITIVE_LINES) : range->primitive;
    const auto count = static_cast<int>(range->indexCount);
    CvIndexBuffer* indices = range->indexBuffer;
    // An index buffer that has neither GPU storage nor indices to upload draws as arrays.
    if (indices == nullptr || (!indices->isCreated() && indices->cpuData() == nullptr)) {
        // The index count serves as the vertex count here, and the range's offset is not used.
        renderable->drawArrays(primitive, count);
        return;
    }
    renderable->drawIndexed(primitive, range->indexType, count, indices, range->offset);
}

// True when this item cannot share a batch with the other. Without another item there is nothing
// to break.
bool RenderItem::breaksBatch(const RenderItem* other) const
{
    if (other == nullptr)
        return false;
    const RenderState& a = state;
    const RenderState& b = other->state;
    if (a.noBatch != 0 || b.noBatch != 0)
        return true;
    // Each item's limit is held against its own state: a batchLimit of 4 with a secondLayoutValue
    // of 3 breaks the batch, 3 with 3 does not.
    if (batchLimit > a.secondLayoutValue || other->batchLimit > b.secondLayoutValue)
        return true;
    const IGraphics* graphics = getGraphics();
    // Only this item's stamp and depth-test flag are looked at, so swapping the two items can
    // change the answer.
    if (graphics != nullptr && frameStamp == graphics->frameCounter
        && (a.pipelineFlags & static_cast<std::uint32_t>(PipelineState::DEPTH_TEST)) != 0)
        return true;
    return !sameDrawState(other);
}

std::int32_t RenderItem::primitiveCount() const
{
    const IndexRange* range = indexRange.get();
    return range == nullptr ? 0 : static_cast<std::int32_t>(range->primitiveCount);
}

// The other item must not be null; breaksBatch checks that before calling. A state field that
// affects drawing has to be compared here, or items that differ in it could be batched together.
bool RenderItem::sameDrawState(const RenderItem* other) const
{
    const RenderState& a = state;
    const RenderState& b = other->state;
    const bool same = a.firstLayoutValue == b.firstLayoutValue && a.pixelLightId == b.pixelLightId
        && a.stencilMaskId == b.stencilMaskId && a.specular == b.specular && a.lineState == b.lineState
        && a.glossiness == b.glossiness && a.invertedMask == b.invertedMask && a.stencilForced == b.stencilForced
        && a.colorOverlayMode == b.colorOverlayMode && a.diffuseMixCount == b.diffuseMixCount
        && a.normalMapMixCount == b.normalMapMixCount && a.pipelineFlags == b.pipelineFlags && a.scissor == b.scissor
        && a.stencilRef == b.stencilRef && a.stencilWriteMask == b.stencilWriteMask
        && a.stencilReadMask == b.stencilReadMask && a.stencilCompare == b.stencilCompare && a.lights == b.lights
        && a.lightCategory == b.lightCategory && a.textureUnitIds == b.textureUnitIds;
    // Of the class flags only blending and discrete alpha count; items that differ in other bits
    // still match.
    return same && (a.classFlags & ClassFlag::BLENDING) == (b.classFlags & ClassFlag::BLENDING)
        && (a.classFlags & ClassFlag::DISCRETE_ALPHA) == (b.classFlags & ClassFlag::DISCRETE_ALPHA);
}
