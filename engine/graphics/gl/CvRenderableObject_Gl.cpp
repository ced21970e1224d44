#include "engine/graphics/gl/CvRenderableObject_Gl.h"

#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/gl/GlApi.h"

namespace {

CvRenderableObject_Gl*& currentObject()
{
    static CvRenderableObject_Gl* object = nullptr;
    return object;
}

bool es3()
{
    return getGraphicsApiVersion() >= GRAPHICS_VERSION_GLES3;
}

bool hasVertexArrays()
{
    return es3() || glApi().BindVertexArrayOES != nullptr;
}

void bindVertexArray(std::uint32_t name)
{
    GlApi& gl = glApi();
    if (es3())
        gl.BindVertexArray(name);
    else if (gl.BindVertexArrayOES != nullptr)
        gl.BindVertexArrayOES(name);
}

} // namespace

CvRenderableObject_Gl::CvRenderableObject_Gl() = default;

CvRenderableObject_Gl::~CvRenderableObject_Gl()
{
    if (vertexArray_ != 0) {
        GlApi& gl = glApi();
        if (currentObject() == this)
            bindVertexArray(0);
        if (es3())
            gl.DeleteVertexArrays(1, &vertexArray_);
        else if (gl.DeleteVertexArraysOES != nullptr)
            gl.DeleteVertexArraysOES(1, &vertexArray_);
    }
    if (currentObject() == this) {
        currentObject() = nullptr;
        // The default object takes over (its vertex array 0 was bound above).
        CvRenderableObject_Gl* fallback = defaultObject();
        if (fallback != nullptr && fallback != this) {
            currentObject() = fallback;
            if (!hasVertexArrays())
                fallback->elementBuffer_ = 0xFFFFFFFFu;
        }
    }
}

CvRenderableObject_Gl* CvRenderableObject_Gl::current()
{
    return currentObject();
}

CvRenderableObject_Gl* CvRenderableObject_Gl::defaultObject()
{
    return static_cast<CvRenderableObject_Gl*>(renderableRegistry().at(0));
}

void CvRenderableObject_Gl::makeCurrent()
{
    if (currentObject() == this)
        return;
    currentObject() = this;
    if (!hasVertexArrays()) {
        // Array 0 is shared: the element buffer bound in it is not known to this object.
        elementBuffer_ = 0xFFFFFFFFu;
        return;
    }
    if (vertexArray_ == 0 && registryIndex() != 0) {
        GlApi& gl = glApi();
        if (es3())
            gl.GenVertexArrays(1, &vertexArray_);
        else
            gl.GenVertexArraysOES(1, &vertexArray_);
    }
    bindVertexArray(vertexArray_);
}

void CvRenderableObject_Gl::bindIndexBuffer(std::uint32_t name)
{
    makeCurrent();
    if (elementBuffer_ == name)
        return;
    elementBuffer_ = name;
    glApi().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, name);
}

void CvRenderableObject_Gl::forgetVertexBuffer(std::uint32_t name)
{
    for (std::uint32_t& buffer : attributeBuffers_) {
        if (buffer == name)
            buffer = 0;
    }
}

void CvRenderableObject_Gl::forgetElementBufferEverywhere(std::uint32_t name)
{
    SlotRegistry<CvRenderableObject>& registry = renderableRegistry();
    for (std::size_t i = 0; i < registry.size(); ++i) {
        auto* object = static_cast<CvRenderableObject_Gl*>(registry.at(i));
        if (object != nullptr && object->elementBuffer_ == name)
            object->elementBuffer_ = 0;
    }
}
