/*
 * Keeps live render owners on one intrusive doubly linked list, holds the table of mask objects,
 * and supplies the neutral owner's merged-geometry writer and mask draw. Construction appends an
 * owner at the tail and destruction unlinks it, so walks from the head run oldest first. The list
 * ends and the mask table are process-wide statics reached through accessors. Geometry goes out in
 * two steps, vertices first and then indices, because unindexed ranges derive their triangles from
 * the number of vertices written.
 */
#include "engine/graphics/RenderOwner.h"

#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/FrameGeometry.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::array<float, 16> identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// Has 255 slots so that an id indexes it directly. Slot 0 stays null because the accessors below
// refuse id 0.
std::array<RenderOwner*, RenderOwner::maxMaskId + 1>& masks()
{
    static std::array<RenderOwner*, RenderOwner::maxMaskId + 1> table {};
    return table;
}

} // namespace

// A function-local static, so an owner constructed during static initialisation in another source
// file can already join the list.
RenderOwner*& RenderOwner::liveHead()
{
    static RenderOwner* head = nullptr;
    return head;
}

RenderOwner*& RenderOwner::liveTail()
{
    static RenderOwner* tail = nullptr;
    return tail;
}

RenderOwner::RenderOwner()
{
    livePrevious_ = liveTail();
    if (livePrevious_ != nullptr)
        livePrevious_->liveNext_ = this;
    else
        liveHead() = this;
    liveTail() = this;
}

// Either neighbour may be missing. At an end of the list the head or tail takes over the link
// instead, so removing the sole owner leaves both null.
RenderOwner::~RenderOwner()
{
    if (livePrevious_ != nullptr)
        livePrevious_->liveNext_ = liveNext_;
    else
        liveHead() = liveNext_;
    if (liveNext_ != nullptr)
        liveNext_->livePrevious_ = livePrevious_;
    else
        liveTail() = livePrevious_;
}

std::size_t RenderOwner::liveCount()
{
    std::size_t count = 0;
    for (RenderOwner* owner = liveHead(); owner != nullptr; owner = owner->liveNext_)
        ++count;
    return count;
}

void RenderOwner::drawRenderItem(RenderItem* item, RenderQueue* queue, std::int32_t& vertices, std::int32_t& triangles)
{
    // Zeroed before the checks, so an early return reports that nothing was written.
    vertices = 0;
    triangles = 0;
    IGraphics* graphics = getGraphics();
    Geometry* geometry = item != nullptr ? item->geometry.get() : nullptr;
    const IndexRange* range = item != nullptr ? item->indexRange.get() : nullptr;
    if (graphics == nullptr || queue == nullptr || geometry == nullptr || range == nullptr
        || queue->writeCursor() == nullptr)
        return;
    const std::vector<VertexStream*>& streams = geometry->streams();
    if (streams.empty())
        return;
    vertices = graphics->writeVertexStreams(queue->writeProgram(), streams.data(), static_cast<int>(streams.size()),
        queue, *item, hasSkeleton() ? -1.0f : animationFrame());
    // Mirrored objects keep their winding: culled triangles are reversed when the world
    // matrix flips them.
    const bool reverse
        = (item->state.pipelineFlags & PipelineState::CULL) != 0 && FrameGeometry::determinant3(worldMatrix()) <= 0.0f;
    // Lives at function scope because `source` may point into it until writeIndices has run.
    std::vector<std::uint16_t> generated;
    const std::uint16_t* source = nullptr;
    std::int32_t count = static_cast<std::int32_t>(range->primitiveCount);
    if (range->indexBuffer != nullptr && range->indexBuffer->cpuData() != nullptr
        && range->indexType == IndexRange::indexType16 && range->primitive == IndexRange::triangles) {
        // A triangle takes three 16-bit indices, 6 bytes: offset 12 with 10 triangles ends at byte
        // 72. If the range runs past the CPU copy, `source` stays null, no indices are written and
        // `triangles` remains 0.
        const std::uint64_t end = range->offset + 6ull * static_cast<std::uint64_t>(count);
        if (end <= range->indexBuffer->cpuLength())
            source = reinterpret_cast<const std::uint16_t*>(range->indexBuffer->cpuData() + range->offset);
    } else if (range->indexBuffer == nullptr) {
        // Unindexed triangles or strips become a triangle list over the written vertices.
        const bool strip = range->primitive == IndexRange::triangleStrip;
        // A strip of 5 vertices gives 3 triangles, and a list of 7 gives 2 with one vertex left
        // over. The lower bound keeps strips of fewer than two vertices from going negative.
        count = strip ? std::max(vertices - 2, 0) : vertices / 3;
        for (std::int32_t t = 0; t < count; ++t) {
            const auto a = static_cast<std::uint16_t>(strip ? t : 3 * t);
            // Odd strip triangles swap their first two indices to keep one winding: 5 vertices
            // become (0,1,2), (2,1,3), (2,3,4).
            if (strip && t % 2 == 1)
                generated.insert(
                    generated.end(), { static_cast<std::uint16_t>(a + 1), a, static_cast<std::uint16_t>(a + 2) });
            else
                generated.insert(
                    generated.end(), { a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 2) });
        }
        source = generated.data();
    }
    if (source != nullptr && vertices > 0)
        triangles = graphics->writeIndices(queue, reverse, source, count);
}

const std::array<float, 16>& RenderOwner::worldMatrix() const
{
    // Handed out by reference, so it must be an object of static lifetime, not a local.
    return identity;
}

void RenderOwner::renderAsMask(RenderCamera* camera)
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr || camera == nullptr || camera == graphics->currentCamera) {
        renderMaskContents();
        return;
    }
    // The draw that asked for the mask goes on with its own camera and view record.
    RenderCamera* previous = graphics->currentCamera;
    const IGraphics::BlockBinding previousRecord = graphics->blockBindings[BLOCK_GLOBAL];
    graphics->setCurrentCamera(camera);
    renderMaskContents();
    // Both are put back by plain assignment, which restores the saved binding itself without going
    // through setCurrentCamera again.
    graphics->currentCamera = previous;
    graphics->blockBindings[BLOCK_GLOBAL] = previousRecord;
}

// Leaves the old layer before joining the new one. Null just detaches, and passing the current
// layer removes the object and adds it again.
void RenderOwner::setAttachedLayer(RenderLayer* layer)
{
    if (attachedLayer_ != nullptr)
        attachedLayer_->removeAttachedObject(this);
    attachedLayer_ = layer;
    if (layer != nullptr)
        layer->addAttachedObject(this);
}

RenderOwner* getMaskById(int id)
{
    return id >= 1 && id <= RenderOwner::maxMaskId ? masks()[static_cast<std::size_t>(id)] : nullptr;
}

bool setMaskById(int id, RenderOwner* owner)
{
    if (id < 1 || id > RenderOwner::maxMaskId)
        return false;
    masks()[static_cast<std::size_t>(id)] = owner;
    return true;
}

void resetMasksForTests()
{
    masks().fill(nullptr);
}
