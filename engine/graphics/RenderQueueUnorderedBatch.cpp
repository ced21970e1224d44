/*
 * Collects items of equal draw state into groups whatever their submission order, so that each
 * group can merge into few draws. Items that must not batch, or that find no free group, go to a
 * separate loose list. The iterator walks the groups in the order they were opened and then the
 * loose items, with a boundary before each loose item.
 */
#include "engine/graphics/RenderQueueUnorderedBatch.h"

#include "engine/graphics/RenderItem.h"

RenderQueueUnorderedBatch::RenderQueueUnorderedBatch(std::string name, std::uint32_t flagsMask)
    : RenderQueue(std::move(name), flagsMask)
{
}

void RenderQueueUnorderedBatch::addItem(RenderItem* item)
{
    if (item == nullptr)
        return;
    item->state.updateTextureUnits();
    if (item->state.noBatch != 0) {
        // Loose items are pushed at the front and so come out in reverse order of submission.
        item->queueNext = loose_;
        loose_ = item;
    } else {
        std::int32_t found = -1;
        for (std::int32_t g = 0; g < groupCount_ && found < 0; ++g) {
            // Comparing with the head is enough, since each member was matched against that same
            // head when it joined.
            if (groups_[static_cast<std::size_t>(g)]->sameDrawState(item))
                found = g;
        }
        if (found >= 0) {
            RenderItem* head = groups_[static_cast<std::size_t>(found)];
            // Inserting behind the head leaves the groups_ entry untouched: adding A, B, C to one
            // group gives A, C, B.
            item->queueNext = head->queueNext;
            head->queueNext = item;
        } else if (groupCount_ < maxGroups) {
            item->queueNext = nullptr;
            groups_[static_cast<std::size_t>(groupCount_++)] = item;
        } else {
            // Every group is taken: the item is drawn on its own instead of being lost.
            logOverflowOnce(3, "RenderQueueUnorderedBatch::addItem - 1024 groups, further items are drawn unmerged");
            item->queueNext = loose_;
            loose_ = item;
        }
    }
    markFilled();
    if ((item->state.classFlags & ClassFlag::CUSTOM_SHADER) != 0)
        item->state.setQueue(this);
}

void RenderQueueUnorderedBatch::clear()
{
    loose_ = nullptr;
    // Entries past the count are not read, so the old head pointers can stay until they are
    // overwritten.
    groupCount_ = 0;
    RenderQueue::clear();
}

std::unique_ptr<RenderQueueIterator> RenderQueueUnorderedBatch::newIterator()
{
    auto iterator = std::make_unique<Iterator>();
    resetIterator(*iterator);
    return iterator;
}

void RenderQueueUnorderedBatch::resetIterator(RenderQueueIterator& base)
{
    auto& iterator = static_cast<Iterator&>(base);
    iterator = Iterator {};
    if (groupCount_ > 0) {
        iterator.current = groups_[0];
    } else {
        // Without groups the walk starts in the loose list, and current is null if that is empty
        // too.
        iterator.inLoose = true;
        iterator.current = loose_;
    }
}

void RenderQueueUnorderedBatch::advanceIterator(RenderQueueIterator& base)
{
    auto& iterator = static_cast<Iterator&>(base);
    iterator.previous = iterator.current;
    if (iterator.current == nullptr)
        return;
    if (iterator.inLoose) {
        iterator.current = iterator.current->queueNext;
        iterator.boundary = true;
        return;
    }
    if (iterator.current->queueNext != nullptr) {
        iterator.current = iterator.current->queueNext;
        // No breaksBatch call is needed inside a group, as addItem has already matched the states.
        iterator.boundary = false;
        return;
    }
    iterator.boundary = true;
    if (++iterator.groupIndex < groupCount_) {
        iterator.current = groups_[static_cast<std::size_t>(iterator.groupIndex)];
        return;
    }
    // Reached once the last group is done; an empty loose list ends the walk here with a null
    // current.
    iterator.inLoose = true;
    iterator.current = loose_;
}
