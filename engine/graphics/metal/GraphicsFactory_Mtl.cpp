/*
 * Connects the Metal back end to the engine's graphics start-up and builds the Metal version of
 * each graphics object. Two event listeners, registered once at start-up, install the factory and
 * then the driver, but act only while the selected API is Metal. After that the engine works
 * through the abstract factory, whose create methods hand a newly made object to the caller, who
 * owns it. The methods that take a usage code pass it through metalUsage first.
 */
#include "engine/graphics/metal/GraphicsFactory_Mtl.h"

#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/metal/CvBuffer_Mtl.h"
#include "engine/graphics/metal/CvFramebuffer_Mtl.h"
#include "engine/graphics/metal/CvIndexBuffer_Mtl.h"
#include "engine/graphics/metal/CvRenderableObject_Mtl.h"
#include "engine/graphics/metal/CvShaderPipeline_Mtl.h"
#include "engine/graphics/metal/CvShaderUniformLinker_Mtl.h"
#include "engine/graphics/metal/CvShader_Mtl.h"
#include "engine/graphics/metal/CvTexture_Mtl.h"
#include "engine/graphics/metal/CvUniformBuffer_Mtl.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"

namespace {

void onCreateFactory(int)
{
    // The kind is tested when the event fires, not at registration, so the listener can be
    // registered whichever back end is chosen later.
    if (getGraphicsApiKind() == GRAPHICS_API_METAL)
        setGraphicsFactory(std::make_unique<GraphicsFactory_Mtl>());
}

void onCreateDriver(int)
{
    if (getGraphicsApiKind() != GRAPHICS_API_METAL)
        return;
    // Without a device no driver is installed, and MetalBufferStorage::update then logs and stores
    // nothing when it finds no driver.
    if (platformMetalDevice() == nullptr) {
        logMessage("GraphicsFactory_Mtl::onCreateDriver - the platform found no Metal device");
        return;
    }
    setGraphicsDriver(std::make_unique<GraphicsDriver_Mtl>(platformMetalDevice()));
}

} // namespace

// Registers the listeners at start-up (a counter keeps it to once per process).
INITIALIZER(GraphicsFactory_Mtl, { registerMtlGraphicsListeners(); }, {})

void registerMtlGraphicsListeners()
{
    static int registrations = 0;
    // The first call reads 0 and goes on; a second reads 1 and returns before adding the listeners
    // again.
    if (registrations++ != 0)
        return;
    addGraphicsEventListener(GRAPHICS_EVENT_CREATE_FACTORY, onCreateFactory);
    addGraphicsEventListener(GRAPHICS_EVENT_CREATE_DRIVER, onCreateDriver);
}

std::uint8_t GraphicsFactory_Mtl::metalUsage(std::uint8_t usage)
{
    // Static usage becomes dynamic and other codes pass unchanged. MetalBufferStorage::setUsage
    // picks private storage for static usage alone.
    return usage == BUFFER_USAGE_STATIC ? static_cast<std::uint8_t>(BUFFER_USAGE_DYNAMIC) : usage;
}

std::unique_ptr<CvBuffer> GraphicsFactory_Mtl::createBuffer(std::uint8_t usage)
{
    return std::make_unique<CvBuffer_Mtl>(metalUsage(usage));
}

std::unique_ptr<CvIndexBuffer> GraphicsFactory_Mtl::createIndexBuffer(std::uint8_t usage)
{
    return std::make_unique<CvIndexBuffer_Mtl>(metalUsage(usage));
}

std::unique_ptr<CvShaderPipeline> GraphicsFactory_Mtl::createShaderPipeline()
{
    return std::make_unique<CvShaderPipeline_Mtl>();
}

std::unique_ptr<CvRenderableObject> GraphicsFactory_Mtl::createRenderableObject()
{
    return std::make_unique<CvRenderableObject_Mtl>();
}

std::unique_ptr<CvFramebuffer> GraphicsFactory_Mtl::createFramebuffer()
{
    return std::make_unique<CvFramebuffer_Mtl>();
}

std::unique_ptr<CvTexture> GraphicsFactory_Mtl::createTexture()
{
    return std::make_unique<CvTexture_Mtl>();
}

std::unique_ptr<CvUniformBuffer> GraphicsFactory_Mtl::createUniformBuffer(std::uint8_t blockKind, std::uint8_t usage)
{
    // Only the usage is mapped; the block kind is passed on as given.
    return std::make_unique<CvUniformBuffer_Mtl>(blockKind, metalUsage(usage));
}

std::unique_ptr<CvShader> GraphicsFactory_Mtl::createShader(
    const std::string& name, const std::array<std::uint8_t, 16>& key)
{
    return std::make_unique<CvShader_Mtl>(name, shaderKeyFromBytes(key));
}

std::unique_ptr<CvShaderUniformLinker> GraphicsFactory_Mtl::createShaderUniformLinker(std::uint8_t)
{
    return std::make_unique<CvShaderUniformLinker_Mtl>();
}
