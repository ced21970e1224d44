/*
 * Runs the engine on a host machine: it starts the game and render threads, makes the view with
 * its graphics back-end and turns window input into engine input. The constructor settles paths,
 * clock and script before the threads start; onMainThread makes the view once viewCreationEnabled
 * is set. pumpViewEvents passes pointers, keys and fingers on, unless a script or frame driver
 * supplies the input. beforeGameFrame counts the frames begun and present the frames shown, and
 * together they time the requested pictures. Shutdown joins the threads before it releases hooks
 * and views.
 */
#include "engine/platform/ios/IOSPlugin.h"

#include "engine/core/Assert.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/core/KeyTable.h"
#include "engine/core/Log.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/metal/GraphicsDriver_Mtl.h"
#include "engine/platform/ApplicationBootUpInterface.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/host/HostCloudContainer.h"
#include "engine/platform/host/HostGameKit.h"
#include "engine/platform/host/HostShareSheet.h"
#include "engine/platform/host/HostTextView.h"
#include "engine/platform/host/HostUrlOpener.h"
#include "engine/platform/host/HostView.h"
#include "engine/platform/host/MetalDevice.h"
#include "engine/platform/ios/IOSPluginOrientationController.h"
#include "engine/platform/ios/MTLView.h"
#include "engine/platform/ios/NativeTextFields.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/PngSnapshot.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The Metal back-end's API version.
constexpr std::int32_t metalApiVersion = 10;

// An empty path becomes "/", the root folder, so the callers test for an empty setting first.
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
    wakeGameForInterrupts = true;
    // Holds back createView in onMainThread until the flag is set.
    viewCreationEnabled = false;
    // A requested screenshot counts as missing until it has been written.
    screenshotWritten_ = settings_.screenshotPath.empty();
    setupPaths();
    HostGameKit::instance().configure(
        settings_.dataDir, settings_.gameCenterPort, settings_.gameNetwork == HostGameKit::GAME_NETWORK_NAME);
    // The host keeps the user defaults in the data folder, known once the paths are set.
    IOSPluginOrientationController::getInstance(documentsPath(), settings_.width, settings_.height);
    setupMainThread();
    if (settings_.steppedClock) {
        steppedClock_ = std::make_unique<SteppedClock>();
        // The lambdas keep a bare pointer to the clock, so the destructor takes them out of
        // frameTimer and Mouse before steppedClock_ is freed. The timer is restarted after the
        // change so that it measures from a start on the new clock.
        const SteppedClock* clock = steppedClock_.get();
        frameTimer.setClock([clock] { return clock->micros(); });
        frameTimer.restart();
        viewEngine_.clock = [clock] { return clock->timeValue(); };
        Mouse::instance()->clock = [clock] { return clock->timeValue(); };
    }
    if (settings_.script != nullptr) {
        // A script that presses keys is the run's keyboard: the buttons take their hot keys
        // only while a keyboard is attached, and they are made after this.
        if (settings_.script->pressesKeys())
            KeyTable::setKeyboardAttached(true);
        scriptedInput_ = std::make_unique<ScriptedInput>(*this);
        scriptRunner_ = std::make_unique<InputScriptRunner>(*settings_.script, *scriptedInput_);
    }
    gameWake.clear();
    displayLinkRunning_ = true;
    setWaitForVSync(settings_.paceToDisplay);
    // The threads start last: what the constructor wrote before this point is visible to them
    // without a lock, while a member set later would race with them. Each thread dispatches
    // threadWorkEnded itself, after its start function has returned.
    gameThread_ = std::thread([] {
        OSPlugin::startGameThread();
        GlobalEvents::dispatch(GlobalEvent::threadWorkEnded);
    });
    renderThread_ = std::thread([] {
        OSPlugin::startRenderThread();
        GlobalEvents::dispatch(GlobalEvent::threadWorkEnded);
    });
}

// The order matters. The threads are joined first, since destroying a joinable std::thread ends
// the process and a running one could still use the graphics. Then the graphics go, then the hooks
// that point at the view, and the views themselves last.
IOSPlugin::~IOSPlugin()
{
    if (gameThread_.joinable() || renderThread_.joinable())
        quit();
    // The GameKit stand-in's sockets close with the engine: its thread hands nothing more to
    // the game thread once that is gone.
    HostGameKit::instance().stopConnections();
    if (steppedClock_ != nullptr) {
        frameTimer.setClock({});
        Mouse::instance()->clock = {};
    }
    // The application's destruction takes the graphics down; without an application (a
    // quit before boot) the view's graphics go here.
    if (getGraphicsDriver() != nullptr || getGraphics() != nullptr) {
        GraphicsLock lock;
        destroyGraphics();
    }
    // The context, text input and orientation hooks hold a bare HostView pointer, so they are
    // emptied before view_ is reset below.
    setGraphicsContextHooks({});
    HostTextView::setTextInputHooks({});
    setGraphicsPlatformHooks({});
    // The back-end was chosen for this view; a later plug-in chooses again.
    setGraphicsApi(GRAPHICS_API_NONE, 0);
    setGraphicsReady(false);
    // The cast gives null both when there is no controller and when it is of another type; neither
    // has view hooks to clear.
    if (auto* orientation = dynamic_cast<IOSPluginOrientationController*>(OrientationController::instance());
        orientation != nullptr)
        orientation->setViewHooks({});
    metalView_.reset();
    setPlatformMetalDevice(nullptr);
    view_.reset();
}

// Can be called again: once both threads are joined, a second call just clears the flag. It must
// not run on the game or render thread, which would then be joining itself.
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

// An explicit cloud folder wins; otherwise the cloud folder lies inside the data folder. With a
// data folder of "/tmp/run", the documents path is "/tmp/run/" and the cloud folder is "/tmp/run/"
// followed by cloudFolderName. Without a data folder the documents path and the log folder are
// left as they were.
void IOSPlugin::setupDocumentsPath()
{
    if (!settings_.cloudDir.empty())
        HostCloudContainer::instance().setFolder(settings_.cloudDir);
    else if (!settings_.dataDir.empty())
        HostCloudContainer::instance().setFolder(withSlash(settings_.dataDir) + cloudFolderName);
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

// Needs both conditions: viewReady_ is set after createView has returned, and the API kind goes
// back to none when the plug-in is destroyed.
bool IOSPlugin::isViewReady()
{
    return viewReady_ && getGraphicsApiKind() != GRAPHICS_API_NONE;
}

// False for a headless view and also for Metal, where view_ stays null.
bool IOSPlugin::providesDisplayTexture()
{
    return view_ != nullptr && view_->kind() == HostView::Kind::Window;
}

void IOSPlugin::makeContextCurrent()
{
    if (view_ != nullptr)
        view_->makeCurrent();
}

// The text goes before the link; an empty text is left out, so that the sheet gets the link alone.
// The subject is not passed on.
void IOSPlugin::share(const std::string& link, const std::string& subject, const std::string& text)
{
    (void)subject;
    using Item = HostShareSheet::Item;
    std::vector<Item> items;
    if (text.empty()) {
        items.push_back({ Item::Kind::Url, link });
    } else {
        items.push_back({ Item::Kind::Text, text });
        items.push_back({ Item::Kind::Url, link });
    }
    HostShareSheet::instance().present(std::move(items));
}

// Prints at most the first 4095 bytes, so a line of 5000 loses its last 905. The line is passed as
// an argument and not as the format, so percent signs in it are printed as they are.
void IOSPlugin::log(const std::string& line)
{
    std::string cut = line.substr(0, 4095);
    std::fprintf(stderr, "%s\n", cut.c_str());
}

// Returns false when no back-end could be made, which is also the case for an empty list or a
// missing boot interface. On success the API kind is set, and onMainThread relies on that to avoid
// making a second view.
bool IOSPlugin::createView()
{
    std::vector<int> backends;
    if (CorvaneApplication::bootUpInterface() != nullptr)
        CorvaneApplication::bootUpInterface()->getGraphicsBackends(backends);
    std::string error;
    bool metal = false;
    // The list is in order of preference and the first back-end that works ends the search. With
    // Metal before GLES and no Metal device, the loop goes on and tries GLES.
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
                // The version comes from the context that was really made: major version 3 or
                // above selects the GLES3 version, anything lower GLES2.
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
    // The hooks below copy this bare pointer. They stay valid because view_ is not replaced while
    // they are installed and the destructor empties them first.
    HostView* view = view_.get();
    if (view != nullptr) {
        if (auto* orientation = dynamic_cast<IOSPluginOrientationController*>(OrientationController::instance());
            orientation != nullptr)
            orientation->setViewHooks({ [view] {
                                           return std::array<int, 2> { view->width(), view->height() };
                                       },
                [view](int width, int height) { view->resize(width, height); } });
        setGraphicsContextHooks({ [view] { view->makeCurrent(); }, [view] { view->release(); } });
        HostTextView::setTextInputHooks(
            { [view](int x, int y, int width, int height) { view->startTextInput(x, y, width, height); },
                [view] { view->stopTextInput(); } });
    }
    GraphicsPlatformHooks hooks;
    if (view != nullptr && view->kind() == HostView::Kind::Window) {
        hooks.providesDisplayTexture = [] { return true; };
        // A desktop window comes with its keyboard and a desktop that opens addresses.
        KeyTable::setKeyboardAttached(true);
        HostUrlOpener::setDesktopAvailable(true);
    }
    // Returns at once when vertical sync is off or the program is quitting, so a frame does not
    // wait for a signal during shutdown. The exchange reads and clears vsyncDiscard in one step,
    // so one request to discard affects a single wait.
    hooks.waitForDisplay = [this] {
        if (waitForVSync() && !quitRequested())
            vsyncSignal().waitAndPop(vsyncDiscard.exchange(false));
    };
    hooks.isQuitting = [] { return quitRequested(); };
    setGraphicsPlatformHooks(hooks);
    CorvaneApplication::installGraphicsHostHooks();
    if (metal) {
        metalView_ = MTLView::initWithFrame(
            { 0.0, 0.0, static_cast<double>(settings_.width), static_cast<double>(settings_.height) },
            MTLView::layerPixelFormat, false);
        // Nothing here calls createGraphics for Metal, so the graphics driver has to exist by the
        // time initWithFrame returns; the result tests for both.
        return metalView_ != nullptr && getGraphicsDriver() != nullptr;
    }
    {
        // view is not null here, because without Metal the early return above has dealt with a
        // missing view. The lock covers the whole sequence, and the screen size is applied before
        // createGraphics runs.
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

// The choice of device must be requested before the device is created. On failure the API kind is
// left alone, so createView can go on to the next back-end.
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

// A Metal view takes precedence; before any view exists the size is 0 by 0.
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
    // The test of the API kind is needed besides that of view_: after a Metal start view_ remains
    // null, and without it a new view would be attempted on each tick.
    if (viewCreationEnabled && view_ == nullptr && getGraphicsApiKind() == GRAPHICS_API_NONE) {
        // No back-end in the list could be made: the program cannot run.
        const bool viewMade = createView();
        KM_ASSERT(viewMade, "IOSPlugin::onMainThread - no graphics back-end, stopping");
        viewReady_ = true;
    }
    if (OrientationController* orientation = OrientationController::instance(); orientation != nullptr)
        orientation->applyPendingRotation();
    if (application() != nullptr && !quitRequested() && !applicationDestroyed()) {
        OSPlugin::onMainThread();
        // The order is resize, publish, signal: whoever waits for the signal can then rely on the
        // new size. The signal is also sent when there is no view, so that the waiting side is not
        // left blocked.
        if (isWaitingForSurfaceResize()) {
            if (metalView_ != nullptr)
                metalView_->_resizeSurface();
            if (view_ != nullptr || metalView_ != nullptr)
                setPendingScreenSize(viewSize()[0], viewSize()[1]);
            signalSurfaceResized();
        }
    }
}

// The result is kept because a screenshot that was asked for and not written changes the exit
// status.
void IOSPlugin::saveScreenshot()
{
    screenshotWritten_ = writeFramePicture(settings_.screenshotPath);
}

// Stamps the request with the number of the frame being drawn. A picture asked for in frame 12
// stays in the list while present shows frame 11 and is written with frame 12. The lock is needed
// because present empties the same list.
void IOSPlugin::requestFramePicture(const std::string& path)
{
    std::lock_guard<std::mutex> hold(framePicturesLock_);
    framePictures_.emplace_back(path, drawnFrames_);
}

bool IOSPlugin::writeFramePicture(const std::string& path)
{
    CvGraphicsDriver* driver = getGraphicsDriver();
    if (driver == nullptr || (view_ == nullptr && metalView_ == nullptr)) {
        appendLog("IOSPlugin::writeFramePicture - no view to read %s from", path.c_str());
        return false;
    }
    const int width = viewSize()[0];
    const int height = viewSize()[1];
    // The factors are widened before they are multiplied, so a large view does not overflow int.
    // Each pixel takes 4 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    driver->readPixels(0, 0, width, height, 4, pixels.data());
    // GL rows run bottom to top, the picture's top to bottom.
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Stopping at half the height keeps each pair from being swapped back. With 5 rows, 0 changes
    // places with 4 and 1 with 3, while row 2 stays.
    for (int row = 0; row < height / 2; ++row)
        std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * stride),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row + 1) * stride),
            pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - row) * stride));
    const bool written = writePngSnapshot(path, width, height, pixels);
    if (written)
        appendLog("IOSPlugin::writeFramePicture - wrote %s", path.c_str());
    else
        appendLog("IOSPlugin::writeFramePicture - could not write %s", path.c_str());
    return written;
}

void IOSPlugin::present()
{
    // A frame skipped here is not counted, so a run with a set number of frames does not use them
    // up while the application is inactive.
    if (lifecycleState() != LIFECYCLE_ACTIVE || (view_ == nullptr && metalView_ == nullptr))
        return;
    // A run of a set number of frames shows exactly that many; the loop ends meanwhile.
    if (settings_.frames > 0 && presentedFrames_ >= settings_.frames)
        return;
    GraphicsLock lock;
    // Counted once the frame is shown: a loop that stops at the last frame then also sees
    // the outcome of its screenshot.
    const long shown = presentedFrames_.load() + 1;
    // Pictures are read before view_->present() below, because the contents of a GL back buffer
    // are undefined after the swap.
    if (!settings_.screenshotPath.empty() && settings_.frames > 0 && shown == settings_.frames)
        saveScreenshot();
    // The due requests are moved out under the lock and written after it is released, so
    // requestFramePicture does not have to wait for file output.
    std::vector<std::string> pictures;
    {
        std::lock_guard<std::mutex> hold(framePicturesLock_);
        std::erase_if(framePictures_, [&](const std::pair<std::string, std::int64_t>& asked) {
            if (asked.second > shown)
                return false;
            pictures.push_back(asked.first);
            return true;
        });
    }
    for (const std::string& path : pictures)
        writeFramePicture(path);
    // A Metal frame was presented through its command buffer already.
    if (view_ != nullptr)
        view_->present();
    presentedFrames_.store(shown);
}

void IOSPlugin::beforeGameFrame()
{
    ++drawnFrames_;
    gameFramesBegun_ = true;
    if (steppedClock_ != nullptr) {
        const std::vector<int>& steps = settings_.frameSteps;
        // The list of steps repeats, starting when drawnFrames_ is 2. With steps 1, 2, 1 the
        // frames 2, 3 and 4 advance the clock by 1, 2 and 1 steps, and frame 5 starts over with 1.
        // An empty list means one step a frame.
        const int count = steps.empty() ? 1 : steps[static_cast<std::size_t>(drawnFrames_ - 2) % steps.size()];
        for (int step = 0; step < count; ++step)
            steppedClock_->step();
    }
    // Runs after the clock was stepped, so the script's actions for this frame see the new time.
    if (scriptRunner_ != nullptr)
        scriptRunner_->runFrame(drawnFrames_);
}

void IOSPlugin::beforeStep()
{
    // The boot's step, on the render thread, comes before the game thread's frames.
    if (!gameFramesBegun_)
        return;
    // The finished flag is tested before the call, so a driver that has returned false is not
    // called again.
    if (settings_.frameDriver && !frameDriverFinished_.load() && !settings_.frameDriver(drawnFrames_))
        frameDriverFinished_.store(true);
}

std::vector<InputScriptTarget::Lifecycle> IOSPlugin::takeScriptedLifecycleChanges()
{
    if (scriptedInput_ == nullptr)
        return {};
    return scriptedInput_->takeLifecycleChanges();
}

// A false result can come just from the view's own event pump; a Metal run has no view_ and gets
// true.
bool IOSPlugin::pumpViewEvents()
{
    if (view_ == nullptr)
        return true;
    // A window resized by its user has its new drawable already; the engine takes the size
    // at its next step.
    if (const int width = view_->width(), height = view_->height(); width != viewWidth_ || height != viewHeight_) {
        // A viewWidth_ of 0 means that no size is recorded yet, so that pass stores the size
        // without queueing a change. A size with a zero side is not passed on to the engine
        // either.
        if (viewWidth_ != 0 && width > 0 && height > 0) {
            setPendingScreenSize(width, height);
            if (OrientationController* orientation = OrientationController::instance(); orientation != nullptr)
                orientation->queueOrientation(
                    toEngineOrientation(IOSPluginOrientationController::platformOrientationOfView(width, height)));
        }
        viewWidth_ = width;
        viewHeight_ = height;
    }
    // During a scripted run the script is the only input; the window still reports its closing.
    const bool scripted = scriptRunner_ != nullptr || settings_.frameDriver != nullptr;
    return view_->pumpEvents([this, scripted](const HostView::InputSample& sample) {
        if (!scripted)
            handleViewInput(sample);
    });
}

void IOSPlugin::handleViewInput(const HostView::InputSample& sample)
{
    using Kind = HostView::InputSample::Kind;
    switch (sample.kind) {
    case Kind::PointerDown:
    case Kind::PointerUp:
    case Kind::PointerMove:
        handlePointer(sample);
        break;
    case Kind::Wheel:
        queueWheelStep(sample.dy);
        break;
    case Kind::KeyDown:
    case Kind::KeyUp:
        handleKey(sample.code, sample.kind == Kind::KeyDown);
        break;
    case Kind::Text:
        NativeTextFields::typeText(sample.text);
        break;
    case Kind::FingerDown:
    case Kind::FingerMove:
    case Kind::FingerUp:
        handleFinger(sample);
        break;
    }
}

// For a press or release the sample's code is the button number, for a move it is a bit mask of
// the held buttons.
void IOSPlugin::handlePointer(const HostView::InputSample& sample)
{
    using Kind = HostView::InputSample::Kind;
    const std::array<float, 2> at = viewEngine_.convertPoint(sample.x, sample.y);
    Mouse* mouse = Mouse::instance();
    if (sample.kind != Kind::PointerMove) {
        mouse->onPointerEvent(
            sample.kind == Kind::PointerDown ? Mouse::DOWN : Mouse::UP, sample.code, at[0], at[1], 0.0f, 0.0f);
        return;
    }
    // Both ends are converted and then subtracted, so the movement gets the same scale and flipped
    // y axis as the position. If 2 view points make 1 stage unit, a move of 10 right and 20 down
    // becomes dx 5 and dy -10.
    const std::array<float, 2> before = viewEngine_.convertPoint(sample.x - sample.dx, sample.y - sample.dy);
    const float dx = at[0] - before[0];
    const float dy = at[1] - before[1];
    if (sample.code == 0) {
        mouse->onPointerEvent(Mouse::HOVER, 0, at[0], at[1], dx, dy);
        return;
    }
    // One drag per held button, primary first.
    for (int button = 0; button < 3; ++button) {
        if ((sample.code & (1 << button)) != 0)
            mouse->onPointerEvent(Mouse::MOVE, button, at[0], at[1], dx, dy);
    }
}

void IOSPlugin::queueWheelStep(float step)
{
    const TimeValue now = currentTimeval();
    // Held until the record is filled, so that no other holder of the lock sees it half written.
    std::lock_guard<Mutex> hold(CorvaneApplication::inputLock());
    InputEvent* record = CorvaneApplication::newInputEvent();
    if (record == nullptr)
        return;
    *record = InputEvent();
    record->kind = InputEvent::MOUSE;
    record->phase = InputEvent::POINTER_WHEEL;
    record->count = 1;
    // The wheel step is placed at the mouse's last known position; the sample's own position is
    // not passed in.
    record->x = Mouse::instance()->x;
    record->y = Mouse::instance()->y;
    record->dy = step;
    record->seconds = now.seconds;
    record->microseconds = now.microseconds;
}

void IOSPlugin::handleKey(int key, bool down)
{
    // While a text view edits, the keys are its own.
    if (NativeTextFields::editingKey(key, down))
        return;
    // A key that writeKey turns down changes nothing further and leaves no record in the queue.
    if (!KeyTable::writeKey(key, down))
        return;
    std::lock_guard<Mutex> hold(CorvaneApplication::inputLock());
    InputEvent* record = CorvaneApplication::newInputEvent();
    if (record == nullptr)
        return;
    *record = InputEvent();
    record->kind = InputEvent::KEY;
    record->phase = down ? InputEvent::KEY_DOWN : InputEvent::KEY_UP;
    record->index = static_cast<std::int16_t>(key);
    record->count = 1;
}

// Remembers the last position of each finger, because a sample gives just the current one while
// EAGLViewEngine finds its slot by the previous one. A finger that goes down at (10, 10), moves to
// (14, 10) and lifts there reports the previous positions (10, 10) and then (14, 10). The force
// stays 0, so touchesMoved ignores a finger that did not move.
void IOSPlugin::handleFinger(const HostView::InputSample& sample)
{
    using Kind = HostView::InputSample::Kind;
    HostTouch touch;
    touch.x = sample.x;
    touch.y = sample.y;
    const auto known = touchPositions_.find(sample.finger);
    touch.previousX = known != touchPositions_.end() ? known->second[0] : sample.x;
    touch.previousY = known != touchPositions_.end() ? known->second[1] : sample.y;
    const HostTouch touches[1] = { touch };
    if (sample.kind == Kind::FingerDown) {
        touchPositions_[sample.finger] = { sample.x, sample.y };
        viewEngine_.touchesBegan(touches);
        return;
    }
    // A move or release of a finger whose press was not seen is dropped, since no slot belongs to
    // it.
    if (known == touchPositions_.end())
        return;
    if (sample.kind == Kind::FingerMove) {
        known->second = { sample.x, sample.y };
        viewEngine_.touchesMoved(touches);
        return;
    }
    // The entry can go before the call, as touches holds its own copy of the positions. Removing
    // it lets a later press with the same identifier start afresh.
    touchPositions_.erase(known);
    viewEngine_.touchesEnded(touches);
}
