/*
 * Keeps one linked list sorted by descending sortKey, placing each item as it is added, so the
 * iterator merely follows the links. Each insertion searches from the head, which makes its cost
 * grow with the number of items already queued.
 */
#include "engine/graphics/RenderQueueSortedBatch.h"

#include "engine/graphics/RenderItem.h"

RenderQueueSortedBatch::RenderQueueSortedBatch(std::string name, std::uint32_t flagsMask)
    : RenderQueue(std::move(name), flagsMask)
{
}

void RenderQueueSortedBatch::addItem(RenderItem* item)
{
    if (item == nullptr)
        return;
    item->state.updateTextureUnits();
    // Checked before counting, so it holds for the 1025th item only; that item is still inserted.
    if (count_ == expectedItems)
        logOverflowOnce(3, "RenderQueueSortedBatch::addItem - more than 1024 items are sorted this frame");
    ++count_;
    markFilled();
    // Before the first item with a smaller key: descending, equal keys keep their order.
    RenderItem** link = &first_;
    // With keys 5 and 3 queued, a new 5 passes the old 5 and stops at 3, giving 5, 5, 3 with the
    // new one second.
    while (*link != nullptr && !((*link)->sortKey < item->sortKey))
        link = &(*link)->queueNext;
    item->queueNext = *link;
    *link = item;
}

void RenderQueueSortedBatch::clear()
{
    first_ = nullptr;
    count_ = 0;
    RenderQueue::clear();
}

std::unique_ptr<RenderQueueIterator> RenderQueueSortedBatch::newIterator()
{
    auto iterator = std::make_unique<RenderQueueIterator>();
    resetIterator(*iterator);
    return iterator;
}

void RenderQueueSortedBatch::resetIterator(RenderQueueIterator& iterator)
{
    iterator = RenderQueueIterator {};
    iterator.current = first_;
}

void RenderQueueSortedBatch::advanceIterator(RenderQueueIterator& iterator)
{
    iterator.previous = iterator.current;
    if (iterator.current == nullptr)
        return;
    iterator.current = iterator.current->queueNext;
    // At the end of the list the boundary flag keeps its last value, so test current first.
    if (iterator.current != nullptr)
        iterator.boundary = iterator.current->breaksBatch(iterator.previous);
}
