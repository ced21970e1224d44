// GlBufferMap: the map of an OpenGL ES vertex or index buffer, shared by both families: when
// the bound storage is re-specified (kept, orphaned, made anew) and how the request is mapped.
#pragma once

#include <cstdint>

// The storage a buffer keeps between maps, and its two map flags (see CvBuffer).
struct GlBufferMapState {
    std::int32_t& storageSize; // bytes of storage last specified; updated by the map
    std::uint32_t glUsage;
    bool keepStorage;
    bool orphanOnMap;
};

// Prepares the storage of the buffer bound to `target` for a write map of `length` bytes:
// reuses it when it may be kept and is large enough, else orphans the old storage (when asked)
// and specifies `length` bytes. Returns whether the old storage was explicitly orphaned.
//
// The map that follows covers the `length` bytes asked for, never the whole kept storage: the
// caller writes only those, and the bytes past them stay as they are.
bool prepareGlBufferMap(std::uint32_t target, GlBufferMapState state, std::int32_t length);

// The OpenGL ES 3 write map of the first `length` bytes: unsynchronised; with `orphanOnMap`
// the buffer is invalidated too, unless it was explicitly orphaned just before.
void* mapGlBufferRange(std::uint32_t target, std::int32_t length, bool orphanOnMap, bool justOrphaned);
