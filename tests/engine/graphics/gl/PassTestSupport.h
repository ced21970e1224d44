// Test support for the render-pass tests: a queue that records what it saw each time it was
// drawn, and whether a texture holds GPU storage.
#pragma once

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/gl/CvTexture_Gl.h"

#include <array>
#include <vector>

// What the driver and the graphics object looked like while the queue was drawn.
struct DrawSeen {
    CvFramebuffer* target;
    int cascade;
    bool viewportLocked;
    bool repeated;
    std::array<std::int32_t, 4> viewport;
};

// Always filled; every draw appends what it saw.
class RecordingQueue : public RenderQueue {
public:
    RecordingQueue()
        : RenderQueue("recording", 0)
    {
        markFilled();
    }
    void render(bool& /*maskReset*/, bool /*recycle*/) override
    {
        const CvGraphicsDriver* driver = getGraphicsDriver();
        seen.push_back({ getCurrentFramebuffer(), getGraphics()->viewRecordOverride, driver->viewportLocked,
            driver->drawCascadesRepeated, driver->getViewport() });
    }
    void clear() override { }
    std::vector<DrawSeen> seen;
};

inline bool hasGpuTexture(const CvTexture* texture)
{
    const auto* gl = dynamic_cast<const CvTexture_Gl*>(texture);
    return gl != nullptr && gl->glName() != 0;
}
