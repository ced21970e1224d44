/*
 * Creates a vertex buffer's GL object on first use and fills it by upload or through a mapping.
 * Both setData and map make the name if it is missing, bind it and then touch its storage, because
 * the GL calls act on whatever is bound to ARRAY_BUFFER. Binds go through one shared pointer to
 * the last bound object, so binding the same buffer twice costs one GL call. The two subclasses
 * supply the mapping step.
 */
#include "engine/graphics/gl/CvBuffer_Gl.h"

#include "engine/graphics/gl/CvRenderableObject_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/graphics/gl/GlBufferMap.h"

std::uint32_t glBufferUsage(std::uint8_t usage)
{
    switch (usage) {
    case 1:
        return GL_STREAM_DRAW;
    case 2:
        return GL_STATIC_DRAW;
    default:
        return GL_DYNAMIC_DRAW;
    }
}

CvBuffer_Gl*& boundArrayBuffer()
{
    static CvBuffer_Gl* bound = nullptr;
    return bound;
}

CvBuffer_Gl::CvBuffer_Gl(std::uint8_t usageCode)
    : CvBuffer(usageCode)
    , glUsage_(glBufferUsage(usageCode))
{
}

CvBuffer_Gl::~CvBuffer_Gl()
{
    if (boundArrayBuffer() == this)
        boundArrayBuffer() = static_cast<CvBuffer_Gl*>(vertexBufferRegistry().at(0));
    if (boundArrayBuffer() == this)
        boundArrayBuffer() = nullptr;
    if (glName_ != 0) {
        // GL may hand a deleted name out again, so renderable objects must forget it before the
        // delete; a new buffer with the same name could otherwise pass for the old one.
        CvRenderableObject_Gl::forgetVertexBufferEverywhere(glName_);
        glApi().DeleteBuffers(1, &glName_);
        glName_ = 0;
    }
}

void CvBuffer_Gl::bind()
{
    if (boundArrayBuffer() == this)
        return;
    boundArrayBuffer() = this;
    glApi().BindBuffer(GL_ARRAY_BUFFER, glName_);
}

void* CvBuffer_Gl::mapWithUsage(std::uint8_t newUsage, std::int32_t length)
{
    // Changing the usage makes no GL call. The new word is passed on by the map below and by later
    // uploads.
    if (newUsage != usage) {
        usage = newUsage;
        glUsage_ = glBufferUsage(newUsage);
    }
    return map(length);
}

void CvBuffer_Gl::setData(std::int32_t length, const void* bytes)
{
    size = length;
    if (glName_ == 0) {
        glApi().GenBuffers(1, &glName_);
        // A new name must be bound even when this object was the last one bound.
        if (boundArrayBuffer() == this)
            boundArrayBuffer() = nullptr;
    }
    bind();
    glApi().BufferData(GL_ARRAY_BUFFER, length, bytes, glUsage_);
}

void* CvBuffer_Gl::map(std::int32_t length)
{
    if (glName_ == 0) {
        glApi().GenBuffers(1, &glName_);
        if (boundArrayBuffer() == this)
            boundArrayBuffer() = nullptr;
    }
    bind();
    const bool orphaned = prepareGlBufferMap(GL_ARRAY_BUFFER, { size, glUsage_, keepStorage, orphanOnMap }, length);
    return mapStorage(length, orphaned);
}

void* CvBuffer_Gl2::mapStorage(std::int32_t length, bool /*justOrphaned*/)
{
    return staging_.map(GL_ARRAY_BUFFER, length);
}

void CvBuffer_Gl2::unmap()
{
    // Another buffer may have been bound since map, and the unmap acts on the bound one.
    bind();
    staging_.unmap(GL_ARRAY_BUFFER);
}

void* CvBuffer_Gl3::mapStorage(std::int32_t length, bool justOrphaned)
{
    return mapGlBufferRange(GL_ARRAY_BUFFER, length, orphanOnMap, justOrphaned);
}

void CvBuffer_Gl3::unmap()
{
    bind();
    glApi().UnmapBuffer(GL_ARRAY_BUFFER);
}
