// A desktop window with an OpenGL ES context, for windowed runs of the program.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SdlGameControllers;

// One SDL2 window whose OpenGL ES 3 context (ES 2 when 3 is not there or not wanted) is made
// through EGL. Create, draw and swap on one thread.
class SdlWindow {
public:
    static std::unique_ptr<SdlWindow> create(
        const std::string& title, int width, int height, bool forceEs2, std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // One input occurrence of the window, positions in drawable pixels (y downwards).
    // Pointer: `code` is the button (0 primary, 1 secondary, 2 middle; a move carries the
    // buttons held as a mask, bit 0 primary). Wheel: the step in `dy` (positive: away from the
    // user). Keys: `code` is the key table's index (0: a key it does not know). Text: the typed
    // UTF-8 in `text`. Fingers: `finger` identifies one touch on a touch screen.
    struct InputSample {
        enum class Kind {
            PointerDown,
            PointerUp,
            PointerMove,
            Wheel,
            KeyDown,
            KeyUp,
            Text,
            FingerDown,
            FingerMove,
            FingerUp
        };
        Kind kind = Kind::PointerDown;
        int code = 0;
        std::int64_t finger = 0;
        float x = 0.0f;
        float y = 0.0f;
        float dx = 0.0f;
        float dy = 0.0f;
        std::string text;
    };

    // The key table's index of the key SDL names so ("A", "Left Ctrl", "Keypad 5", ...), or
    // 0 for a key the table does not have.
    static int keyIndexForName(const char* sdlKeyName);

    // Handles pending window events. Returns false once the window was asked to close.
    bool pumpEvents();
    // The same, handing each input sample to `onInput` (main thread). Game controllers go to
    // the host controller list; mouse events that SDL makes from touches are dropped.
    bool pumpEvents(const std::function<void(const InputSample&)>& onInput);
    // Starts or stops the platform's text input with the caret rectangle in drawable pixels.
    void startTextInput(int x, int y, int width, int height);
    void stopTextInput();
    // Makes the window's context current on the calling thread, or releases it there.
    bool makeCurrent();
    void release();
    void swapBuffers();
    // Asks for a drawable of that size in pixels.
    void resize(int width, int height);
    // The drawable's size in pixels.
    int drawableWidth() const;
    int drawableHeight() const;
    int majorVersion() const { return major_; }

private:
    SdlWindow() = default;

    void* window_ = nullptr;
    void* context_ = nullptr;
    int major_ = 0;
    std::unique_ptr<SdlGameControllers> controllers_;
};
