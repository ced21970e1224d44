#include "engine/platform/host/SdlWindow.h"

#include <SDL.h>

std::unique_ptr<SdlWindow> SdlWindow::create(
    const std::string& title, int width, int height, bool forceEs2, std::string* error)
{
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error != nullptr)
            *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> result(new SdlWindow());
    for (int major : { 3, 2 }) {
        if (major == 3 && forceEs2)
            continue;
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
        SDL_GL_SetSwapInterval(1);
        return result;
    }
    if (error != nullptr)
        *error = SDL_GetError();
    return nullptr;
}

SdlWindow::~SdlWindow()
{
    if (context_ != nullptr)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr)
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::pumpEvents()
{
    return pumpEvents({});
}

bool SdlWindow::pumpEvents(const std::function<void(const PointerSample&)>& onPointer)
{
    bool open = true;
    SDL_Event event;
    // Window points to drawable pixels (they differ on high-density screens).
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &windowWidth, &windowHeight);
    const float scaleX = static_cast<float>(drawableWidth()) / static_cast<float>(windowWidth > 0 ? windowWidth : 1);
    const float scaleY = static_cast<float>(drawableHeight()) / static_cast<float>(windowHeight > 0 ? windowHeight : 1);
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT)
            open = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)
            open = false;
        if (!onPointer)
            continue;
        PointerSample sample;
        if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT) {
            sample.kind = PointerSample::Kind::Down;
            sample.x = static_cast<float>(event.button.x) * scaleX;
            sample.y = static_cast<float>(event.button.y) * scaleY;
            onPointer(sample);
        } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT) {
            sample.kind = PointerSample::Kind::Up;
            sample.x = static_cast<float>(event.button.x) * scaleX;
            sample.y = static_cast<float>(event.button.y) * scaleY;
            onPointer(sample);
        } else if (event.type == SDL_MOUSEMOTION && (event.motion.state & SDL_BUTTON_LMASK) != 0) {
            sample.kind = PointerSample::Kind::Move;
            sample.x = static_cast<float>(event.motion.x) * scaleX;
            sample.y = static_cast<float>(event.motion.y) * scaleY;
            onPointer(sample);
        }
    }
    return open;
}

bool SdlWindow::makeCurrent()
{
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_)) == 0;
}

void SdlWindow::release()
{
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), nullptr);
}

void SdlWindow::swapBuffers()
{
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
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
