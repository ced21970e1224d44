// The OpenGL ES renderable object: its vertex array, the element buffer bound in it, the
// attribute-binding cache, the draws, and the process-wide current object.
#pragma once

#include "engine/graphics/CvRenderableObject.h"

#include <cstdint>
#include <functional>
#include <vector>

class CvShaderPipeline;

// Each object owns a vertex array (created on first use; the default object, registry slot
// 0, uses vertex array 0). The element-buffer binding and the attribute arrays live in the
// vertex array, so the object caches them: one entry per attribute location, indexed by the
// location the program reports. Where the context has no vertex array objects every object
// shares array 0 and making one current forgets the cached bindings.
class CvRenderableObject_Gl : public CvRenderableObject {
public:
    // One attribute location's binding.
    struct AttributeBinding {
        std::uint64_t offset = 0;
        std::uint32_t buffer = 0;
        // The packed format; its bit 8 doubles as "array enabled".
        std::uint16_t format = 0;
        std::uint32_t generation = 0;
    };

    CvRenderableObject_Gl();
    ~CvRenderableObject_Gl() override;

    void setPipeline(const PipelineStateRecord& record, CvShaderPipeline* pipeline) override;
    void bindVertexBuffer(int attributeIndex, int location, CvBuffer* buffer, std::uint64_t offset) override;
    void drawArrays(int primitive, int vertexCount) override;
    void drawIndexed(
        int primitive, int indexType, int indexCount, CvIndexBuffer* buffer, std::uint64_t offset) override;

    // Makes the object current and binds its vertex array (nothing when it already is).
    void makeCurrent();
    // Binds ELEMENT_ARRAY_BUFFER in this object's vertex array when its cache differs.
    // Makes the object current first.
    void bindIndexBuffer(std::uint32_t name);
    std::uint32_t elementBuffer() const { return elementBuffer_; }
    // Forgets attribute bindings that use the deleted vertex buffer.
    void forgetVertexBuffer(std::uint32_t name);
    CvShaderPipeline* currentPipeline() const { return pipeline_; }
    const std::vector<AttributeBinding>& attributeCache() const { return attributes_; }

    static CvRenderableObject_Gl* current();
    // The object in registry slot 0, or null.
    static CvRenderableObject_Gl* defaultObject();
    // Every live object forgets the deleted element buffer.
    static void forgetElementBufferEverywhere(std::uint32_t name);
    // Every live object forgets the attribute bindings of the deleted vertex buffer.
    static void forgetVertexBufferEverywhere(std::uint32_t name);

private:
    // The attribute locations the pipeline's shader reports, for its enabled arrays.
    void enablePipelineArrays();
    void forgetAttributes();
    // The blocks of the graphics object's bindings, the samplers and built-in values.
    void bindUniforms();
    // Repeats a draw in the other three cascades' quadrants while the shadow-map pass draws
    // its cascades in one pass by repetition.
    void repeatForOtherCascades(const std::function<void()>& draw);

    std::uint32_t elementBuffer_ = 0;
    std::uint32_t vertexArray_ = 0;
    std::vector<AttributeBinding> attributes_;
    CvShaderPipeline* pipeline_ = nullptr;
};
