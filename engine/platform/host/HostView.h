// HostView: the game view's surface on this host: an off-screen (surfaceless EGL) view for
// headless runs, or a desktop window; either with an OpenGL ES 3 context, else ES 2.
#pragma once

#include "engine/platform/host/SdlWindow.h"

#include <functional>
#include <memory>
#include <string>

class EglContext;

// The context is current on at most one thread at a time: the graphics lock's holder makes
// it current (`makeCurrent`) and releases it. Window events are pumped on the main thread.
class HostView {
public:
    enum class Kind { Headless, Window };
    using InputSample = SdlWindow::InputSample;

    // Null (with the reason in `error`) when no context can be made.
    static std::unique_ptr<HostView> createHeadless(int width, int height, bool es2Only, std::string* error);
    static std::unique_ptr<HostView> createWindow(
        const std::string& title, int width, int height, bool es2Only, std::string* error);
    ~HostView();
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;

    Kind kind() const { return kind_; }
    // 3 or 2.
    int majorVersion() const;
    // The drawable size in pixels.
    int width() const;
    int height() const;

    // A new size: the off-screen view takes it at once, a window asks the desktop for it.
    void resize(int width, int height);

    bool makeCurrent();
    void release();
    // Shows the drawn frame (a window swaps; headless shows nothing).
    void present();
    // Main thread: window events, input samples to `onInput`; false once the window is
    // asked to close (headless: always true).
    bool pumpEvents(const std::function<void(const InputSample&)>& onInput);
    // A window's text input at a rectangle in drawable pixels; nothing headless.
    void startTextInput(int x, int y, int width, int height);
    void stopTextInput();

private:
    HostView() = default;

    Kind kind_ = Kind::Headless;
    std::unique_ptr<EglContext> context_;
    std::unique_ptr<SdlWindow> window_;
    int width_ = 0;
    int height_ = 0;
};
