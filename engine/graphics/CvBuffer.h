// The GPU vertex buffer and the registry of live vertex buffers.
#pragma once

#include "engine/graphics/SlotRegistry.h"

#include <cstdint>

// Filled by whole uploads (`setData`) or by mapping. Every live buffer holds a slot in the
// vertex-buffer registry; slot 0 belongs to the buffer the driver makes at construction.
// Used under the graphics lock on the drawing thread.
class CvBuffer {
public:
    virtual ~CvBuffer();
    CvBuffer(const CvBuffer&) = delete;
    CvBuffer& operator=(const CvBuffer&) = delete;

    // True once GPU storage exists.
    virtual bool isCreated() const = 0;
    // Changes the usage code (when it differs), then maps `size` bytes.
    virtual void* mapWithUsage(std::uint8_t usage, std::int32_t size) = 0;
    // Replaces the whole storage by `size` bytes (null: uninitialised storage).
    virtual void setData(std::int32_t size, const void* bytes) = 0;
    // Returns a writable area of `size` bytes (null when the platform's map fails).
    virtual void* map(std::int32_t size) = 0;
    virtual void unmap() = 0;

    std::int32_t size = 0;
    void* mappedPointer = nullptr;
    std::uint8_t usage = 0;
    // A map that fits in the existing storage reuses it instead of re-specifying it.
    bool keepStorage = false;
    // Before re-specifying, the old storage is orphaned; OpenGL ES 3 maps also invalidate.
    bool orphanOnMap = false;
    std::uint16_t slot() const { return slot_; }
    // A process-wide number unique to this buffer's life: attribute caches that remember it
    // never mistake a later buffer in the same slot or GL name for this one.
    std::uint32_t generation() const { return generation_; }

protected:
    explicit CvBuffer(std::uint8_t usage);

private:
    std::uint16_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

SlotRegistry<CvBuffer>& vertexBufferRegistry();
