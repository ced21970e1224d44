#include "engine/platform/ios/IOSPlugin.h"

#include "engine/core/Assert.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/platform/ApplicationBootUpInterface.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/host/HostView.h"
#include "engine/platform/host/MetalDevice.h"
#include "engine/platform/ios/MTLView.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/PngSnapshot.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The Metal back-end's API version.
constexpr std::int32_t metalApiVersion = 10;

std::string withSlash(std::string path)
{
    if (path.empty() || path.back() != '/')
        path += '/';
    return path;
}

} // namespace

IOSPlugin::IOSPlugin(HostLaunchSettings settings)
    : settings_(std::move(settings))
{
    // The bundle's facts: short version, name, identifier.
    ApplicationInfo info;
    info.name = settings_.title;
    info.title = settings_.title;
    info.version = "1.0";
    info.identifier = "com.krellmark.war";
    setApplicationInfo(info);
    interruptWakeMode = 3;
    viewCreationEnabled = false;
    // A requested screenshot counts as missing until it has been written.
    screenshotWritten_ = settings_.screenshotPath.empty();
    setupPaths();
    setupMainThread();
    gameWake.clear();
    displayLinkRunning_ = true;
    setWaitForVSync(settings_.paceToDisplay);
    gameThread_ = std::thread([] {
        OSPlugin::startGameThread();
        GlobalEvents::dispatch(GlobalEvent::threadWorkEnded);
    });
    renderThread_ = std::thread([] {
        OSPlugin::startRenderThread();
        GlobalEvents::dispatch(GlobalEvent::threadWorkEnded);
    });
}

IOSPlugin::~IOSPlugin()
{
    if (gameThread_.joinable() || renderThread_.joinable())
        quit();
    // The application's destruction takes the graphics down; without an application (a
    // quit before boot) the view's graphics go here.
    if (getGraphicsDriver() != nullptr || getGraphics() != nullptr) {
        GraphicsLock lock;
        destroyGraphics();
    }
    setGraphicsContextHooks({});
    setGraphicsPlatformHooks({});
    // The back-end was chosen for this view; a later plug-in chooses again.
    setGraphicsApi(GRAPHICS_API_NONE, 0);
    setGraphicsReady(false);
    metalView_.reset();
    setPlatformMetalDevice(nullptr);
    view_.reset();
}

void IOSPlugin::quit()
{
    displayLinkRunning_ = false;
    if (gameThread_.joinable() || renderThread_.joinable()) {
        OSPlugin::quit();
        if (renderThread_.joinable())
            renderThread_.join();
        if (gameThread_.joinable())
            gameThread_.join();
    }
}

void IOSPlugin::setupDocumentsPath()
{
    if (settings_.dataDir.empty())
        return;
    setDocumentsPath(withSlash(settings_.dataDir));
    // The log history ("bug_report.txt") lives in the documents folder.
    Log::setDataFolder(withSlash(settings_.dataDir));
    // The program runs all the same; its user learns at once that nothing will be kept.
    if (!canCreateFilesIn(settings_.dataDir))
        std::fprintf(stderr,
            "IOSPlugin::setupDocumentsPath - warning: the data folder %s cannot be written; settings and progress "
            "will not be saved\n",
            settings_.dataDir.c_str());
}

void IOSPlugin::setupResourcePath()
{
    if (!settings_.resourceDir.empty())
        setBundlePath(withSlash(settings_.resourceDir));
}

void IOSPlugin::createAutoreleasePool(int threadSlot)
{
    (void)threadSlot;
}

void IOSPlugin::drainAutoreleasePool(int threadSlot)
{
    (void)threadSlot;
}

bool IOSPlugin::isViewReady()
{
    return viewReady_ && getGraphicsApiKind() != GRAPHICS_API_NONE;
}

bool IOSPlugin::providesDisplayTexture()
{
    return view_ != nullptr && view_->kind() == HostView::Kind::Window;
}

void IOSPlugin::makeContextCurrent()
{
    if (view_ != nullptr)
        view_->makeCurrent();
}

void IOSPlugin::share(const std::string& link, const std::string& subject, const std::string& text)
{
    (void)subject;
    appendLog("IOSPlugin::share - %s", text.empty() ? link.c_str() : (text + " " + link).c_str());
}

void IOSPlugin::log(const std::string& line)
{
    std::string cut = line.substr(0, 4095);
    std::fprintf(stderr, "%s\n", cut.c_str());
}

bool IOSPlugin::createView()
{
    std::vector<int> backends;
    if (CorvaneApplication::bootUpInterface() != nullptr)
        CorvaneApplication::bootUpInterface()->getGraphicsBackends(backends);
    std::string error;
    bool metal = false;
    for (int code : backends) {
        if (code == GRAPHICS_API_METAL && chooseMetal()) {
            metal = true;
            break;
        }
        if (code == GRAPHICS_API_GLES) {
            view_ = settings_.headless
                ? HostView::createHeadless(settings_.width, settings_.height, settings_.es2Only, &error)
                : HostView::createWindow(settings_.title, settings_.width, settings_.height, settings_.es2Only, &error);
            if (view_ != nullptr) {
                setGraphicsApi(
                    GRAPHICS_API_GLES, view_->majorVersion() >= 3 ? GRAPHICS_VERSION_GLES3 : GRAPHICS_VERSION_GLES2);
                break;
            }
            appendLog("IOSPlugin::createView - no OpenGL ES context: %s", error.c_str());
        }
        // Other kinds are not offered on this platform.
    }
    if (view_ == nullptr && !metal) {
        appendLog("IOSPlugin::createView - no graphics back-end could be created");
        return false;
    }
    HostView* view = view_.get();
    if (view != nullptr)
        setGraphicsContextHooks({ [view] { view->makeCurrent(); }, [view] { view->release(); } });
    GraphicsPlatformHooks hooks;
    if (view != nullptr && view->kind() == HostView::Kind::Window)
        hooks.providesDisplayTexture = [] { return true; };
    hooks.waitForDisplay = [this] {
        if (waitForVSync() && !quitRequested())
            vsyncSignal().waitAndPop(vsyncDiscard.exchange(false));
    };
    hooks.isQuitting = [] { return quitRequested(); };
    setGraphicsPlatformHooks(hooks);
    if (metal) {
        metalView_ = MTLView::initWithFrame(
            { 0.0, 0.0, static_cast<double>(settings_.width), static_cast<double>(settings_.height) },
            MTLView::layerPixelFormat, false);
        return metalView_ != nullptr && getGraphicsDriver() != nullptr;
    }
    {
        GraphicsLock lock;
        const int width = view->width();
        const int height = view->height();
        computeUiScale(static_cast<float>(width), static_cast<float>(height), width > height);
        setPendingScreenSize(width, height);
        applyPendingScreenSize();
        setGraphicsReady(true);
        createGraphics(1, TEXTURE_FORMAT_RGBA8, TEXTURE_FORMAT_DEPTH24_STENCIL8);
    }
    return getGraphicsDriver() != nullptr;
}

bool IOSPlugin::chooseMetal()
{
    mtl::requestStandInDevice(settings_.metalStandIn);
    std::shared_ptr<mtl::Device> device = mtl::createSystemDefaultDevice();
    if (device == nullptr) {
        appendLog("IOSPlugin::createView - no Metal device, trying the next back-end");
        return false;
    }
    setPlatformMetalDevice(std::move(device));
    setGraphicsApi(GRAPHICS_API_METAL, metalApiVersion);
    appendLog("IOSPlugin::createView - drawing with Metal on the recording stand-in device");
    return true;
}

std::array<int, 2> IOSPlugin::viewSize() const
{
    if (metalView_ != nullptr)
        return metalView_->getDims();
    if (view_ != nullptr)
        return { view_->width(), view_->height() };
    return { 0, 0 };
}

void IOSPlugin::onMainThread()
{
    if (viewCreationEnabled && view_ == nullptr && getGraphicsApiKind() == GRAPHICS_API_NONE) {
        // No back-end in the list could be made: the program cannot run.
        const bool viewMade = createView();
        KM_ASSERT(viewMade, "IOSPlugin::onMainThread - no graphics back-end, stopping");
        viewReady_ = true;
    }
    if (application() != nullptr && !quitRequested() && !applicationDestroyed()) {
        OSPlugin::onMainThread();
        if (isWaitingForSurfaceResize()) {
            if (metalView_ != nullptr)
                metalView_->_resizeSurface();
            if (view_ != nullptr || metalView_ != nullptr)
                setPendingScreenSize(viewSize()[0], viewSize()[1]);
            signalSurfaceResized();
        }
    }
}

void IOSPlugin::saveScreenshot()
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (driver == nullptr || (view_ == nullptr && metalView_ == nullptr)) {
        screenshotWritten_ = false;
        return;
    }
    const int width = viewSize()[0];
    const int height = viewSize()[1];
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    driver->readPixels(0, 0, width, height, 4, pixels.data());
    // GL rows run bottom to top, the picture's top to bottom.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int row = 0; row < height / 2; ++row)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * stride),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row + 1) * stride),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - row) * stride));
    const bool written = writePngSnapshot(settings_.screenshotPath, width, height, pixels);
    screenshotWritten_ = written;
    if (written)
        appendLog("IOSPlugin::saveScreenshot - wrote %s", settings_.screenshotPath.c_str());
    else
        appendLog("IOSPlugin::saveScreenshot - could not write %s", settings_.screenshotPath.c_str());
}

void IOSPlugin::present()
{
    if (lifecycleState() != LIFECYCLE_ACTIVE || (view_ == nullptr && metalView_ == nullptr))
        return;
    // A run of a set number of frames shows exactly that many; the loop ends meanwhile.
    if (settings_.frames > 0 && presentedFrames_ >= settings_.frames)
        return;
    GraphicsLock lock;
    // Counted once the frame is shown: a loop that stops at the last frame then also sees
    // the outcome of its screenshot.
    const long shown = presentedFrames_.load() + 1;
    if (!settings_.screenshotPath.empty() && settings_.frames > 0 && shown == settings_.frames)
        saveScreenshot();
    // A Metal frame was presented through its command buffer already.
    if (view_ != nullptr)
        view_->present();
    presentedFrames_.store(shown);
}

bool IOSPlugin::pumpViewEvents()
{
    if (view_ == nullptr)
        return true;
    // A window resized by its user has its new drawable already; the engine takes the size
    // at its next step.
    if (const int width = view_->width(), height = view_->height(); width != viewWidth_ || height != viewHeight_) {
        if (viewWidth_ != 0 && width > 0 && height > 0)
            setPendingScreenSize(width, height);
        viewWidth_ = width;
        viewHeight_ = height;
    }
    return view_->pumpEvents([this](const HostView::PointerSample& sample) {
        // The view's points are its pixels here (content scale 1).
        HostTouch touch;
        touch.x = sample.x;
        touch.y = sample.y;
        touch.previousX = pointerDown_ ? pointerX_ : sample.x;
        touch.previousY = pointerDown_ ? pointerY_ : sample.y;
        const HostTouch touches[1] = { touch };
        switch (sample.kind) {
        case HostView::PointerSample::Kind::Down:
            pointerDown_ = true;
            viewEngine_.touchesBegan(touches);
            break;
        case HostView::PointerSample::Kind::Move:
            if (pointerDown_)
                viewEngine_.touchesMoved(touches);
            break;
        case HostView::PointerSample::Kind::Up:
            if (pointerDown_)
                viewEngine_.touchesEnded(touches);
            pointerDown_ = false;
            break;
        }
        pointerX_ = sample.x;
        pointerY_ = sample.y;
    });
}
