// The Metal vertex buffer over its Metal buffer storage.
#pragma once

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/metal/MetalBufferStorage.h"

class CvBuffer_Mtl : public CvBuffer {
public:
    explicit CvBuffer_Mtl(std::uint8_t usage);
    ~CvBuffer_Mtl() override;

    bool isCreated() const override;
    void* mapWithUsage(std::uint8_t usage, std::int32_t size) override;
    // A size of 0 leaves the buffer without storage.
    void setData(std::int32_t size, const void* bytes) override;
    void* map(std::int32_t size) override;
    void unmap() override;

    MetalBufferStorage& storage() { return storage_; }
    mtl::Buffer* metalBuffer() const { return storage_.current(); }

private:
    MetalBufferStorage storage_;
};
