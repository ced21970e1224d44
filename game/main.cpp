// The krellmark program: boots, opens its surface (a window or, headless, an off-screen
// target), clears it each frame and stops on a frame count or when the window closes.

#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/gl/GraphicsFactory_Gl.h"
#include "engine/platform/host/EglContext.h"
#include "engine/platform/host/SdlWindow.h"
#include "engine/resources/PngSnapshot.h"
#include "game/LaunchOptions.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int headlessWidth = 1024;
constexpr int headlessHeight = 768;
constexpr long headlessDefaultFrames = 60;
// The colour of an empty frame.
constexpr float clearRed = 0.09f;
constexpr float clearGreen = 0.16f;
constexpr float clearBlue = 0.24f;

void log(const char* method, const std::string& text)
{
    std::printf("krellmark::%s - %s\n", method, text.c_str());
    std::fflush(stdout);
}

// Brings the graphics up on the calling thread's current context, with screen framebuffers
// of the drawable size. `windowFramebuffer`: the window supplies the screen framebuffer.
bool startGraphics(int majorVersion, int width, int height, bool windowFramebuffer)
{
    setGraphicsApi(GRAPHICS_API_GLES, majorVersion >= 3 ? 30 : 20);
    if (windowFramebuffer) {
        GraphicsPlatformHooks hooks;
        hooks.providesDisplayTexture = [] { return true; };
        setGraphicsPlatformHooks(hooks);
    }
    // Also registered by the back-end's start-up object; a second call does nothing.
    registerGlGraphicsListeners();
    setPendingScreenSize(width, height);
    applyPendingScreenSize();
    setGraphicsReady(true);
    createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    return getGraphicsDriver() != nullptr && getScreenFramebuffer(0) != nullptr;
}

// Starts a frame on the screen framebuffer, cleared to the empty-frame colour.
void beginEmptyFrame()
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    driver->beginFrame();
    CvFramebuffer* screen = getScreenFramebuffer(0);
    screen->setClearColor(clearRed, clearGreen, clearBlue, 1.0f);
    screen->buildAttachments();
    screen->bind();
    driver->beginCommandBuffer();
}

bool saveScreenshot(const std::string& path, int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    getGraphicsDriver()->readPixels(0, 0, width, height, 4, pixels.data());
    // GL rows run bottom to top; the PNG's top to bottom.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height / 2; ++row)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(row * stride),
                         pixels.begin() + static_cast<std::ptrdiff_t>((row + 1) * stride),
                         pixels.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * stride));
    if (!writePngSnapshot(path, width, height, pixels)) {
        log("saveScreenshot", "could not write " + path);
        return false;
    }
    log("saveScreenshot", "wrote " + path);
    return true;
}

int runHeadless(const LaunchOptions& options)
{
    std::string error;
    auto context = EglContext::createSurfaceless(
        options.forceEs2 ? EglContext::Version::Es2Only : EglContext::Version::Es3OrEs2, &error);
    if (context == nullptr) {
        log("runHeadless", "no OpenGL ES context: " + error);
        return 1;
    }
    log("runHeadless", "OpenGL ES " + std::to_string(context->majorVersion()) + " surfaceless context");
    EglContext* current = context.get();
    // The graphics lock makes the context current on the thread that holds it.
    setGraphicsContextHooks({[current] { current->makeCurrent(); }, [current] { current->release(); }});
    int status = 0;
    lockGraphics();
    if (!startGraphics(context->majorVersion(), headlessWidth, headlessHeight, false)) {
        log("runHeadless", "the graphics could not be created");
        status = 1;
    } else {
        const long frames = options.frames > 0 ? options.frames : headlessDefaultFrames;
        for (long frame = 0; frame < frames; ++frame) {
            beginEmptyFrame();
            const bool last = frame + 1 == frames;
            if (last && !options.screenshotPath.empty() &&
                !saveScreenshot(options.screenshotPath, headlessWidth, headlessHeight))
                status = 1;
            getGraphicsDriver()->endFrame();
        }
        log("runHeadless", "ran " + std::to_string(frames) + " frames");
    }
    destroyGraphics();
    unlockGraphics();
    setGraphicsContextHooks({});
    return status;
}

int runWindowed(const LaunchOptions& options, bool& fellBack)
{
    std::string error;
    auto window = SdlWindow::create("Krellmark War", headlessWidth, headlessHeight, options.forceEs2, &error);
    if (window == nullptr) {
        log("runWindowed", "no window (" + error + "), running headless");
        fellBack = true;
        return 0;
    }
    log("runWindowed", "OpenGL ES " + std::to_string(window->majorVersion()) + " window");
    // The window's context stays current on this thread; the window supplies the screen
    // framebuffer.
    GraphicsLock lock;
    if (!startGraphics(window->majorVersion(), window->drawableWidth(), window->drawableHeight(), true)) {
        log("runWindowed", "the graphics could not be created");
        destroyGraphics();
        return 1;
    }
    long frame = 0;
    bool open = true;
    while (open) {
        open = window->pumpEvents();
        beginEmptyFrame();
        ++frame;
        const bool last = !open || (options.frames > 0 && frame >= options.frames);
        if (last && !options.screenshotPath.empty())
            saveScreenshot(options.screenshotPath, window->drawableWidth(), window->drawableHeight());
        getGraphicsDriver()->endFrame();
        window->swapBuffers();
        if (last)
            break;
    }
    destroyGraphics();
    log("runWindowed", "ran " + std::to_string(frame) + " frames");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = LaunchOptions::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "krellmark: %s\n%s", error.c_str(), LaunchOptions::usage());
        return 2;
    }
    if (options->help) {
        std::fputs(LaunchOptions::usage(), stdout);
        return 0;
    }
    std::error_code ec;
    std::filesystem::create_directories(options->dataDir, ec);
    if (ec) {
        log("main", "cannot create the data folder " + options->dataDir + ": " + ec.message());
        return 1;
    }
    if (!options->headless) {
        bool fellBack = false;
        const int status = runWindowed(*options, fellBack);
        if (!fellBack)
            return status;
    }
    return runHeadless(*options);
}
