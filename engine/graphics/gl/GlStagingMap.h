// GlStagingMap: the write mapping of an OpenGL ES 2 buffer, through GL_OES_mapbuffer or,
// without it, through a CPU copy uploaded on unmap.
#pragma once

#include <cstdint>
#include <vector>

// Shared by the OpenGL ES 2 vertex and index buffers; `target` is the GL binding point
// (ARRAY_BUFFER or ELEMENT_ARRAY_BUFFER) whose buffer the caller has bound.
class GlStagingMap {
public:
    // The bound buffer's storage (MapBufferOES) or a zeroed copy of `length` bytes.
    void* map(std::uint32_t target, std::int32_t length);
    // Uploads the copy into the bound buffer, or unmaps its storage.
    void unmap(std::uint32_t target);

private:
    std::vector<std::uint8_t> staging_;
    bool mapped_ = false;
};
