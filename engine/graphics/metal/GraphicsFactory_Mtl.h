// The Metal graphics factory and the Metal listeners of the graphics-context events.
#pragma once

#include "engine/graphics/GraphicsFactory.h"

// Usage 2 (static) is passed as 0 for the three buffer kinds: a Metal buffer starts dynamic
// and only a later usage change makes it static.
class GraphicsFactory_Mtl : public GraphicsFactory {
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

    static std::uint8_t metalUsage(std::uint8_t usage);
};

// Registers the Metal listeners of graphics-context events 4 (factory) and 5 (driver), which
// act when the back-end kind is Metal. The unit's start-up object calls it; calling it again
// does nothing.
void registerMtlGraphicsListeners();
