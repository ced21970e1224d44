// The OpenGL ES uniform buffers: real uniform buffers bound at an offset on OpenGL ES 3,
// and on OpenGL ES 2 a CPU copy whose block members feed the shader's uniform linkers.
#pragma once

#include "engine/graphics/CvUniformBuffer.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

class CvShaderUniformLinker;

// What a uniform buffer needs of a shader to bind its blocks. The shader module installs
// the functions that answer it for a `CvShader` (`setUniformBlockShaderAccess`).
struct UniformBlockShaderAccess {
    // The shader's vertex-stage uniform block indices of a block kind (empty on ES 2).
    std::function<std::vector<int>(CvShader* shader, int blockKind)> blockIndices;
    // The shader's uniform linkers, in order.
    std::function<std::span<CvShaderUniformLinker* const>(CvShader* shader)> linkers;
    // Binds a uniform block of the shader's program to a binding point.
    std::function<void(CvShader* shader, int blockIndex, int bindingPoint)> setBlockBinding;
};
void setUniformBlockShaderAccess(UniformBlockShaderAccess access);

class CvUniformBuffer_Gl : public CvUniformBuffer {
public:
    ~CvUniformBuffer_Gl() override;

    void bindToShader(CvShader* shader, std::int32_t offset) override;
    void setRingSize(int /*count*/) override { }
    void advanceRing() override { }

    // The binding algorithm: with no block indices (ES 2), the linkers of this block kind
    // get their values from the CPU copy at `offset`; otherwise each block index gets its
    // binding point and the buffer range at `offset` (growing by the block stride).
    void bindToBlocks(std::span<const int> blockIndices, std::span<CvShaderUniformLinker* const> linkers,
        const std::function<void(int blockIndex, int bindingPoint)>& setBlockBinding, std::int32_t offset);

    std::uint32_t glName() const { return glName_; }
    const std::uint8_t* clientCopy() const { return clientCopy_.data(); }
    std::int32_t clientCopyLength() const { return static_cast<std::int32_t>(clientCopy_.size()); }

    // Binding point of the i-th block of a kind: kind + 1 for the first; further "Global"
    // blocks i + 6, further "Light" blocks i + 7.
    static int bindingPoint(int blockKind, int index);

protected:
    CvUniformBuffer_Gl(std::uint8_t blockKind, std::uint8_t usage);
    // Binds UNIFORM_BUFFER through the process-wide cache of the last bound one.
    void bindBuffer();
    // Back to the slot-0 buffer and UNIFORM_BUFFER 0.
    void unbindBuffer();

    std::uint32_t glName_ = 0;
    std::uint32_t glUsage_ = 0;
    std::vector<std::uint8_t> clientCopy_;
};

class CvUniformBuffer_Gl2 : public CvUniformBuffer_Gl {
public:
    CvUniformBuffer_Gl2(std::uint8_t blockKind, std::uint8_t usage)
        : CvUniformBuffer_Gl(blockKind, usage)
    {
    }
    void setData(const void* bytes, std::int32_t length) override;
    void* map(std::int32_t /*length*/) override { return nullptr; }
    void unmap() override { }
};

class CvUniformBuffer_Gl3 : public CvUniformBuffer_Gl {
public:
    CvUniformBuffer_Gl3(std::uint8_t blockKind, std::uint8_t usage)
        : CvUniformBuffer_Gl(blockKind, usage)
    {
    }
    void setData(const void* bytes, std::int32_t length) override;
    void* map(std::int32_t length) override;
    void unmap() override;

private:
    // Makes the GL name when missing, binds the buffer and gives it `length` bytes of fresh
    // (orphaned) storage.
    void respecify(std::int32_t length);
};
