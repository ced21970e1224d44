// The obscured-objects render queue: items grouped by the object they are hidden behind, each
// group drawn into a stencil mask level which is then filled with that object's colour.
#pragma once

#include "engine/graphics/RenderQueue.h"

#include <array>
#include <vector>

class RenderQueueObscuredObjects : public RenderQueue {
public:
    RenderQueueObscuredObjects(std::string name, std::uint32_t flagsMask);

    void addItem(RenderItem* item) override;
    void clear() override;
    std::unique_ptr<RenderQueueIterator> newIterator() override;
    void resetIterator(RenderQueueIterator& iterator) override;
    void advanceIterator(RenderQueueIterator& iterator) override;
    void render(bool& maskReset, bool recycle) override;
    // Fills the mask levels used since the first one of the frame with their colours, then
    // resets the framebuffer's masks.
    virtual void fillMasks();

    std::size_t groupCount() const { return groups_.size(); }
    std::int32_t fillColor(int level) const { return fillColors_[static_cast<std::size_t>(level)]; }

private:
    struct Group {
        const void* occluder = nullptr;
        std::int32_t color = -1;
        RenderItem* first = nullptr;
    };
    struct Iterator : RenderQueueIterator {
        std::size_t groupIndex = 0;
    };
    // Starts a mask level; fills the used ones first when no free level is left.
    void startLevel();

    std::vector<Group> groups_;
    std::int32_t firstLevel_ = 0;
    std::array<std::int32_t, 8> fillColors_ { -1, -1, -1, -1, -1, -1, -1, -1 };
};
