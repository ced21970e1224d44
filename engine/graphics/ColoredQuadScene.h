// A fixed scene of coloured quads drawn through a render queue of its own and the lighting
// pass: what the program's first screen shows until the layers fill their queues.
#pragma once

#include "engine/graphics/Geometry.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/VertexStream.h"

#include <array>
#include <memory>
#include <vector>

class CvIndexBuffer;
class RenderPass;
class RenderQueueUnorderedBatch;

class ColoredQuadScene {
public:
    // The layer tag the scene's queue is registered under.
    static constexpr int layerTag = 200;
    static constexpr int quadCount = 5;

    ColoredQuadScene();
    ~ColoredQuadScene();
    ColoredQuadScene(const ColoredQuadScene&) = delete;
    ColoredQuadScene& operator=(const ColoredQuadScene&) = delete;

    // Hands the queue to the pass's bucket 0 (once) and adds the quads for this frame.
    void submit(RenderPass* pass);
    RenderQueueUnorderedBatch* queue() const { return queue_.get(); }

private:
    struct Quad {
        VertexStream positions;
        VertexStream colors;
        Geometry geometry;
        IndexRange range;
        RenderItem item;
    };
    void build();

    std::unique_ptr<RenderQueueUnorderedBatch> queue_;
    std::unique_ptr<CvIndexBuffer> indices_;
    std::array<std::unique_ptr<Quad>, quadCount> quads_;
    RenderPass* pass_ = nullptr;
    bool built_ = false;
};
