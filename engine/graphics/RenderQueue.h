// The render queue in the part the render-queue registry needs: its name, class-flags mask
// and clearing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// Layers register their queues by layer tag (`registerRenderQueue`); render states find
// them by class flags (`findRenderQueue`). The queue kinds derive from this class.
class RenderQueue {
public:
    RenderQueue(std::string name, std::uint32_t flagsMask)
        : name_(std::move(name))
        , flagsMask_(flagsMask)
    {
    }
    virtual ~RenderQueue() = default;
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Drops the queued items of the frame.
    virtual void clear() { }

    const std::string& name() const { return name_; }
    // A queue takes render states whose class flags contain every bit of the mask.
    std::uint32_t flagsMask() const { return flagsMask_; }

private:
    std::string name_;
    std::uint32_t flagsMask_;
};
