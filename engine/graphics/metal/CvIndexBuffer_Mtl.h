// The Metal index buffer over its Metal buffer storage.
#pragma once

#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/metal/MetalBufferStorage.h"

class CvIndexBuffer_Mtl : public CvIndexBuffer {
public:
    explicit CvIndexBuffer_Mtl(std::uint8_t usage);
    ~CvIndexBuffer_Mtl() override;

    bool isCreated() const override;
    // The next upload re-creates the buffer in the same storage mode.
    void releaseGpuBuffer() override;
    void setData(const void* bytes, std::int32_t size) override;
    void* map(std::int32_t size) override;
    void unmap() override;

    MetalBufferStorage& storage() { return storage_; }
    mtl::Buffer* metalBuffer() const { return storage_.current(); }

private:
    MetalBufferStorage storage_;
};
