// The back-end-neutral draw-state object and the registry of live renderables.
#pragma once

#include "engine/graphics/SlotRegistry.h"

#include <cstdint>

// Every draw of the engine goes through a renderable. The driver makes the first one (slot
// 0, the process-wide default) before any other. Used on the render thread under the
// graphics lock.
class CvRenderableObject {
public:
    virtual ~CvRenderableObject();
    CvRenderableObject(const CvRenderableObject&) = delete;
    CvRenderableObject& operator=(const CvRenderableObject&) = delete;

    std::uint16_t registryIndex() const { return registryIndex_; }

protected:
    CvRenderableObject();

private:
    std::uint16_t registryIndex_ = 0;
};

SlotRegistry<CvRenderableObject>& renderableRegistry();
