// The OpenGL ES vertex buffers: one class per API version (they differ only in mapping).
#pragma once

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/gl/GlStagingMap.h"

#include <cstdint>
#include <vector>

// GL usage word of a usage code: DYNAMIC_DRAW for 0 (and any other value), STREAM_DRAW
// for 1, STATIC_DRAW for 2.
std::uint32_t glBufferUsage(std::uint8_t usage);

class CvBuffer_Gl : public CvBuffer {
public:
    ~CvBuffer_Gl() override;

    bool isCreated() const override { return glName_ != 0; }
    void* mapWithUsage(std::uint8_t usage, std::int32_t size) override;
    void setData(std::int32_t size, const void* bytes) override;
    void* map(std::int32_t size) override;
    // Binds ARRAY_BUFFER through the process-wide cache of the last bound array buffer.
    void bind();

    std::uint32_t glName() const { return glName_; }
    std::uint32_t glUsage() const { return glUsage_; }

protected:
    explicit CvBuffer_Gl(std::uint8_t usage);
    // Maps the bound storage; `justOrphaned` when step 5 re-specified it after orphaning.
    virtual void* mapStorage(std::int32_t length, bool justOrphaned) = 0;

    std::uint32_t glName_ = 0;
    std::uint32_t glUsage_ = 0;
};

class CvBuffer_Gl2 : public CvBuffer_Gl {
public:
    explicit CvBuffer_Gl2(std::uint8_t usage)
        : CvBuffer_Gl(usage)
    {
    }
    void unmap() override;

protected:
    void* mapStorage(std::int32_t length, bool justOrphaned) override;

private:
    // Without GL_OES_mapbuffer a map writes into a copy, which `unmap` uploads.
    GlStagingMap staging_;
};

class CvBuffer_Gl3 : public CvBuffer_Gl {
public:
    explicit CvBuffer_Gl3(std::uint8_t usage)
        : CvBuffer_Gl(usage)
    {
    }
    void unmap() override;

protected:
    void* mapStorage(std::int32_t length, bool justOrphaned) override;
};

// The process-wide cache of the last bound ARRAY_BUFFER (null: unknown).
CvBuffer_Gl*& boundArrayBuffer();
