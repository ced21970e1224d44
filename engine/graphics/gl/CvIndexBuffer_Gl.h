// The OpenGL ES index buffers: one class per API version (they differ only in mapping).
#pragma once

#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/gl/GlStagingMap.h"

#include <cstdint>
#include <vector>

// ELEMENT_ARRAY_BUFFER binding belongs to the vertex array of the current renderable
// object, so binds go through that renderable's element-buffer cache.
class CvIndexBuffer_Gl : public CvIndexBuffer {
public:
    ~CvIndexBuffer_Gl() override;

    bool isCreated() const override { return glName_ != 0; }
    void releaseGpuBuffer() override;
    void setData(const void* bytes, std::int32_t size) override;
    void* map(std::int32_t size) override;

    // Makes the GL name when missing and binds it to the current renderable object.
    virtual void bindToCurrentRenderable();
    // The same through the process-wide default renderable object (registry slot 0).
    virtual void bindToDefaultRenderable();
    // Makes sure the buffer is the bound element buffer.
    virtual void bind();

    std::uint32_t glName() const { return glName_; }
    std::uint32_t glUsage() const { return glUsage_; }

protected:
    explicit CvIndexBuffer_Gl(std::uint8_t usage);
    virtual void* mapStorage(std::int32_t length, bool justOrphaned) = 0;

    std::uint32_t glName_ = 0;
    std::uint32_t glUsage_ = 0;
};

class CvIndexBuffer_Gl2 : public CvIndexBuffer_Gl {
public:
    explicit CvIndexBuffer_Gl2(std::uint8_t usage)
        : CvIndexBuffer_Gl(usage)
    {
    }
    void unmap() override;

protected:
    void* mapStorage(std::int32_t length, bool justOrphaned) override;

private:
    // Without GL_OES_mapbuffer a map writes into a copy, which `unmap` uploads.
    GlStagingMap staging_;
};

class CvIndexBuffer_Gl3 : public CvIndexBuffer_Gl {
public:
    explicit CvIndexBuffer_Gl3(std::uint8_t usage)
        : CvIndexBuffer_Gl(usage)
    {
    }
    void unmap() override;

protected:
    void* mapStorage(std::int32_t length, bool justOrphaned) override;
};
