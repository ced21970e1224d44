// A desktop window with an OpenGL ES context, for windowed runs of the program.
#pragma once

#include <memory>
#include <string>

// One SDL2 window whose OpenGL ES 3 context (ES 2 when 3 is not there or not wanted) is made
// through EGL. Create, draw and swap on one thread.
class SdlWindow {
public:
    static std::unique_ptr<SdlWindow> create(const std::string& title, int width, int height, bool forceEs2,
                                             std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles pending window events. Returns false once the window was asked to close.
    bool pumpEvents();
    void swapBuffers();
    // The drawable's size in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    int majorVersion() const { return major_; }

private:
    SdlWindow() = default;

    void* window_ = nullptr;
    void* context_ = nullptr;
    int major_ = 0;
};
