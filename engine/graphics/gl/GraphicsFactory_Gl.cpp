/*
 * Plugs the OpenGL ES back end into graphics start-up and builds its objects. Two listeners answer
 * the context events: one installs the factory that fits the API version, the other installs the
 * driver, and both stay idle under another API. Later create calls reach the installed factory,
 * which hands a new object to the caller to own. Shaders take a detour through a constructor
 * installed with setGlShaderConstructors.
 */
#include "engine/graphics/gl/GraphicsFactory_Gl.h"

#include "engine/core/Initializer.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/gl/CvBuffer_Gl.h"
#include "engine/graphics/gl/CvFramebuffer_Gl.h"
#include "engine/graphics/gl/CvIndexBuffer_Gl.h"
#include "engine/graphics/gl/CvRenderableObject_Gl.h"
#include "engine/graphics/gl/CvShaderPipeline_Gl.h"
#include "engine/graphics/gl/CvShaderUniformLinker_Gl.h"
#include "engine/graphics/gl/CvTexture_Gl.h"
#include "engine/graphics/gl/CvUniformBuffer_Gl.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"

namespace {

// A function-local static is built on first use, so a constructor can be installed from another
// unit's start-up code whatever the order of initialization.
GlShaderConstructors& shaderConstructors()
{
    static GlShaderConstructors constructors;
    return constructors;
}

void onCreateFactory(int)
{
    if (getGraphicsApiKind() != GRAPHICS_API_GLES)
        return;
    // The version is tested here and not in the create calls: below GRAPHICS_VERSION_GLES3 the
    // base factory is used, from there upward the derived one.
    if (getGraphicsApiVersion() < GRAPHICS_VERSION_GLES3)
        setGraphicsFactory(std::make_unique<GraphicsFactory_Gl>());
    else
        setGraphicsFactory(std::make_unique<GraphicsFactory_Gl3>());
}

void onCreateDriver(int)
{
    if (getGraphicsApiKind() != GRAPHICS_API_GLES)
        return;
    // The format tables depend on the capabilities of this context.
    resetGlTextureFormatTables();
    // The driver's constructor reads the GL strings, so a context must be current when this event
    // is sent.
    setGraphicsDriver(std::make_unique<GraphicsDriver_Gl>());
}

} // namespace

// Registers the listeners at start-up (a counter keeps it to once per process).
INITIALIZER(GraphicsFactory_Gl, { registerGlGraphicsListeners(); }, {})

void setGlShaderConstructors(GlShaderConstructors constructors)
{
    shaderConstructors() = std::move(constructors);
}

void registerGlGraphicsListeners()
{
    static int registrations = 0;
    // The first call sees 0 and goes on; later ones see 1 or more and return, so neither event
    // gets its listener twice.
    if (registrations++ != 0)
        return;
    addGraphicsEventListener(GRAPHICS_EVENT_CREATE_FACTORY, onCreateFactory);
    addGraphicsEventListener(GRAPHICS_EVENT_CREATE_DRIVER, onCreateDriver);
}

std::unique_ptr<CvBuffer> GraphicsFactory_Gl::createBuffer(std::uint8_t usage)
{
    return std::make_unique<CvBuffer_Gl2>(usage);
}

std::unique_ptr<CvIndexBuffer> GraphicsFactory_Gl::createIndexBuffer(std::uint8_t usage)
{
    return std::make_unique<CvIndexBuffer_Gl2>(usage);
}

std::unique_ptr<CvShaderPipeline> GraphicsFactory_Gl::createShaderPipeline()
{
    return std::make_unique<CvShaderPipeline_Gl>();
}

std::unique_ptr<CvRenderableObject> GraphicsFactory_Gl::createRenderableObject()
{
    return std::make_unique<CvRenderableObject_Gl>();
}

std::unique_ptr<CvFramebuffer> GraphicsFactory_Gl::createFramebuffer()
{
    return std::make_unique<CvFramebuffer_Gl>();
}

std::unique_ptr<CvTexture> GraphicsFactory_Gl::createTexture()
{
    return std::make_unique<CvTexture_Gl>();
}

std::unique_ptr<CvUniformBuffer> GraphicsFactory_Gl::createUniformBuffer(std::uint8_t blockKind, std::uint8_t usage)
{
    return std::make_unique<CvUniformBuffer_Gl2>(blockKind, usage);
}

std::unique_ptr<CvShader> GraphicsFactory_Gl::createShader(
    const std::string& name, const std::array<std::uint8_t, 16>& key)
{
    // Calling an empty std::function throws, so the test yields null when no constructor is
    // installed, and callers must expect that.
    return shaderConstructors().shader ? shaderConstructors().shader(name, key) : nullptr;
}

std::unique_ptr<CvShaderUniformLinker> GraphicsFactory_Gl::createShaderUniformLinker(std::uint8_t typeCode)
{
    return createGlUniformLinker(typeCode);
}

std::unique_ptr<CvBuffer> GraphicsFactory_Gl3::createBuffer(std::uint8_t usage)
{
    return std::make_unique<CvBuffer_Gl3>(usage);
}

std::unique_ptr<CvIndexBuffer> GraphicsFactory_Gl3::createIndexBuffer(std::uint8_t usage)
{
    return std::make_unique<CvIndexBuffer_Gl3>(usage);
}

std::unique_ptr<CvUniformBuffer> GraphicsFactory_Gl3::createUniformBuffer(std::uint8_t blockKind, std::uint8_t usage)
{
    return std::make_unique<CvUniformBuffer_Gl3>(blockKind, usage);
}
