/*
 * Hands out a pointer for writing a buffer; `unmap` must follow with the same buffer bound.
 */
#include "engine/graphics/gl/GlStagingMap.h"

#include "engine/graphics/gl/GlApi.h"

void* GlStagingMap::map(std::uint32_t target, std::int32_t length)
{
    GlApi& gl = glApi();
    if (gl.MapBufferOES != nullptr)
        return gl.MapBufferOES(target, GL_WRITE_ONLY_OES);
    staging_.assign(static_cast<std::size_t>(length > 0 ? length : 0), 0);
    mapped_ = true;
    return staging_.data();
}

void GlStagingMap::unmap(std::uint32_t target)
{
    GlApi& gl = glApi();
    // Set only when `map` used the CPU copy, so it tells which way the data must go back.
    if (mapped_) {
        mapped_ = false;
        gl.BufferSubData(target, 0, static_cast<GLsizeiptr>(staging_.size()), staging_.data());
        return;
    }
    if (gl.UnmapBufferOES != nullptr)
        gl.UnmapBufferOES(target);
}
