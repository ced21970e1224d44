// The krellmark program: boots, opens its surface (a window or, headless, an off-screen
// target), clears it each frame and stops on a frame count or when the window closes.

#include "engine/graphics/gl/GlOffscreenTarget.h"
#include "engine/platform/host/EglContext.h"
#include "engine/platform/host/SdlWindow.h"
#include "engine/resources/PngSnapshot.h"
#include "game/LaunchOptions.h"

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

bool saveScreenshot(const std::string& path, int width, int height)
{
    const std::vector<std::uint8_t> pixels = GlOffscreenTarget::readPixels(width, height);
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
    if (context == nullptr || !context->makeCurrent()) {
        log("runHeadless", "no OpenGL ES context: " + error);
        return 1;
    }
    log("runHeadless", "OpenGL ES " + std::to_string(context->majorVersion()) + " surfaceless context");
    int status = 0;
    {
        GlOffscreenTarget target(headlessWidth, headlessHeight);
        if (!target.valid()) {
            log("runHeadless", "the off-screen framebuffer is incomplete");
            return 1;
        }
        const long frames = options.frames > 0 ? options.frames : headlessDefaultFrames;
        for (long frame = 0; frame < frames; ++frame) {
            target.bind();
            GlOffscreenTarget::clear(clearRed, clearGreen, clearBlue, 1.0f);
        }
        if (!options.screenshotPath.empty() && !saveScreenshot(options.screenshotPath, target.width(), target.height()))
            status = 1;
        log("runHeadless", "ran " + std::to_string(frames) + " frames");
    }
    context->release();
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
    long frame = 0;
    bool open = true;
    while (open) {
        open = window->pumpEvents();
        GlOffscreenTarget::bindScreen();
        GlOffscreenTarget::clear(clearRed, clearGreen, clearBlue, 1.0f);
        ++frame;
        const bool last = !open || (options.frames > 0 && frame >= options.frames);
        if (last && !options.screenshotPath.empty())
            saveScreenshot(options.screenshotPath, window->drawableWidth(), window->drawableHeight());
        window->swapBuffers();
        if (last)
            break;
    }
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
