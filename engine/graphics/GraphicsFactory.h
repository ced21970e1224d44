// The graphics factory: the only way the engine creates GPU objects of the active back-end.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CvBuffer;
class CvFramebuffer;
class CvIndexBuffer;
class CvRenderableObject;
class CvShader;
class CvShaderPipeline;
class CvShaderUniformLinker;
class CvTexture;
class CvUniformBuffer;

// Buffer usage codes, stored in every buffer.
enum BufferUsage : std::uint8_t {
    BUFFER_USAGE_DYNAMIC = 0,
    BUFFER_USAGE_STREAM = 1,
    BUFFER_USAGE_STATIC = 2,
};

// One global instance (made by the bootstrap on graphics-context event 4 through the
// back-end's listener, deleted last by `destroyGraphics`). Holds no state. The caller owns
// every object it returns; GPU objects normally go back through the graphics front
// object's release lists. Operations the back-end does not provide (yet) return null.
class GraphicsFactory {
public:
    virtual ~GraphicsFactory() = default;

    virtual std::unique_ptr<CvBuffer> createBuffer(std::uint8_t usage) = 0;
    virtual std::unique_ptr<CvIndexBuffer> createIndexBuffer(std::uint8_t usage) = 0;
    virtual std::unique_ptr<CvShaderPipeline> createShaderPipeline() = 0;
    virtual std::unique_ptr<CvRenderableObject> createRenderableObject() = 0;
    virtual std::unique_ptr<CvFramebuffer> createFramebuffer() = 0;
    virtual std::unique_ptr<CvTexture> createTexture() = 0;
    virtual std::unique_ptr<CvUniformBuffer> createUniformBuffer(std::uint8_t blockKind, std::uint8_t usage) = 0;
    // Null when the shader module installed no constructor.
    virtual std::unique_ptr<CvShader> createShader(const std::string& name, const std::array<std::uint8_t, 16>& key)
        = 0;
    // A linker of the class for the uniform type code, with the initial record (no cache,
    // source 0, location 0, count 1, semantic 255, block kind 255, type code 11, stage 1).
    virtual std::unique_ptr<CvShaderUniformLinker> createShaderUniformLinker(std::uint8_t typeCode) = 0;

protected:
    GraphicsFactory() = default;
};
