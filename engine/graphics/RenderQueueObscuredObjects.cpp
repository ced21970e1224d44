/*
 * Draws items grouped by the object that hides them, then paints each group's stencil shape in
 * that object's colour. addItem sorts items into groups, and the iterator forces a boundary
 * between groups so that no draw record spans two of them. render relies on this: it gives each
 * group a mask level, notes the group's colour under that level, and pops the mask after the
 * group's last record. fillMasks then paints the noted levels, either at the end of render or
 * earlier when startLevel runs out of levels.
 */
#include "engine/graphics/RenderQueueObscuredObjects.h"

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"

namespace {

constexpr int fillPipelineVariant = 3;
constexpr int pipelinesPerLayout = 64;
constexpr std::uint64_t fillWord = 0x144;
constexpr std::uint64_t fillStencilRef = 255;
constexpr std::uint64_t fillWriteMask = 255;

} // namespace

RenderQueueObscuredObjects::RenderQueueObscuredObjects(std::string name, std::uint32_t flagsMask)
    : RenderQueue(std::move(name), flagsMask)
{
}

void RenderQueueObscuredObjects::addItem(RenderItem* item)
{
    if (item == nullptr)
        return;
    item->state.updateTextureUnits();
    // Items without an owner get a null occluder and so share one group with items whose owner
    // reports none.
    const void* occluder = item->owner != nullptr ? item->owner->occludingObject() : nullptr;
    for (Group& group : groups_) {
        if (group.occluder == occluder) {
            // New items go to the front, so a group is walked in reverse: adding A, B, C gives C,
            // B, A.
            item->queueNext = group.first;
            group.first = item;
            markFilled();
            return;
        }
    }
    item->queueNext = nullptr;
    // The colour is taken from the item that opens the group; later items do not change it.
    groups_.push_back({ occluder, item->owner != nullptr ? item->owner->occlusionColor() : -1, item });
    markFilled();
}

void RenderQueueObscuredObjects::clear()
{
    groups_.clear();
    RenderQueue::clear();
}

std::unique_ptr<RenderQueueIterator> RenderQueueObscuredObjects::newIterator()
{
    auto iterator = std::make_unique<Iterator>();
    resetIterator(*iterator);
    return iterator;
}

void RenderQueueObscuredObjects::resetIterator(RenderQueueIterator& base)
{
    // The cast requires an iterator made by this class's newIterator.
    auto& iterator = static_cast<Iterator&>(base);
    iterator = Iterator {};
    if (!groups_.empty()) {
        iterator.current = groups_[0].first;
        iterator.fillColor = groups_[0].color;
    }
}

void RenderQueueObscuredObjects::advanceIterator(RenderQueueIterator& base)
{
    auto& iterator = static_cast<Iterator&>(base);
    iterator.previous = iterator.current;
    if (iterator.current == nullptr)
        return;
    if (iterator.current->queueNext != nullptr) {
        iterator.current = iterator.current->queueNext;
        iterator.boundary = iterator.current->breaksBatch(iterator.previous);
        return;
    }
    // Set even if the two items could merge, because render finds a record's group from its first
    // item alone.
    iterator.boundary = true;
    if (++iterator.groupIndex >= groups_.size()) {
        iterator.current = nullptr;
        return;
    }
    const Group& group = groups_[iterator.groupIndex];
    iterator.current = group.first;
    iterator.group = static_cast<std::int32_t>(iterator.groupIndex);
    iterator.fillColor = group.color;
}

void RenderQueueObscuredObjects::startLevel()
{
    CvFramebuffer* framebuffer = getCurrentFramebuffer();
    if (framebuffer == nullptr)
        return;
    // Level, depth and the one about to be pushed must stay below maskLevels, which also keeps the
    // level usable as an index into fillColors_.
    if (framebuffer->getMaskLevel() + framebuffer->getMaskDepth() + 1 >= CvFramebuffer::maskLevels) {
        // Pushing now would flush the stack: fill what the earlier groups drew first, then
        // clear their stencil bits so the next levels start empty.
        fillMasks();
        framebuffer->flushMasks();
        // fillMasks has set this to 0, so the starting level is read again after the flush.
        firstLevel_ = framebuffer->getMaskLevel();
    }
    framebuffer->pushMask(nullptr, true);
}

void RenderQueueObscuredObjects::render(bool& carriedReset, bool recycle)
{
    if (empty())
        return;
    IGraphics* graphics = getGraphics();
    CvFramebuffer* framebuffer = getCurrentFramebuffer();
    if (graphics == nullptr || framebuffer == nullptr)
        return;
    graphics->setCurrentCamera(camera);
    graphics->currentQueue = this;
    // Records per group, in order: a record starts with its group's item.
    std::vector<const void*> recordGroup;
    // Gathered before drawing because the group of a record is still compared after that record
    // may have gone back to the pool.
    for (DrawRecord* record = records(); record != nullptr; record = record->next) {
        const void* occluder = record->firstItem != nullptr && record->firstItem->owner != nullptr
            ? record->firstItem->owner->occludingObject()
            : nullptr;
        recordGroup.push_back(occluder);
    }
    fillColors_.fill(-1);
    startLevel();
    firstLevel_ = framebuffer->getMaskLevel();
    std::size_t index = 0;
    std::size_t group = 0;
    bool first = true;
    for (DrawRecord* record = records(); record != nullptr; ++index) {
        DrawRecord* next = record->next;
        // Groups and records run in the same order, so the index only moves forward. For records
        // of groups A, A, B it is 0, 0, 1; the mask is popped after the second and third records,
        // and a new level starts only between them.
        while (group + 1 < groups_.size() && groups_[group].occluder != recordGroup[index])
            ++group;
        // Stored before drawing, while the group's level is current, since fillMasks looks the
        // colour up by level.
        fillColors_[static_cast<std::size_t>(framebuffer->getMaskLevel())] = groups_[group].color;
        drawRecord(record, first && carriedReset);
        // Only the first record may carry out the pending reset; clearing the flag tells the
        // caller that it has been used up.
        if (first && carriedReset)
            carriedReset = false;
        first = false;
        if (recycle)
            DrawRecordPool::instance().give(record);
        const bool lastOfGroup = next == nullptr || recordGroup[index + 1] != recordGroup[index];
        if (lastOfGroup) {
            framebuffer->popMask();
            if (next != nullptr)
                startLevel();
        }
        record = next;
    }
    if (recycle)
        forgetRecords();
    graphics->currentQueue = nullptr;
    fillMasks();
}

void RenderQueueObscuredObjects::fillMasks()
{
    IGraphics* graphics = getGraphics();
    CvFramebuffer* framebuffer = getCurrentFramebuffer();
    if (graphics == nullptr || framebuffer == nullptr)
        return;
    for (int level = firstLevel_; level < framebuffer->getMaskLevel(); ++level) {
        const std::int32_t color = fillColors_[static_cast<std::size_t>(level)];
        graphics->setGlobalColorPacked(static_cast<std::uint32_t>(color));
        ShaderKey key;
        key.w0 |= 1ull << KeyBit::SKIP_TRANSFORM_ENABLED;
        // A colour of -1 means none, so the shader variant without a global colour is chosen.
        if (color != -1)
            key.w0 |= 1ull << KeyBit::GLOBAL_COLOR;
        // Each attachment layout owns 64 consecutive pipeline indices: layout code 2 gives 2 * 64
        // + 3 = 131.
        CvShaderPipeline* pipeline
            = builtinPipeline(0, key, framebuffer->attachmentLayoutCode() * pipelinesPerLayout + fillPipelineVariant);
        // The read mask picks out one level's bit. For level 2 it is 4, so the equal test compares
        // 255 & 4 with the stored value & 4 and passes just where that bit is set.
        PipelineStateRecord record;
        record.state = fillWord | (fillStencilRef << PipelineState::STENCIL_REF_SHIFT)
            | (fillWriteMask << PipelineState::STENCIL_WRITE_MASK_SHIFT)
            | ((1ull << level) << PipelineState::STENCIL_READ_MASK_SHIFT)
            | (static_cast<std::uint64_t>(PipelineState::COMPARE_EQUAL) << PipelineState::STENCIL_COMPARE_SHIFT);
        if (pipeline != nullptr)
            graphics->drawFullscreenQuad(IGraphics::QUAD_NEAR, pipeline, record);
    }
    // Must follow the loop, whose upper bound is the framebuffer's current mask level.
    framebuffer->resetMasks();
    firstLevel_ = 0;
}
