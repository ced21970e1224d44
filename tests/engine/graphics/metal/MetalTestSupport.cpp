/*
 * Brings the Metal back-end up on a recording device for each test and takes it down again. SetUp
 * resets the globals, installs the device, chooses the API, sets the screen size, creates the
 * graphics under the graphics lock and attaches a layer. The helpers then read the device's call
 * log, or make textures and framebuffers that the fixture owns until TearDown.
 */
#include "MetalTestSupport.h"

#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/metal/GraphicsFactory_Mtl.h"
#include "engine/graphics/metal/MetalDepthStencilCache.h"

// Runs at both ends of a test, so one that stopped half-way leaves no state behind for the next.
void resetMetalGraphicsForTests()
{
    resetShaderCacheForTests();
    resetGraphicsBootstrapForTests();
    resetScreenMetricsForTests();
    vertexBufferRegistry().reset();
    indexBufferRegistry().reset();
    uniformBufferRegistry().reset();
    textureRegistry().reset();
    framebufferRegistry().reset();
    renderableRegistry().reset();
    setCurrentFramebuffer(nullptr);
    setPlatformMetalDevice(nullptr);
    MetalDepthStencilCache::instance().reset();
    mtl::resetStandInDeviceForTests();
}

void MetalGraphicsTest::SetUp()
{
    resetMetalGraphicsForTests();
    // The request has to come before the default device is created, as it decides that the
    // recording device is handed out.
    mtl::requestStandInDevice(true);
    device_ = mtl::createSystemDefaultDevice();
    ASSERT_NE(device_, nullptr);
    setPlatformMetalDevice(device_);
    setGraphicsApi(GRAPHICS_API_METAL, 10);
    registerMtlGraphicsListeners();
    setPendingScreenSize(screenWidth, screenHeight);
    applyPendingScreenSize();
    lockGraphics();
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    ASSERT_NE(getMtlDriver(), nullptr);
    layer_ = std::make_shared<mtl::Layer>();
    layer_->device = device_;
    layer_->drawableWidth = screenWidth;
    layer_->drawableHeight = screenHeight;
    driver().layer = layer_;
    driver().drawableWaitLimitSeconds = 0.0f;
    // Drops the calls made by the setup itself, so that tests count from an empty log.
    clearCalls();
}

void MetalGraphicsTest::TearDown()
{
    // The fixture's objects are destroyed while the graphics they were made with still exist.
    framebuffers_.clear();
    textures_.clear();
    // A failed assertion in SetUp skips the test body but not TearDown, so the API may not have
    // been chosen nor the lock taken.
    if (getGraphicsApiKind() != GRAPHICS_API_NONE) {
        destroyGraphics();
        unlockGraphics();
    }
    device_.reset();
    resetMetalGraphicsForTests();
}

std::vector<mtl::MetalCall> MetalGraphicsTest::calls(const std::string& method) const
{
    std::vector<mtl::MetalCall> out;
    for (const mtl::MetalCall& call : device_->calls()) {
        if (method.empty() || call.method == method)
            out.push_back(call);
    }
    return out;
}

std::vector<std::string> MetalGraphicsTest::callLines() const
{
    std::vector<std::string> out;
    for (const mtl::MetalCall& call : device_->calls())
        out.push_back(call.arguments.empty() ? call.method : call.method + " " + call.arguments);
    return out;
}

void MetalGraphicsTest::beginFrame()
{
    driver().beginFrame();
    driver().beginCommandBuffer();
}

// The fixture keeps ownership and the pointer holds until TearDown, even when the vector grows.
// Sizes are narrowed to 16 bits and the mip count to 8, so larger arguments would be cut.
CvTexture* MetalGraphicsTest::makeTexture(
    std::uint32_t flags, std::uint8_t format, int width, int height, int mipLevels, std::int8_t kind)
{
    textures_.push_back(getGraphicsFactory()->createTexture());
    CvTexture* texture = textures_.back().get();
    texture->configure(flags, kind, format, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height),
        static_cast<std::uint8_t>(mipLevels), 0);
    return texture;
}

CvFramebuffer* MetalGraphicsTest::makeFramebuffer()
{
    framebuffers_.push_back(getGraphicsFactory()->createFramebuffer());
    return framebuffers_.back().get();
}
