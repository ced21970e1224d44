// The Metal uniform buffer: its block instances in a Metal buffer storage whose copies rotate,
// bound to the shader's vertex and fragment arguments of its block kind.
#pragma once

#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/metal/MetalBufferStorage.h"

class CvUniformBuffer_Mtl : public CvUniformBuffer {
public:
    CvUniformBuffer_Mtl(std::uint8_t blockKind, std::uint8_t usage);
    ~CvUniformBuffer_Mtl() override;

    void setData(const void* bytes, std::int32_t length) override;
    void* map(std::int32_t length) override;
    void unmap() override;
    // Nothing without storage or without a current Metal framebuffer.
    void bindToShader(CvShader* shader, std::int32_t offset) override;
    void setRingSize(int count) override { storage_.setRingCount(count); }
    void advanceRing() override { storage_.advanceRing(); }

    MetalBufferStorage& storage() { return storage_; }

private:
    MetalBufferStorage storage_;
};
