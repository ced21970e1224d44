// The GPU index buffer with its optional CPU copy, and the registry of live index buffers.
#pragma once

#include "engine/graphics/SlotRegistry.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

// Index data may be kept in a CPU copy (malloc'd) that is uploaded lazily by
// `uploadIfDirty`; the GPU buffer can be dropped (`releaseGpuBuffer`) and rebuilt from it.
// Used under the graphics lock on the drawing thread.
class CvIndexBuffer {
public:
    virtual ~CvIndexBuffer();
    CvIndexBuffer(const CvIndexBuffer&) = delete;
    CvIndexBuffer& operator=(const CvIndexBuffer&) = delete;

    virtual bool isCreated() const = 0;
    // Uploads the CPU copy when it changed since the last upload.
    virtual void uploadIfDirty();
    // Drops the GPU buffer; the next `uploadIfDirty` rebuilds it from the CPU copy.
    virtual void releaseGpuBuffer() = 0;
    virtual void setData(const void* bytes, std::int32_t size) = 0;
    virtual void* map(std::int32_t size) = 0;
    virtual void unmap() = 0;

    // CPU copy. Each of these marks the copy dirty.
    // A new zero-filled copy of `size` bytes (the old one is freed).
    std::uint8_t* allocCpuData(std::uint32_t size, bool freeAfterUpload);
    // Takes ownership of malloc'd bytes.
    void adoptCpuData(std::uint8_t* bytes, std::uint32_t size, bool freeAfterUpload);
    // Grows the copy to at least `size` bytes; a copy that is large enough is returned as is.
    std::uint8_t* reserveCpuData(std::uint32_t size, bool freeAfterUpload, bool keepContents);
    // Removes `count` bytes at `offset` (cut to the copy's end; nothing for an offset
    // beyond it).
    void eraseCpuRange(std::uint32_t offset, std::int32_t count);
    void releaseCpuData();

    std::uint8_t* cpuData() const { return cpuData_.get(); }
    std::uint32_t cpuLength() const { return cpuLength_; }
    bool cpuDirty = false;
    bool freeCpuAfterUpload = false;
    std::uint8_t usage = 0;
    std::int32_t gpuSize = 0;
    bool keepStorage = false;
    bool orphanOnMap = false;
    std::uint16_t slot() const { return slot_; }

protected:
    explicit CvIndexBuffer(std::uint8_t usage);

private:
    struct FreeDeleter {
        void operator()(std::uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<std::uint8_t, FreeDeleter> cpuData_;
    std::uint32_t cpuLength_ = 0;
    std::uint16_t slot_ = 0;
};

SlotRegistry<CvIndexBuffer>& indexBufferRegistry();
