// The masked-top render queue: ordered overlays clipped by stencil masks; the masks the items
// name are drawn into the stencil first, then every item whose mask is held is drawn.
#pragma once

#include "engine/graphics/RenderQueueOrderedBatch.h"

class RenderQueueMaskedTopObjects : public RenderQueueOrderedBatch {
public:
    static constexpr int maxMasks = 8;

    RenderQueueMaskedTopObjects(std::string name, std::uint32_t flagsMask);

    void render(bool& maskReset, bool recycle) override;
};
