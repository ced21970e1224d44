/*
 * Keeps items in a linked list in submission order and walks them so that an item's nested queue
 * comes directly after the item itself. The iterator holds an inner iterator while it is inside a
 * nested queue; as that one is made by the nested queue, deeper nesting is handled by the same
 * calls. For items A and B, where A carries X and Y, the order is A, X, Y, B. Clearing the queue
 * also clears the nested queues and detaches them from their items.
 */
#include "engine/graphics/RenderQueueOrderedBatch.h"

#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"

RenderQueueOrderedBatch::RenderQueueOrderedBatch(std::string name, std::uint32_t flagsMask)
    : RenderQueue(std::move(name), flagsMask)
{
    takesNestedQueues = true;
    // On from the start, so the first item added is stamped even without a beginSequence call.
    sequence_ = true;
}

void RenderQueueOrderedBatch::addItem(RenderItem* item)
{
    if (item == nullptr)
        return;
    item->state.updateTextureUnits();
    item->queueNext = nullptr;
    if (last_ != nullptr)
        last_->queueNext = item;
    else
        first_ = item;
    last_ = item;
    markFilled();
    // One stamp per sequence: the flag drops after the first item, and later items keep the
    // frameStamp they came with.
    if (sequence_) {
        const IGraphics* graphics = getGraphics();
        item->frameStamp = graphics != nullptr ? graphics->frameCounter : 0;
        sequence_ = false;
    }
}

void RenderQueueOrderedBatch::clear()
{
    // This walk has to come before first_ is reset, as the list is the only way to reach the
    // nested queues here.
    for (RenderItem* item = first_; item != nullptr; item = item->queueNext) {
        if (item->nestedQueue != nullptr) {
            item->nestedQueue->clear();
            item->nestedQueue = nullptr;
        }
    }
    first_ = nullptr;
    last_ = nullptr;
    counter_ = 0;
    RenderQueue::clear();
}

std::unique_ptr<RenderQueueIterator> RenderQueueOrderedBatch::newIterator()
{
    auto iterator = std::make_unique<Iterator>();
    resetIterator(*iterator);
    return iterator;
}

void RenderQueueOrderedBatch::resetIterator(RenderQueueIterator& base)
{
    auto& iterator = static_cast<Iterator&>(base);
    iterator.current = first_;
    iterator.previous = nullptr;
    iterator.boundary = false;
    iterator.parent = nullptr;
    iterator.nested = nullptr;
    iterator.inner.reset();
}

void RenderQueueOrderedBatch::step(Iterator& iterator, RenderItem* item, bool leftNested)
{
    iterator.current = item;
    if (item == nullptr)
        return;
    // Leaving a nested queue forces a boundary; otherwise the item is compared with the one drawn
    // just before it.
    iterator.boundary = leftNested || item->breaksBatch(iterator.previous);
}

void RenderQueueOrderedBatch::advanceIterator(RenderQueueIterator& base)
{
    auto& iterator = static_cast<Iterator&>(base);
    iterator.previous = iterator.current;
    if (iterator.current == nullptr)
        return;
    // A non-null inner iterator marks that the walk is inside a nested queue; parent and nested
    // are set and cleared together with it.
    if (iterator.inner != nullptr) {
        iterator.nested->advanceIterator(*iterator.inner);
        if (iterator.inner->current != nullptr) {
            iterator.current = iterator.inner->current;
            iterator.boundary = iterator.inner->boundary;
            return;
        }
        // Read before parent is cleared, since the outer walk resumes behind the item that carried
        // the queue.
        RenderItem* after = iterator.parent->queueNext;
        iterator.inner.reset();
        iterator.nested = nullptr;
        iterator.parent = nullptr;
        step(iterator, after, true);
        return;
    }
    RenderItem* item = iterator.current;
    if (item->nestedQueue != nullptr && !item->nestedQueue->empty()) {
        std::unique_ptr<RenderQueueIterator> inner = item->nestedQueue->newIterator();
        // A nested queue may yield no item although it is not flagged empty; the walk then goes on
        // to the next outer item.
        if (inner->current != nullptr) {
            iterator.parent = item;
            iterator.nested = item->nestedQueue;
            iterator.current = inner->current;
            // The inner iterator has no previous item yet, so its first item is compared with the
            // carrying item here.
            iterator.boundary = inner->current->breaksBatch(item);
            iterator.inner = std::move(inner);
            return;
        }
    }
    step(iterator, item->queueNext, false);
}
