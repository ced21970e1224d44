/*
 * Draws overlays clipped by stencil masks in two passes. The first walks the item list and draws
 * each mask that needs the stencil once, up to maxMasks; the second walks the merged draw records
 * and draws those whose mask the framebuffer now holds. The records must already have been built
 * from the same items, and with recycle set they go back to the pool during the second pass.
 */
#include "engine/graphics/RenderQueueMaskedTopObjects.h"

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderOwner.h"

RenderQueueMaskedTopObjects::RenderQueueMaskedTopObjects(std::string name, std::uint32_t flagsMask)
    : RenderQueueOrderedBatch(std::move(name), flagsMask)
{
    // The base constructor turns this on; off, no item is stamped until beginSequence is called.
    sequence_ = false;
}

void RenderQueueMaskedTopObjects::render(bool& /*maskReset*/, bool recycle)
{
    if (empty())
        return;
    IGraphics* graphics = getGraphics();
    CvFramebuffer* framebuffer = getCurrentFramebuffer();
    if (graphics == nullptr || framebuffer == nullptr)
        return;
    graphics->setCurrentCamera(camera);
    graphics->currentQueue = this;
    framebuffer->flushMasks();
    int drawn = 0;
    for (RenderItem* item = firstItem(); item != nullptr && drawn < maxMasks; item = item->queueNext) {
        const RenderState& state = item->state;
        RenderOwner* mask = state.stencilMaskId != 0 ? getMaskById(state.stencilMaskId) : nullptr;
        if (mask == nullptr)
            continue;
        ScreenRect rect;
        const bool needsStencil = state.invertedMask != 0 || state.stencilForced != 0 || !mask->getScreenRect(rect);
        // Several items may name one mask, so a mask already held is not pushed again and does not
        // count towards maxMasks.
        if (!needsStencil || framebuffer->findMask(mask) != -1)
            continue;
        framebuffer->pushMask(mask, true);
        mask->renderAsMask(camera);
        framebuffer->popMask();
        ++drawn;
    }
    framebuffer->clearMaskBits();
    for (DrawRecord* record = records(); record != nullptr;) {
        DrawRecord* next = record->next;
        const RenderItem* first = record->firstItem;
        RenderOwner* mask
            = first != nullptr && first->state.stencilMaskId != 0 ? getMaskById(first->state.stencilMaskId) : nullptr;
        // A record without a held mask is skipped, yet it is still recycled below.
        if (mask != nullptr && framebuffer->findMask(mask) != -1)
            drawRecord(record, false);
        if (recycle)
            DrawRecordPool::instance().give(record);
        record = next;
    }
    if (recycle)
        forgetRecords();
    graphics->currentQueue = nullptr;
}
