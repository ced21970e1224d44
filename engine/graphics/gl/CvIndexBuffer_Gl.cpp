/*
 * Manages the GL buffer that holds index data. The ELEMENT_ARRAY_BUFFER binding is part of the
 * vertex array state, so binds go through the renderable objects, which track it, with a plain GL
 * bind when no default object exists. Uploads, maps and unmaps call bind first, and names are
 * generated on first use.
 */
#include "engine/graphics/gl/CvIndexBuffer_Gl.h"

#include "engine/graphics/gl/CvBuffer_Gl.h"
#include "engine/graphics/gl/CvRenderableObject_Gl.h"
#include "engine/graphics/gl/GlApi.h"
#include "engine/graphics/gl/GlBufferMap.h"

CvIndexBuffer_Gl::CvIndexBuffer_Gl(std::uint8_t usageCode)
    : CvIndexBuffer(usageCode)
    , glUsage_(glBufferUsage(usageCode))
{
}

CvIndexBuffer_Gl::~CvIndexBuffer_Gl()
{
    if (glName_ != 0)
        CvRenderableObject_Gl::forgetElementBufferEverywhere(glName_);
    releaseGpuBuffer();
}

// Can be called repeatedly: without a name it just resets the fields. cpuDirty marks the indices
// as needing another upload, and renderables forget the name before GL can reuse it.
void CvIndexBuffer_Gl::releaseGpuBuffer()
{
    cpuDirty = true;
    if (glName_ != 0) {
        CvRenderableObject_Gl::forgetElementBufferEverywhere(glName_);
        glApi().DeleteBuffers(1, &glName_);
    }
    glName_ = 0;
    gpuSize = 0;
}

void CvIndexBuffer_Gl::bindToCurrentRenderable()
{
    if (glName_ == 0)
        glApi().GenBuffers(1, &glName_);
    if (CvRenderableObject_Gl* current = CvRenderableObject_Gl::current())
        current->bindIndexBuffer(glName_);
    else
        bindToDefaultRenderable();
}

void CvIndexBuffer_Gl::bindToDefaultRenderable()
{
    if (glName_ == 0)
        glApi().GenBuffers(1, &glName_);
    if (CvRenderableObject_Gl* fallback = CvRenderableObject_Gl::defaultObject()) {
        fallback->makeCurrent();
        fallback->bindIndexBuffer(glName_);
    } else {
        glApi().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, glName_);
    }
}

void CvIndexBuffer_Gl::bind()
{
    if (glName_ == 0)
        glApi().GenBuffers(1, &glName_);
    CvRenderableObject_Gl* current = CvRenderableObject_Gl::current();
    // When the current renderable already uses this buffer nothing changes. Otherwise the default
    // object is made current, so that the upload does not replace another renderable's index
    // buffer.
    if (current == nullptr || current->elementBuffer() != glName_)
        bindToDefaultRenderable();
}

void CvIndexBuffer_Gl::setData(const void* bytes, std::int32_t size)
{
    bind();
    GlApi& gl = glApi();
    // Respecifying the old size with no data lets the driver detach storage that pending draws
    // still read, instead of waiting for them. A size of 0 means there is none yet.
    if (gpuSize != 0)
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, gpuSize, nullptr, glUsage_);
    gpuSize = size;
    gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, size, bytes, glUsage_);
}

void* CvIndexBuffer_Gl::map(std::int32_t length)
{
    bind();
    const bool orphaned
        = prepareGlBufferMap(GL_ELEMENT_ARRAY_BUFFER, { gpuSize, glUsage_, keepStorage, orphanOnMap }, length);
    return mapStorage(length, orphaned);
}

void* CvIndexBuffer_Gl2::mapStorage(std::int32_t length, bool /*justOrphaned*/)
{
    return staging_.map(GL_ELEMENT_ARRAY_BUFFER, length);
}

void CvIndexBuffer_Gl2::unmap()
{
    bind();
    staging_.unmap(GL_ELEMENT_ARRAY_BUFFER);
}

void* CvIndexBuffer_Gl3::mapStorage(std::int32_t length, bool justOrphaned)
{
    return mapGlBufferRange(GL_ELEMENT_ARRAY_BUFFER, length, orphanOnMap, justOrphaned);
}

void CvIndexBuffer_Gl3::unmap()
{
    // A different renderable may have become current since map, taking its own index binding with
    // it.
    bind();
    glApi().UnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
}
