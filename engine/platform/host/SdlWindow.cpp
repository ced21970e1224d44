/*
 * Opens an SDL window with an OpenGL ES context and turns SDL's event queue into input samples.
 * Creation sets hints, starts SDL's video part, then tries ES 3 and ES 2 until a window and a
 * context both succeed; the destructor undoes this in reverse. Each pump drains the queue, passes
 * events to the game controllers and translates the ones it knows, with keys going through a
 * scancode table. SDL measures the window and the mouse in points while callers work in drawable
 * pixels, so pumping and resizing convert.
 */
#include "engine/platform/host/SdlWindow.h"

#include "engine/core/KeyTable.h"
#include "engine/core/Log.h"
#include "engine/platform/host/HostStopRequest.h"
#include "engine/platform/host/SdlGameControllers.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace {

// Xlib's handler of a lost connection, in the form Xlib calls it (the display is opaque here).
using XIOErrorHandler = int (*)(void* display);
using XSetIOErrorHandlerFunction = XIOErrorHandler (*)(XIOErrorHandler handler);

// Xlib's own handler of a lost connection prints a line and calls exit(), whose process-wide
// destructors then run while the engine threads still draw and step: the program crashed or
// hung there. This one takes the program's stop for a lost display and never returns into
// Xlib, which cannot go on with a lost connection.
int onX11ConnectionLost(void* /*display*/)
{
    HostStopRequest::displayLost(std::getenv("DISPLAY"));
}

// SDL loads Xlib itself; the handler goes into the copy SDL loaded, which is process-wide.
void watchX11Connection()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0)
        return;
    // The handle stays open: the library must not go while its handler points here.
    void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the handler
    // cannot land in a second copy of Xlib.
    auto setHandler
        = xlib != nullptr ? reinterpret_cast<XSetIOErrorHandlerFunction>(::dlsym(xlib, "XSetIOErrorHandler")) : nullptr;
    if (setHandler == nullptr) {
        appendLog("SdlWindow::create - cannot watch the X connection: %s", xlib != nullptr ? ::dlerror() : "no Xlib");
        return;
    }
    setHandler(&onX11ConnectionLost);
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(
    const std::string& title, int width, int height, bool forceEs2, std::string* error)
{
    // SDL reads these hints while it starts the video part or makes the window, so they have to be
    // set before SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    // SIGTERM and SIGINT are the program's own (HostStopRequest), windowed or not.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error != nullptr)
            *error = SDL_GetError();
        return nullptr;
    }
    watchX11Connection();
    // From here on a failed creation also runs the destructor, whose SDL_QuitSubSystem balances
    // the start above; the earlier return has nothing to balance.
    std::unique_ptr<SdlWindow> result(new SdlWindow());
    for (int major : { 3, 2 }) {
        if (major == 3 && forceEs2)
            continue;
        // The attributes count when the window is created, since its pixel format is chosen then.
        // So each version gets a window of its own, and a failed context takes its window down
        // with it.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
            height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window == nullptr)
            continue;
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            SDL_DestroyWindow(window);
            continue;
        }
        result->window_ = window;
        result->context_ = context;
        result->major_ = major;
        result->controllers_ = std::make_unique<SdlGameControllers>();
        // SDL 2 can have text input on from the video start; it stays off here until
        // startTextInput, so plain key presses give no Text samples.
        SDL_StopTextInput();
        // Acts on the current context, which SDL_GL_CreateContext has just made current. 1 asks
        // that swaps wait for the display's refresh.
        SDL_GL_SetSwapInterval(1);
        return result;
    }
    // The message is read before result goes out of scope, as its destructor calls SDL again and
    // could change it.
    if (error != nullptr)
        *error = SDL_GetError();
    return nullptr;
}

SdlWindow::~SdlWindow()
{
    // The controllers go while SDL is still running, and the context goes before the window it was
    // made for. After a failed creation all three are null and only the video part is shut down.
    controllers_.reset();
    if (context_ != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace {

struct KeyMapping {
    SDL_Scancode scancode;
    int index;
};

// Keys outside the contiguous runs (letters, digits, function keys, keypad digits).
constexpr KeyMapping namedKeys[] = {
    { SDL_SCANCODE_LSHIFT, KeyTable::SHIFT },
    { SDL_SCANCODE_RSHIFT, KeyTable::SHIFT },
    { SDL_SCANCODE_LCTRL, KeyTable::CTRL },
    { SDL_SCANCODE_RCTRL, KeyTable::CTRL },
    { SDL_SCANCODE_LGUI, KeyTable::CMD },
    { SDL_SCANCODE_RGUI, KeyTable::CMD },
    { SDL_SCANCODE_0, KeyTable::DIGIT_0 },
    { SDL_SCANCODE_SPACE, KeyTable::SPACE },
    { SDL_SCANCODE_GRAVE, 61 },
    { SDL_SCANCODE_TAB, 62 },
    { SDL_SCANCODE_MINUS, 63 },
    { SDL_SCANCODE_EQUALS, 64 },
    { SDL_SCANCODE_LEFTBRACKET, 65 },
    { SDL_SCANCODE_RIGHTBRACKET, 66 },
    { SDL_SCANCODE_BACKSLASH, 67 },
    { SDL_SCANCODE_SEMICOLON, 68 },
    { SDL_SCANCODE_APOSTROPHE, 69 },
    { SDL_SCANCODE_COMMA, 70 },
    { SDL_SCANCODE_PERIOD, 71 },
    { SDL_SCANCODE_SLASH, 72 },
    { SDL_SCANCODE_RETURN, KeyTable::ENTER },
    { SDL_SCANCODE_BACKSPACE, KeyTable::BACKSPACE },
    { SDL_SCANCODE_ESCAPE, KeyTable::ESC },
    { SDL_SCANCODE_LEFT, KeyTable::LEFT },
    { SDL_SCANCODE_RIGHT, KeyTable::RIGHT },
    { SDL_SCANCODE_UP, KeyTable::UP },
    { SDL_SCANCODE_DOWN, KeyTable::DOWN },
    { SDL_SCANCODE_HOME, 80 },
    { SDL_SCANCODE_END, 81 },
    { SDL_SCANCODE_DELETE, 82 },
    { SDL_SCANCODE_PAGEUP, 83 },
    { SDL_SCANCODE_PAGEDOWN, 84 },
    { SDL_SCANCODE_KP_0, KeyTable::NUMPAD_0 },
    { SDL_SCANCODE_KP_PERIOD, 95 },
    { SDL_SCANCODE_KP_ENTER, 96 },
    { SDL_SCANCODE_KP_PLUS, 97 },
    { SDL_SCANCODE_KP_MINUS, 98 },
    { SDL_SCANCODE_KP_MULTIPLY, 99 },
    { SDL_SCANCODE_KP_DIVIDE, 100 },
    { SDL_SCANCODE_KP_EQUALS, 101 },
    { SDL_SCANCODE_KP_CLEAR, 102 },
    { SDL_SCANCODE_NUMLOCKCLEAR, 102 },
};

// Function keys F13 and up follow F12 in the table but not in SDL's numbering.
constexpr int f13Index = KeyTable::F1 + 12;

// Contiguous runs are mapped by offset, the rest by a scan of namedKeys. SDL puts 0 after 9, in
// the digit row and on the keypad, hence both runs start at 1 and the zeros stand in the list:
// SDL_SCANCODE_3 gives DIGIT_0 + 1 + 2, three after DIGIT_0.
int keyIndexForScancode(SDL_Scancode code)
{
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
        return KeyTable::A + (code - SDL_SCANCODE_A);
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
        return KeyTable::DIGIT_0 + 1 + (code - SDL_SCANCODE_1);
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
        return KeyTable::F1 + (code - SDL_SCANCODE_F1);
    if (code >= SDL_SCANCODE_F13 && code <= SDL_SCANCODE_F19)
        return f13Index + (code - SDL_SCANCODE_F13);
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9)
        return KeyTable::NUMPAD_0 + 1 + (code - SDL_SCANCODE_KP_1);
    for (const KeyMapping& mapping : namedKeys) {
        if (mapping.scancode == code)
            return mapping.index;
    }
    return KeyTable::UNDEFINED;
}

// SDL counts left, middle, right as 1, 2, 3, while samples use 0, 2, 1, so the numbers cannot be
// passed through. -1 marks further buttons, which pumpEvents drops.
int pointerButton(Uint8 sdlButton)
{
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

int SdlWindow::keyIndexForName(const char* sdlKeyName)
{
    if (sdlKeyName == nullptr)
        return KeyTable::UNDEFINED;
    // SDL answers a name it does not know with SDL_SCANCODE_UNKNOWN, which matches no run and no
    // list entry and so becomes UNDEFINED.
    return keyIndexForScancode(SDL_GetScancodeFromName(sdlKeyName));
}

bool SdlWindow::pumpEvents()
{
    return pumpEvents({});
}

bool SdlWindow::pumpEvents(const std::function<void(const InputSample&)>& onInput)
{
    bool open = true;
    SDL_Event event;
    // Window points to drawable pixels (they differ on high-density screens).
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &windowWidth, &windowHeight);
    // Taken once for the whole drain. A window 800 points wide with a drawable of 1600 pixels
    // gives 2, so a click at x 100 is reported at 200. The fallback of 1 prevents a division by
    // zero.
    const float scaleX = static_cast<float>(drawableWidth()) / static_cast<float>(windowWidth > 0 ? windowWidth : 1);
    const float scaleY = static_cast<float>(drawableHeight()) / static_cast<float>(windowHeight > 0 ? windowHeight : 1);
    // A close request does not end the loop: events queued behind it are still handed on, and
    // false is returned at the end.
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            open = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
            open = false;
        if (controllers_ != nullptr)
            controllers_->handleEvent(&event);
        if (!onInput)
            continue;
        InputSample sample;
        switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            sample.code = pointerButton(event.button.button);
            // SDL makes mouse events out of touches under this id; the finger cases report the
            // same touch, so taking both would double it.
            if (event.button.which == SDL_TOUCH_MOUSEID || sample.code < 0)
                continue;
            sample.kind
                = event.type == SDL_MOUSEBUTTONDOWN ? InputSample::Kind::PointerDown : InputSample::Kind::PointerUp;
            sample.x = static_cast<float>(event.button.x) * scaleX;
            sample.y = static_cast<float>(event.button.y) * scaleY;
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID)
                continue;
            sample.kind = InputSample::Kind::PointerMove;
            sample.code = ((event.motion.state & SDL_BUTTON_LMASK) != 0 ? 1 : 0)
                | ((event.motion.state & SDL_BUTTON_RMASK) != 0 ? 2 : 0)
                | ((event.motion.state & SDL_BUTTON_MMASK) != 0 ? 4 : 0);
            sample.x = static_cast<float>(event.motion.x) * scaleX;
            sample.y = static_cast<float>(event.motion.y) * scaleY;
            sample.dx = static_cast<float>(event.motion.xrel) * scaleX;
            sample.dy = static_cast<float>(event.motion.yrel) * scaleY;
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID)
                continue;
            sample.kind = InputSample::Kind::Wheel;
            sample.dy
                = static_cast<float>(event.wheel.y) * (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The system repeats a held key; dropping the repeats leaves one KeyDown per press. A
            // key without an index is still sent, with UNDEFINED as its code.
            if (event.key.repeat != 0)
                continue;
            sample.kind = event.type == SDL_KEYDOWN ? InputSample::Kind::KeyDown : InputSample::Kind::KeyUp;
            sample.code = keyIndexForScancode(event.key.keysym.scancode);
            break;
        case SDL_TEXTINPUT:
            sample.kind = InputSample::Kind::Text;
            sample.text = event.text.text;
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            sample.kind = event.type == SDL_FINGERDOWN ? InputSample::Kind::FingerDown
                : event.type == SDL_FINGERUP           ? InputSample::Kind::FingerUp
                                                       : InputSample::Kind::FingerMove;
            sample.finger = static_cast<std::int64_t>(event.tfinger.fingerId);
            // Finger positions come as fractions of the window, so they are multiplied by the
            // drawable size instead of the scale: 0.25 on 1600 pixels gives 400.
            sample.x = event.tfinger.x * static_cast<float>(drawableWidth());
            sample.y = event.tfinger.y * static_cast<float>(drawableHeight());
            break;
        default:
            continue;
        }
        onInput(sample);
    }
    return open;
}

void SdlWindow::startTextInput(int x, int y, int width, int height)
{
    SDL_Rect rect { x, y, width, height };
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlWindow::stopTextInput()
{
    SDL_StopTextInput();
}

bool SdlWindow::makeCurrent()
{
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

void SdlWindow::release()
{
    // A null context detaches the current one from this thread. A context can be current on one
    // thread at a time, so another thread can take it only after this.
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
}

void SdlWindow::swapBuffers()
{
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void SdlWindow::resize(int width, int height)
{
    // Window points to drawable pixels, as the pointer positions.
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &windowWidth, &windowHeight);
    const int pixelsWide = drawableWidth();
    const int pixelsHigh = drawableHeight();
    // Multiplying first keeps the integer ratio: with 800 points over 1600 pixels, 1200 pixels
    // give 1200 * 800 / 1600 = 600 points, while 800 / 1600 alone would be 0. Without a drawable
    // size the value passes through unchanged.
    const int pointsWide = pixelsWide > 0 ? width * windowWidth / pixelsWide : width;
    const int pointsHigh = pixelsHigh > 0 ? height * windowHeight / pixelsHigh : height;
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), pointsWide, pointsHigh);
}

int SdlWindow::drawableWidth() const
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
    return width;
}

int SdlWindow::drawableHeight() const
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
    return height;
}
