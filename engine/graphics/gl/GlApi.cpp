/*
 * Builds the engine's single table of GL functions at first use; `loadGlExtensionFunctions` adds
 * the extension entries later, and `resetGlApi` replaces the whole table, which leaves those null
 * again.
 */
#include "engine/graphics/gl/GlApi.h"

#include <EGL/egl.h>

namespace {

GlApi makeCoreTable()
{
    GlApi api;
#define KM_GL_FILL(name) api.name = &::gl##name;
    KM_GL_CORE_FUNCTIONS(KM_GL_FILL)
#undef KM_GL_FILL
    return api;
}

} // namespace

GlApi& glApi()
{
    static GlApi api = makeCoreTable();
    return api;
}

void loadGlExtensionFunctions()
{
    GlApi& api = glApi();
#define KM_GL_LOOKUP(name, type) api.name = reinterpret_cast<type>(eglGetProcAddress("gl" #name));
    KM_GL_EXTENSION_FUNCTIONS(KM_GL_LOOKUP)
#undef KM_GL_LOOKUP
}

void resetGlApi()
{
    glApi() = makeCoreTable();
}
