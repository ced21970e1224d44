/*
 * Brings up OpenGL ES without a window or surface on Mesa's surfaceless EGL platform and ties the
 * context's life to an object. createSurfaceless checks the needed extensions in two stages, then
 * tries ES 3 before ES 2 and hands back the first context EGL grants. The new context is not
 * current yet, so makeCurrent must succeed on a thread before GL is called there. The destructor
 * destroys the context but leaves the display initialised.
 */
#include "engine/platform/host/EglContext.h"

#include "engine/core/StringUtils.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

namespace {

// The display's extension list ("" when EGL gives none).
std::string_view extensionList(EGLDisplay display)
{
    const char* list = eglQueryString(display, EGL_EXTENSIONS);
    return list != nullptr ? list : "";
}

void setError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}

EGLContext createContext(EGLDisplay display, EGLConfig config, int major)
{
    const EGLint attributes[] = { EGL_CONTEXT_MAJOR_VERSION, major, EGL_NONE };
    return eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
}

} // namespace

std::unique_ptr<EglContext> EglContext::createSurfaceless(Version version, std::string* error)
{
    // Client extensions are asked for with EGL_NO_DISPLAY because no display exists yet; the
    // display's own list can be read once eglInitialize has succeeded.
    if (!listHasName(extensionList(EGL_NO_DISPLAY), "EGL_MESA_platform_surfaceless")) {
        setError(error, "EGL_MESA_platform_surfaceless is not available");
        return nullptr;
    }
    auto getPlatformDisplay
        = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        setError(error, "eglGetPlatformDisplayEXT is missing");
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
        setError(error, "eglInitialize failed on the surfaceless platform");
        return nullptr;
    }
    if (!listHasName(extensionList(display), "EGL_KHR_surfaceless_context")) {
        setError(error, "EGL_KHR_surfaceless_context is not available");
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);

    std::unique_ptr<EglContext> result(new EglContext());
    result->display_ = display;

    const int wanted[] = { 3, 2 };
    for (int gles : wanted) {
        if (gles == 3 && version == Version::Es2Only)
            continue;
        const EGLint renderable = gles == 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT;
        // EGL_SURFACE_TYPE defaults to windows, which a surfaceless platform does not have, so
        // pbuffer configs are asked for although no pbuffer is made here.
        const EGLint configAttributes[]
            = { EGL_RENDERABLE_TYPE, renderable, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE };
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, leaving count at 0 and config unset,
        // so both are tested before the next version is tried.
        if (eglChooseConfig(display, configAttributes, &config, 1, &count) != EGL_TRUE || count < 1)
            continue;
        EGLContext context = createContext(display, config, gles);
        if (context != EGL_NO_CONTEXT) {
            result->context_ = context;
            result->major_ = gles;
            return result;
        }
    }
    setError(error, "no OpenGL ES 3 or 2 context could be created");
    return nullptr;
}

EglContext::~EglContext()
{
    auto display = static_cast<EGLDisplay>(display_);
    if (display == EGL_NO_DISPLAY)
        return;
    if (context_ != nullptr) {
        // EGL puts off destroying a context that is still current, so it is unbound first; this
        // reaches the calling thread's binding and no other thread's.
        if (eglGetCurrentContext() == static_cast<EGLContext>(context_))
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // The surfaceless display is one per process and shared by every context; it stays
    // initialised until the process ends (terminating it would pull the display from under
    // other contexts and unload the driver while it still holds memory).
}

bool EglContext::makeCurrent()
{
    return eglMakeCurrent(
               static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(context_))
        == EGL_TRUE;
}

void EglContext::release()
{
    eglMakeCurrent(static_cast<EGLDisplay>(display_), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}
