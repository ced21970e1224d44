// Back-end-free stand-ins of the GPU classes for the tests of the neutral graphics code.
#pragma once

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvTexture.h"

#include <vector>

// Records the back-end calls the neutral texture code makes.
class FakeTexture : public CvTexture {
public:
    void addFramebufferRef(CvFramebuffer* framebuffer) override { framebufferUsers_.push_back(framebuffer); }
    void removeFramebufferRef(CvFramebuffer* framebuffer) override { std::erase(framebufferUsers_, framebuffer); }
    void useAsDisplaySurface() override { displaySurface_ = !isDepthOrStencilFormat(); }
    void applyCompareMode() override { ++compareApplied; }
    void applyWrapMode() override { ++wrapApplied; }
    void applyFilterMode() override { ++filterApplied; }

    int releases = 0;
    int selects = 0;
    int writes = 0;
    int wrapApplied = 0;
    int filterApplied = 0;
    int compareApplied = 0;

protected:
    void selectFormat(std::uint32_t, std::int8_t, std::uint8_t, std::uint16_t, std::uint16_t, std::uint8_t) override
    {
        ++selects;
    }
    void writeLevel(const void*, int, int, int, int) override { ++writes; }
    void createRenderStorage() override { }
    void destroyGpuTexture() override { ++releases; }
};

class FakeFramebuffer : public CvFramebuffer {
public:
    void buildAttachments() override { dirty_ = false; }
    void releaseGpuObjects() override { dirty_ = true; }
    void bindImpl(bool) override { ++binds; }
    int binds = 0;
};

class FakeIndexBuffer : public CvIndexBuffer {
public:
    FakeIndexBuffer()
        : CvIndexBuffer(2)
    {
    }
    bool isCreated() const override { return uploads > 0; }
    void releaseGpuBuffer() override { cpuDirty = true; }
    void setData(const void* bytes, std::int32_t size) override
    {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        uploaded.assign(p, p + size);
        ++uploads;
    }
    void* map(std::int32_t) override { return nullptr; }
    void unmap() override { }
    std::vector<std::uint8_t> uploaded;
    int uploads = 0;
};
