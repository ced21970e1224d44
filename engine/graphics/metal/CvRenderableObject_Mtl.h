// The Metal renderable object: draws through the current framebuffer's render command
// encoder with the pipeline state, culling, depth-stencil state, depth range and scissor of
// each draw's pipeline state record.
#pragma once

#include "engine/graphics/CvRenderableObject.h"

class CvShaderPipeline_Mtl;

// Every operation does nothing while no Metal encoder is open; draws through a pipeline
// without a render pipeline state are skipped.
class CvRenderableObject_Mtl : public CvRenderableObject {
public:
    // The far end of the depth range while the record asks for "just short of the far plane".
    static constexpr float nearlyFarDepth = 0.99999f;
    // Instances of an indexed draw while the cascades are drawn as layered instances.
    static constexpr int cascadeInstances = 4;

    CvRenderableObject_Mtl() = default;

    void setPipeline(const PipelineStateRecord& record, CvShaderPipeline* pipeline) override;
    void bindVertexBuffer(int attributeIndex, int location, CvBuffer* buffer, std::uint64_t offset) override;
    void drawArrays(int primitive, int vertexCount) override;
    void drawIndexed(
        int primitive, int indexType, int indexCount, CvIndexBuffer* buffer, std::uint64_t offset) override;

    CvShaderPipeline_Mtl* pipeline() const { return pipeline_; }

private:
    // Binds the frame's uniform blocks and applies the built-in uniforms; false when the
    // draw cannot be made (no encoder or no pipeline state).
    bool prepareDraw();
    void repeatForOtherCascades(
        int primitive, int indexType, int indexCount, CvIndexBuffer* buffer, std::uint64_t offset);

    CvShaderPipeline_Mtl* pipeline_ = nullptr;
};
