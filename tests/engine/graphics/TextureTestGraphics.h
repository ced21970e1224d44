// Test stand-ins for the texture resource tests: a texture that records its uploads and a
// factory that makes it, installed as the process's graphics factory.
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
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"

#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Lets CvTexture run without a GPU: writeLevel copies what it receives into uploads,
// destroyGpuTexture counts its calls, and the remaining overrides do nothing.
class RecordingTexture : public CvTexture {
public:
    struct Upload {
        int level;
        int face;
        // Holds the argument exactly as passed, so it can be 0 while bytes still has data.
        int byteCount;
        std::vector<uint8_t> bytes; // the first bytes of the level (up to 64 KiB)
    };
    void addFramebufferRef(CvFramebuffer*) override { }
    void removeFramebufferRef(CvFramebuffer*) override { }
    void useAsDisplaySurface() override { }
    void applyCompareMode() override { }
    void applyWrapMode() override { }
    void applyFilterMode() override { }

    std::vector<Upload> uploads;
    int releases = 0;

protected:
    void selectFormat(std::uint32_t, std::int8_t, std::uint8_t, std::uint16_t, std::uint16_t, std::uint8_t) override { }
    void writeLevel(const void* bytes, int level, int face, int, int byteCount) override
    {
        size_t pixelBytes = format() == TEXTURE_FORMAT_RGB8 ? 3 : 4;
        // A positive byteCount is the size; otherwise it comes from the dimensions, so 16 x 16
        // gives 768 bytes for RGB8 and 1024 for other formats. Casting width first keeps the
        // product out of int arithmetic.
        size_t size = byteCount > 0 ? size_t(byteCount) : size_t(width()) * height() * pixelBytes;
        // The source must have at least this many readable bytes, since all of them are copied
        // below.
        size = std::min<size_t>(size, 64 * 1024);
        const auto* p = static_cast<const uint8_t*>(bytes);
        // The bytes are copied, so the record stays valid after the caller frees its pixels.
        uploads.push_back({ level, face, byteCount, std::vector<uint8_t>(p, p + size) });
    }
    void createRenderStorage() override { }
    void destroyGpuTexture() override { ++releases; }
};

// Only createTexture makes an object; code that asks for a buffer, shader or framebuffer gets
// nullptr.
class RecordingFactory : public GraphicsFactory {
public:
    std::unique_ptr<CvBuffer> createBuffer(std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvIndexBuffer> createIndexBuffer(std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvShaderPipeline> createShaderPipeline() override { return nullptr; }
    std::unique_ptr<CvRenderableObject> createRenderableObject() override { return nullptr; }
    std::unique_ptr<CvFramebuffer> createFramebuffer() override { return nullptr; }
    // The result is typed as CvTexture, so a test casts it back to RecordingTexture to read
    // uploads and releases.
    std::unique_ptr<CvTexture> createTexture() override { return std::make_unique<RecordingTexture>(); }
    std::unique_ptr<CvUniformBuffer> createUniformBuffer(std::uint8_t, std::uint8_t) override { return nullptr; }
    std::unique_ptr<CvShader> createShader(const std::string&, const std::array<std::uint8_t, 16>&) override
    {
        return nullptr;
    }
    std::unique_ptr<CvShaderUniformLinker> createShaderUniformLinker(std::uint8_t) override { return nullptr; }
};
