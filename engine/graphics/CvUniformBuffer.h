// The uniform buffer: the data of one uniform-block kind for one or many instances, and the
// registry of live uniform buffers.
#pragma once

#include "engine/graphics/SlotRegistry.h"

#include <cstdint>
#include <functional>

class CvShader;

// Instances lie back to back at the driver's aligned block size (`blockSizes`). On OpenGL
// ES 3 the data lives in a GPU buffer bound at an offset; on OpenGL ES 2 the buffer keeps a
// CPU copy and feeds the block's members to the shader's uniform linkers one by one.
class CvUniformBuffer {
public:
    virtual ~CvUniformBuffer();
    CvUniformBuffer(const CvUniformBuffer&) = delete;
    CvUniformBuffer& operator=(const CvUniformBuffer&) = delete;

    virtual void setData(const void* bytes, std::int32_t length) = 0;
    // A writable area of `length` bytes, or null where mapping is not available (ES 2).
    virtual void* map(std::int32_t length) = 0;
    virtual void unmap() = 0;
    // Binds the block instance at byte `offset` to the shader's blocks of this kind.
    virtual void bindToShader(CvShader* shader, std::int32_t offset) = 0;
    virtual void setRingSize(int count) = 0;
    virtual void advanceRing() = 0;

    // Hands the buffer data owned by its owner (`deleter` empty: borrowed) that the buffer
    // frees with `deleter` on destruction or when replaced.
    void setClientData(void* data, std::function<void(void*)> deleter);
    void* clientData() const { return clientData_; }

    std::uint8_t blockKind = 0;
    std::uint8_t usage = 0;
    std::int32_t size = 0;
    std::uint16_t slot() const { return slot_; }

protected:
    CvUniformBuffer(std::uint8_t blockKind, std::uint8_t usage);

private:
    void freeClientData();

    void* clientData_ = nullptr;
    std::function<void(void*)> clientDataDeleter_;
    std::uint16_t slot_ = 0;
};

SlotRegistry<CvUniformBuffer>& uniformBufferRegistry();
