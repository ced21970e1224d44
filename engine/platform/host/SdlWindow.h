// A desktop window with an OpenGL ES context, for windowed runs of the program.
#pragma once

#include <functional>
#include <memory>
#include <string>

// One SDL2 window whose OpenGL ES 3 context (ES 2 when 3 is not there or not wanted) is made
// through EGL. Create, draw and swap on one thread.
class SdlWindow {
public:
    static std::unique_ptr<SdlWindow> create(
        const std::string& title, int width, int height, bool forceEs2, std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // What a left-button press, drag and release of the pointer report, in drawable pixels
    // (y downwards).
    struct PointerSample {
        enum class Kind { Down, Move, Up };
        Kind kind = Kind::Down;
        float x = 0.0f;
        float y = 0.0f;
    };

    // Handles pending window events. Returns false once the window was asked to close.
    bool pumpEvents();
    // The same, handing each left-button pointer sample to `onPointer` (main thread).
    bool pumpEvents(const std::function<void(const PointerSample&)>& onPointer);
    // Makes the window's context current on the calling thread, or releases it there.
    bool makeCurrent();
    void release();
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
