// The ordered render queue: items drawn in submission order, with the nested queues items
// carry walked right after them.
#pragma once

#include "engine/graphics/RenderQueue.h"

class RenderQueueOrderedBatch : public RenderQueue {
public:
    RenderQueueOrderedBatch(std::string name, std::uint32_t flagsMask);

    void addItem(RenderItem* item) override;
    void beginSequence() override { sequence_ = true; }
    void endSequence() override { sequence_ = false; }
    void clear() override;
    std::unique_ptr<RenderQueueIterator> newIterator() override;
    void resetIterator(RenderQueueIterator& iterator) override;
    void advanceIterator(RenderQueueIterator& iterator) override;

    RenderItem* firstItem() const { return first_; }

protected:
    bool sequence_ = false;

private:
    struct Iterator : RenderQueueIterator {
        // The item whose nested queue is being walked, and that queue's iterator.
        RenderItem* parent = nullptr;
        RenderQueue* nested = nullptr;
        std::unique_ptr<RenderQueueIterator> inner;
    };
    // Moves onto `item`, entering nothing yet.
    static void step(Iterator& iterator, RenderItem* item, bool leftNested);

    RenderItem* first_ = nullptr;
    RenderItem* last_ = nullptr;
    std::int32_t counter_ = 0;
};
