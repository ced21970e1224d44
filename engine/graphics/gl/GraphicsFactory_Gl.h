// The OpenGL ES graphics factories: `GraphicsFactory_Gl` (OpenGL ES 2) and
// `GraphicsFactory_Gl3` (OpenGL ES 3, which replaces only the three buffer operations).
#pragma once

#include "engine/graphics/GraphicsFactory.h"

#include <functional>

class GraphicsFactory_Gl : public GraphicsFactory {
public:
    std::unique_ptr<CvBuffer> createBuffer(std::uint8_t usage) override;
    std::unique_ptr<CvIndexBuffer> createIndexBuffer(std::uint8_t usage) override;
    std::unique_ptr<CvShaderPipeline> createShaderPipeline() override;
    std::unique_ptr<CvRenderableObject> createRenderableObject() override;
    std::unique_ptr<CvFramebuffer> createFramebuffer() override;
    std::unique_ptr<CvTexture> createTexture() override;
    std::unique_ptr<CvUniformBuffer> createUniformBuffer(std::uint8_t blockKind, std::uint8_t usage) override;
    std::unique_ptr<CvShader> createShader(const std::string& name, const std::array<std::uint8_t, 16>& key) override;
    std::unique_ptr<CvShaderUniformLinker> createShaderUniformLinker(std::uint8_t typeCode) override;
};

class GraphicsFactory_Gl3 : public GraphicsFactory_Gl {
public:
    std::unique_ptr<CvBuffer> createBuffer(std::uint8_t usage) override;
    std::unique_ptr<CvIndexBuffer> createIndexBuffer(std::uint8_t usage) override;
    std::unique_ptr<CvUniformBuffer> createUniformBuffer(std::uint8_t blockKind, std::uint8_t usage) override;
};

// The OpenGL ES shader class belongs to the shader module, which installs its constructor
// here; without it the factory makes no shaders.
struct GlShaderConstructors {
    std::function<std::unique_ptr<CvShader>(const std::string& name, const std::array<std::uint8_t, 16>& key)> shader;
};
void setGlShaderConstructors(GlShaderConstructors constructors);

// Registers the OpenGL ES listeners of graphics-context events 4 (factory) and 5 (driver)
// once per process. The unit's start-up object calls it; calling it again does nothing.
void registerGlGraphicsListeners();
