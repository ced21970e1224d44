// The render queue in the part the registry and the render states need: its name, class-flags
// mask, clearing, the shader, controller and key bits it gives its drawables, and the depth
// and pipeline settings their draws take.
#pragma once

#include "engine/graphics/ShaderKey.h"

#include <cstdint>
#include <string>
#include <utility>

class CvShader;
class RenderItem;
class ShaderStateController;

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
    // Takes an item for the frame.
    virtual void addItem(RenderItem* /*item*/) { }

    const std::string& name() const { return name_; }
    // A queue takes render states whose class flags contain every bit of the mask.
    std::uint32_t flagsMask() const { return flagsMask_; }

    // What the queue's drawables are drawn with (their states bind it unless they carry a
    // custom shader).
    CvShader* shader = nullptr;
    ShaderStateController* controller = nullptr;
    ShaderKey keyBits;
    // Depth settings of its draws: the test and write flags, a byte that forbids writes
    // whatever else says, and the depth compare code.
    bool depthTest = true;
    bool depthWrite = true;
    std::uint8_t noDepthWrite = 0;
    std::uint8_t depthCompare = 1;
    // The pipeline group (bits 4-5 of the pipeline index) and the queue's own pipeline word.
    std::uint8_t pipelineGroup = 0;
    std::uint32_t pipelineWord = 0;
    // Whether items may go into nested queues of their layer.
    bool takesNestedQueues = false;

private:
    std::string name_;
    std::uint32_t flagsMask_;
};
