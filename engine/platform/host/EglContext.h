// An OpenGL ES context made through EGL: surfaceless on Mesa for headless runs and tests.
#pragma once

#include <memory>
#include <string>

// Owns an EGL display connection and one OpenGL ES context on it. The headless form has no
// surface at all (EGL_MESA_platform_surfaceless + EGL_KHR_surfaceless_context); rendering
// goes into framebuffer objects. A context is current on at most one thread at a time.
class EglContext {
public:
    enum class Version { Es3OrEs2, Es2Only };

    // Creates a surfaceless context: OpenGL ES 3 when the driver has it and the caller does
    // not force ES 2, else OpenGL ES 2. Returns null (and says why in `error`) on failure.
    static std::unique_ptr<EglContext> createSurfaceless(Version version, std::string* error = nullptr);

    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    // Makes the context current on the calling thread. Returns false on failure.
    bool makeCurrent();
    // Clears the calling thread's current context.
    void release();

    // 3 or 2: the OpenGL ES major version the context was created with.
    int majorVersion() const { return major_; }

private:
    EglContext() = default;

    void* display_ = nullptr;
    void* context_ = nullptr;
    int major_ = 0;
};
