// The back-end-neutral draw-state object through which every draw is issued, and the
// registry of live renderables.
#pragma once

#include "engine/graphics/PipelineState.h"
#include "engine/graphics/SlotRegistry.h"

#include <cstdint>

class CvBuffer;
class CvIndexBuffer;
class CvShaderPipeline;

// Primitive codes of the draws, and index type codes.
enum PrimitiveCode : std::uint8_t {
    PRIMITIVE_POINTS = 0,
    PRIMITIVE_LINES = 1,
    PRIMITIVE_LINE_LOOP = 2,
    PRIMITIVE_LINE_STRIP = 3,
    PRIMITIVE_TRIANGLES = 4,
    PRIMITIVE_TRIANGLE_STRIP = 5,
    PRIMITIVE_TRIANGLE_FAN = 6,
};
enum IndexTypeCode : std::uint8_t {
    INDEX_TYPE_16 = 3,
    INDEX_TYPE_32 = 5,
};

// A renderable takes a shader pipeline with the pipeline state record of the draw, feeds
// the pipeline's attributes from vertex buffers, binds the frame's uniform blocks and the
// built-in uniforms, and draws. The driver makes the first one (slot 0, the process-wide
// default) before any other. Used on the render thread under the graphics lock.
class CvRenderableObject {
public:
    virtual ~CvRenderableObject();
    CvRenderableObject(const CvRenderableObject&) = delete;
    CvRenderableObject& operator=(const CvRenderableObject&) = delete;

    // Makes the pipeline current and applies the record's state for the following draws.
    virtual void setPipeline(const PipelineStateRecord& record, CvShaderPipeline* pipeline) = 0;
    // Feeds attribute `attributeIndex` of the current pipeline (at `location`) from the
    // buffer at the byte offset; nothing when that binding is already in place.
    virtual void bindVertexBuffer(int attributeIndex, int location, CvBuffer* buffer, std::uint64_t offset) = 0;
    virtual void drawArrays(int primitive, int vertexCount) = 0;
    virtual void drawIndexed(int primitive, int indexType, int indexCount, CvIndexBuffer* buffer, std::uint64_t offset)
        = 0;

    std::uint16_t registryIndex() const { return registryIndex_; }

protected:
    CvRenderableObject();

private:
    std::uint16_t registryIndex_ = 0;
};

SlotRegistry<CvRenderableObject>& renderableRegistry();
