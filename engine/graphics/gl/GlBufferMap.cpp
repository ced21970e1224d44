/*
 * Readies the bound buffer's storage and maps it for writing; the result of `prepareGlBufferMap`
 * answers `justOrphaned` in `mapGlBufferRange`, so storage is not discarded twice.
 */
#include "engine/graphics/gl/GlBufferMap.h"

#include "engine/graphics/gl/GlApi.h"

bool prepareGlBufferMap(std::uint32_t target, GlBufferMapState state, std::int32_t length)
{
    GlApi& gl = glApi();
    const std::int32_t old = state.storageSize;
    // With 1024 bytes of kept storage, a request for 256 returns early below and one for 2048
    // specifies 2048.
    if (!(state.keepStorage && old >= length))
        state.storageSize = length;
    if (old != 0 && state.keepStorage && state.storageSize <= old)
        return false;
    bool orphaned = false;
    if (old >= 1 && state.orphanOnMap) {
        gl.BufferData(target, old, nullptr, state.glUsage);
        orphaned = true;
    }
    gl.BufferData(target, state.storageSize, nullptr, state.glUsage);
    return orphaned;
}

void* mapGlBufferRange(std::uint32_t target, std::int32_t length, bool orphanOnMap, bool justOrphaned)
{
    GLbitfield access = GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_WRITE_BIT;
    if (orphanOnMap && !justOrphaned)
        access |= GL_MAP_INVALIDATE_BUFFER_BIT;
    return glApi().MapBufferRange(target, 0, length, access);
}
