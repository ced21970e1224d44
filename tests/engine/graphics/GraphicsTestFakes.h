// Back-end-free stand-ins of the GPU classes for the tests of the neutral graphics code.
#pragma once

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvShaderUniformLinker.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsFactory.h"

#include <memory>
#include <string>
#include <vector>

// Records the back-end calls the neutral texture code makes.
class FakeTexture : public CvTexture {
public:
    // Appends without looking for duplicates, so a framebuffer added twice is held twice. Removal
    // erases all equal entries in one call.
    void addFramebufferRef(CvFramebuffer* framebuffer) override { framebufferUsers_.push_back(framebuffer); }
    void removeFramebufferRef(CvFramebuffer* framebuffer) override { std::erase(framebufferUsers_, framebuffer); }
    // A depth or stencil texture is refused as a display surface, so the flag depends on the
    // format held at the time of the call.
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
    // The chosen format is not kept; a test can check just how often a selection was made.
    void selectFormat(std::uint32_t, std::int8_t, std::uint8_t, std::uint16_t, std::uint16_t, std::uint8_t) override
    {
        ++selects;
    }
    // The pixel pointer is not read, so a test may pass any pointer and check the number of
    // writes.
    void writeLevel(const void*, int, int, int, int) override { ++writes; }
    void createRenderStorage() override { }
    void destroyGpuTexture() override { ++releases; }
};

class FakeFramebuffer : public CvFramebuffer {
public:
    // Building and releasing move dirty_ in opposite directions, which lets the base class's
    // rebuild logic run without GPU objects.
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
    // Becomes true with the first setData. A release does not lower the upload count; it marks the
    // CPU copy dirty instead.
    bool isCreated() const override { return uploads > 0; }
    void releaseGpuBuffer() override { cpuDirty = true; }
    void setData(const void* bytes, std::int32_t size) override
    {
        const auto* p = static_cast<const std::uint8_t*>(bytes);
        // Copies the bytes, as the caller's memory may be gone when the test looks. Each upload
        // replaces the one before, so this holds the latest alone.
        uploaded.assign(p, p + size);
        ++uploads;
    }
    // Mapping gives no memory; contents reach this fake through setData.
    void* map(std::int32_t) override { return nullptr; }
    void unmap() override { }
    std::vector<std::uint8_t> uploaded;
    int uploads = 0;
};

// A vertex buffer whose mapped bytes stay readable after the unmap.
class RecordedBuffer : public CvBuffer {
public:
    RecordedBuffer()
        : CvBuffer(2)
    {
    }
    bool isCreated() const override { return true; }
    void* mapWithUsage(std::uint8_t, std::int32_t bytes) override { return map(bytes); }
    void setData(std::int32_t, const void*) override { }
    void* map(std::int32_t bytes) override
    {
        // The fill makes bytes that were not written stand out: a test that expects zeros proves
        // that zeros were really stored. The returned pointer holds until the next map, which may
        // reallocate the storage.
        storage.assign(static_cast<std::size_t>(bytes), 0xEE);
        size = bytes;
        return storage.data();
    }
    void unmap() override { ++unmaps; }
    std::vector<std::uint8_t> storage;
    int unmaps = 0;
};

// Makes recorded vertex buffers and fake index buffers, and nothing else.
class RecordingBufferFactory : public GraphicsFactory {
public:
    std::unique_ptr<CvBuffer> createBuffer(std::uint8_t) override
    {
        auto buffer = std::make_unique<RecordedBuffer>();
        // Taken before ownership passes to the caller. It points to the newest buffer and is valid
        // only while the caller keeps that buffer.
        last = buffer.get();
        return buffer;
    }
    std::unique_ptr<CvIndexBuffer> createIndexBuffer(std::uint8_t) override
    {
        return std::make_unique<FakeIndexBuffer>();
    }
    // This and the other null results limit the factory to tests whose path needs vertex and index
    // buffers alone.
    std::unique_ptr<CvShaderPipeline> createShaderPipeline() override { return nullptr; }
    std::unique_ptr<CvRenderableObject> createRenderableObject() override { return nullptr; }
    std::unique_ptr<CvFramebuffer> createFramebuffer() override { return nullptr; }
    std::unique_ptr<CvTexture> createTexture() override { return nullptr; }
    std::unique_ptr<CvUniformBuffer> createUniformBuffer(std::uint8_t, std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvShader> createShader(const std::string&, const std::array<std::uint8_t, 16>&) override
    {
        return nullptr;
    }
    std::unique_ptr<CvShaderUniformLinker> createShaderUniformLinker(std::uint8_t) override { return nullptr; }
    RecordedBuffer* last = nullptr;
};
