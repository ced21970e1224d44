// Graphics on a surfaceless OpenGL ES context for the frame benchmarks: set up and torn down.
#pragma once

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/gl/GraphicsFactory_Gl.h"
#include "engine/platform/host/EglContext.h"

#include <memory>

// Creates the graphics on a new surfaceless context with a `width` x `height` screen and
// holds the graphics lock for its whole life, as the render thread does while it draws.
class HeadlessGraphics {
public:
    HeadlessGraphics(int width, int height)
        : context_(EglContext::createSurfaceless(EglContext::Version::Es3OrEs2))
    {
        if (context_ == nullptr)
            return;
        EglContext* current = context_.get();
        setGraphicsContextHooks({ [current] { current->makeCurrent(); }, [current] { current->release(); } });
        setGraphicsApi(
            GRAPHICS_API_GLES, context_->majorVersion() >= 3 ? GRAPHICS_VERSION_GLES3 : GRAPHICS_VERSION_GLES2);
        registerGlGraphicsListeners();
        setPendingScreenSize(width, height);
        applyPendingScreenSize();
        lockGraphics();
        createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    }

    ~HeadlessGraphics()
    {
        if (context_ == nullptr)
            return;
        destroyGraphics();
        unlockGraphics();
        setGraphicsContextHooks({});
        setGraphicsApi(GRAPHICS_API_NONE, 0);
    }

    HeadlessGraphics(const HeadlessGraphics&) = delete;
    HeadlessGraphics& operator=(const HeadlessGraphics&) = delete;

    bool ready() const { return context_ != nullptr && getGraphicsDriver() != nullptr; }
    CvGraphicsDriver* driver() const { return getGraphicsDriver(); }
    CvFramebuffer* screen() const { return getScreenFramebuffer(0); }

private:
    std::unique_ptr<EglContext> context_;
};
