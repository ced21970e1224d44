// The sorted render queue: items drawn by descending depth key, equal keys in submission
// order.
#pragma once

#include "engine/graphics/RenderQueue.h"

class RenderQueueSortedBatch : public RenderQueue {
public:
    // Items past this count are still taken (the list has no fixed storage); the first one
    // of a frame is logged.
    static constexpr int expectedItems = 1024;

    RenderQueueSortedBatch(std::string name, std::uint32_t flagsMask);

    void addItem(RenderItem* item) override;
    void clear() override;
    std::unique_ptr<RenderQueueIterator> newIterator() override;
    void resetIterator(RenderQueueIterator& iterator) override;
    void advanceIterator(RenderQueueIterator& iterator) override;

    std::int32_t itemCount() const { return count_; }

private:
    RenderItem* first_ = nullptr;
    std::int32_t count_ = 0;
};
