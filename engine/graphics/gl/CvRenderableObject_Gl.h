// The OpenGL ES renderable object in the part the buffers need: its vertex array, the
// element buffer bound in it, and the process-wide current object.
#pragma once

#include "engine/graphics/CvRenderableObject.h"

#include <cstdint>
#include <vector>

// Each object owns a vertex array (created on first use; the default object, registry slot
// 0, uses vertex array 0). The element-buffer binding lives in the vertex array, so the
// object caches it. Where the context has no vertex array objects every object shares
// array 0 and making one current forgets the cached element buffer.
class CvRenderableObject_Gl : public CvRenderableObject {
public:
    CvRenderableObject_Gl();
    ~CvRenderableObject_Gl() override;

    // Makes the object current and binds its vertex array (nothing when it already is).
    void makeCurrent();
    // Binds ELEMENT_ARRAY_BUFFER in this object's vertex array when its cache differs.
    // Makes the object current first.
    void bindIndexBuffer(std::uint32_t name);
    std::uint32_t elementBuffer() const { return elementBuffer_; }
    // Forgets attribute bindings that use the deleted vertex buffer.
    void forgetVertexBuffer(std::uint32_t name);

    static CvRenderableObject_Gl* current();
    // The object in registry slot 0, or null.
    static CvRenderableObject_Gl* defaultObject();
    // Every live object forgets the deleted element buffer.
    static void forgetElementBufferEverywhere(std::uint32_t name);

private:
    std::uint32_t elementBuffer_ = 0;
    std::uint32_t vertexArray_ = 0;
    // Buffer names of the attribute locations, for `forgetVertexBuffer`.
    std::vector<std::uint32_t> attributeBuffers_;
};
