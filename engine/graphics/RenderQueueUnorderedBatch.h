// The unordered render queue: items grouped by draw state for the fewest draws, groups in
// creation order, unmergeable items in a loose list drawn one by one.
#pragma once

#include "engine/graphics/RenderQueue.h"

#include <array>

class RenderQueueUnorderedBatch : public RenderQueue {
public:
    static constexpr int maxGroups = 1024;

    RenderQueueUnorderedBatch(std::string name, std::uint32_t flagsMask);

    void addItem(RenderItem* item) override;
    void clear() override;
    std::unique_ptr<RenderQueueIterator> newIterator() override;
    void resetIterator(RenderQueueIterator& iterator) override;
    void advanceIterator(RenderQueueIterator& iterator) override;

    std::int32_t groupCount() const { return groupCount_; }

private:
    struct Iterator : RenderQueueIterator {
        std::int32_t groupIndex = 0;
        bool inLoose = false;
    };

    RenderItem* loose_ = nullptr;
    std::int32_t groupCount_ = 0;
    std::array<RenderItem*, maxGroups> groups_ {};
};
