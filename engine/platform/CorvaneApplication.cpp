/*
 * Holds the three layers (top, screen, world), moves the application from screen to screen and
 * carries out the phases of a frame. Input collects in a double buffer, which processInput drains
 * to the text fields, the focus managers and then the layers. update and render visit the same
 * layers, leaving out the screen and world layers while the main window is open. A screen change
 * starts in setState, waits for the layers' out-transitions and ends in showPendingScreen. The
 * layer pointers are static, and the hooks handed to other modules read them at call time.
 */
#include "engine/platform/CorvaneApplication.h"

#include "engine/core/Assert.h"
#include "engine/core/DelayObject.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/SceneLights.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderTextureData.h"
#include "engine/graphics/ScreenFramebufferSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/ApplicationBootUpInterface.h"
#include "engine/platform/BuiltInTextureRegions.h"
#include "engine/platform/Device.h"
#include "engine/platform/GestureListener.h"
#include "engine/platform/IReachability.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/OSPlugin.h"
#include "engine/platform/OrientationController.h"
#include "engine/resources/DataManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/InputTextField.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIDefinition.h"
#include "engine/ui/UIInputHooks.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/Window.h"

#include <mutex>

namespace {

constexpr float haltSleepSeconds = 0.0333f;

// Double buffer for input records: writers append to one array while processInput reads the other
// after a swap. The count belongs to the array that write points at. Since write points into the
// object's own arrays, a copy of the object would still write into the original; only the one
// static instance below is used.
struct InputBuffers {
    std::array<InputEvent, CorvaneApplication::INPUT_BUFFER_SIZE> first;
    std::array<InputEvent, CorvaneApplication::INPUT_BUFFER_SIZE> second;
    InputEvent* write = first.data();
    int count = 0;

    InputEvent* other(InputEvent* buffer) { return buffer == first.data() ? second.data() : first.data(); }
};

InputBuffers& inputBuffers()
{
    static InputBuffers buffers;
    return buffers;
}

// A tap ends a touch just as a plain release does, so the buttons must be told of the end in both
// cases.
bool isTouchEnd(const InputEvent& record)
{
    return record.kind == InputEvent::TOUCH
        && (record.phase == InputEvent::TOUCH_TAPPED || record.phase == InputEvent::TOUCH_ENDED);
}

// Focus navigation's pointer mode posts its synthetic touches into the frame's input buffer
// (dropped when it is full) and reads and moves the system pointer.
void installFocusHooks()
{
    FocusHooks& hooks = focusHooks();
    hooks.postInputRecord
        = [](const InputEvent& record) { return CorvaneApplication::appendInputRecords(&record, 1) == 1; };
    hooks.systemPointer = [] {
        const Mouse* mouse = Mouse::instance();
        return std::array<float, 2> { mouse->x, mouse->y };
    };
    hooks.moveSystemPointer = [](float x, float y) { Mouse::instance()->warpCursor(x, y); };
}

bool windowCoverShown(const Layer* layer)
{
    const auto* layer2D = dynamic_cast<const Layer2D*>(layer);
    const UIWidget* cover = layer2D != nullptr ? layer2D->getWindowCover() : nullptr;
    return cover != nullptr && cover->isEnabled();
}

// The buttons read the game clock and the modal covers, and give up their presses when a
// window opens.
void installButtonServices()
{
    ButtonServices& services = buttonServices();
    services.clock = &gameTime;
    services.modalCoverShown = [] {
        return windowCoverShown(CorvaneApplication::screenLayer()) || windowCoverShown(CorvaneApplication::topLayer());
    };
    // Tooltips go into the top layer, or the screen layer while there is none.
    services.topLayer = []() -> DisplayObject* { return CorvaneApplication::topLayer(); };
    services.screenLayer = []() -> DisplayObject* { return CorvaneApplication::screenLayer(); };
    const Functor listener(&cancelButtonPressesForModal);
    // The dispatcher outlives the application, so the listener is removed before it is added; an
    // application created again would otherwise register it a second time.
    CorvaneApplication::globalDispatcher().removeEventListener(ButtonWindowEvent::opened, listener);
    CorvaneApplication::globalDispatcher().addEventListener(ButtonWindowEvent::opened, listener);
}

// The game network reads the frame counter, the system version, the device model, the
// reachability service (reachable at all, and over Wi-Fi) and
// the top layer's "loading" alert through its hooks. The platform views hand nothing back: the
// shell keeps no input mode for them.
void installGameNetworkHooks()
{
    GameNetworkHooks& hooks = IGameNetwork::hooks();
    hooks.frameCounter = &frameCounter;
    hooks.isOSVersionAtLeast = [](std::string_view version) { return Device::isOSVersionAtLeast(version); };
    hooks.isNetworkReachable = [] {
        IReachability* reachability = IReachability::instance();
        return reachability != nullptr && reachability->isReachable();
    };
    hooks.isReachableViaWiFi = [] {
        IReachability* reachability = IReachability::instance();
        return reachability != nullptr && reachability->isReachableViaWiFi();
    };
    hooks.deviceModelIndex = [] { return Device::deviceClass(); };
    hooks.showNamedAlert = [](const std::string& name, int level) {
        if (CorvaneApplication::topLayer() != nullptr)
            CorvaneApplication::showNamedAlert(name, level);
    };
    hooks.closeAlert = [](const std::string& name) {
        if (CorvaneApplication::topLayer() != nullptr)
            CorvaneApplication::closeAlert(name);
    };
}

} // namespace

namespace {

std::atomic<std::int32_t>& updateSteps()
{
    static std::atomic<std::int32_t> steps { 0 };
    return steps;
}

std::atomic<float>& gameSeconds()
{
    static std::atomic<float> seconds { 0.0f };
    return seconds;
}

} // namespace

std::int32_t frameCounter()
{
    return updateSteps().load();
}

float gameTime()
{
    return gameSeconds().load();
}

void countUpdateStep(float period)
{
    updateSteps().fetch_add(1);
    // The load and the store are two separate steps, so only one thread may count; readers on
    // other threads see the sum before or after the step. Periods of 0.5, 0.5 and 0.25 leave 1.25
    // here and 3 in the step counter.
    gameSeconds().store(gameSeconds().load() + period);
}

void resetUpdateStepsForTests()
{
    updateSteps().store(0);
    gameSeconds().store(0.0f);
}

// --- construction ------------------------------------------------------------------------------

CorvaneApplication::CorvaneApplication()
{
    className = "CorvaneApplication";
    installUIToolkitHooks();
    installFocusHooks();
    InputTextField::systemVersionQuery() = [](std::string_view version) { return Device::isOSVersionAtLeast(version); };
    installButtonServices();
    installGameNetworkHooks();
    layer2DHooks().isApplicationPaused = &CorvaneApplication::isPaused;
    installWindowHooks();
    state = NO_SCREEN;
    topLayer_ = nullptr;
    screenLayer_ = nullptr;
    worldLayer_ = nullptr;
    startClock().reset();
    resumeClock().reset();
    // The hooks above are in place before the listeners of applicationCreated run. instance_ is
    // set only further down, so those listeners do not find this object there yet.
    GlobalEvents::dispatch(GlobalEvent::applicationCreated);
    registerBuiltInTextureRegions();
    displayHooks().frameCounter = &frameCounter;
    displayHooks().deleteLater = &CorvaneApplication::deleteLater;
    installDisplayTweenHooks();
    corvane::installUIBoundsHooks();
    instance_ = this;
    // The stored flag is false until a first application has set it. That run gets firstBoot true
    // and stores the flag; a run that reads true back gets false.
    firstBoot = !DataManager::getBool("firstSession");
    if (firstBoot)
        DataManager::setBool("firstSession", true);
    appendLog("\n\nBoot up - Version %s (First boot up = %d)", appVersion().c_str(), firstBoot ? 1 : 0);
}

// Layers go first, then plugins and graphics resources, and the graphics object last, since what
// is torn down before it may still refer to it. Deferred deletions run twice: once for objects
// already waiting, and once for those that removing the layers and the UI definition may add.
CorvaneApplication::~CorvaneApplication()
{
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    runDeferredDeletions();
    setTopLayer(nullptr);
    setScreenLayers(nullptr, nullptr);
    releaseCachedUIDefinition();
    runDeferredDeletions();
    GlobalEvents::dispatch(GlobalEvent::pluginsTeardown);
    GlobalEvents::dispatch(GlobalEvent::graphicsReleased);
    GlobalEvents::dispatch(GlobalEvent::texturesReleased);
    GlobalEvents::dispatch(GlobalEvent::shadersReleased);
    destroyGraphics();
    // compare_exchange_strong writes the value it found into its first argument on failure, so it
    // gets a local copy of this. instance_ is cleared only if it still points here; an application
    // created since then stays registered.
    CorvaneApplication* self = this;
    instance_.compare_exchange_strong(self, nullptr);
}

void CorvaneApplication::registerBuiltInTextureRegions()
{
    for (const BuiltInTextureRegions::Region& row : BuiltInTextureRegions::regions)
        registerTextureRegion(row.name, row.file, row.width, row.height, row.x, row.y, 1.0f);
}

// Allocated once and never deleted, so the reference stays valid even while other static objects
// are destroyed at exit. Its listeners last for one screen: they are cleared just before the next
// screen change begins.
EventDispatcher& CorvaneApplication::screenEvents()
{
    static EventDispatcher* dispatcher = new EventDispatcher();
    return *dispatcher;
}

EventDispatcher& CorvaneApplication::globalDispatcher()
{
    static EventDispatcher* dispatcher = new EventDispatcher();
    return *dispatcher;
}

void CorvaneApplication::resetGlobalDispatcherForTests()
{
    globalDispatcher().removeAllProperties();
    globalDispatcher().removeAllEventListeners();
}

Stopwatch& CorvaneApplication::startClock()
{
    static Stopwatch clock;
    return clock;
}

Stopwatch& CorvaneApplication::resumeClock()
{
    static Stopwatch clock;
    return clock;
}

// --- the boot-up interface --------------------------------------------------------------------

bool CorvaneApplication::findBootUpInterface()
{
    if (bootUpInterface_ != nullptr)
        return true;
    // Broadcast only while no interface is set, so the game's listener is asked again after a
    // failed call but not after a success.
    GlobalEvents::dispatch(GlobalEvents::BROADCAST_CREATE_AND_SET_APPLICATION_BOOTUP_INTERFACE);
    if (bootUpInterface_ != nullptr)
        return true;
    logMessage("Application must listen for BROADCAST_CREATE_AND_SET_APPLICATION_BOOTUP_INTERFACE in order to "
               "instantiate and set CorvaneApplication::bootUpInterface.");
    logMessage("Create ApplicationBootUp class, so that it extends ApplicationBootUpInterface, and add a static "
               "function like this:");
    logMessage("static void createAndSetApplicationSettings(Event *evt) { CorvaneApplication::bootUpInterface = new "
               "ApplicationBootUp(); }");
    logMessage("Then, have that function be called when "
               "GlobalEvents::BROADCAST_CREATE_AND_SET_APPLICATION_BOOTUP_INTERFACE fires, like this:");
    logMessage("INITIALIZER(ApplicationBootUp, {\nGlobalEvents::addEventListener(GlobalEvents::BROADCAST_CREATE_AND_"
               "SET_APPLICATION_BOOTUP_INTERFACE,  Functor(&ApplicationBootUp::createAndSetApplicationSettings));\n}, "
               "{ });");
    return false;
}

void CorvaneApplication::requireBootUpInterface()
{
    // The search runs outside the assertion, so its side effect does not depend on the macro
    // evaluating its argument.
    const bool found = findBootUpInterface();
    KM_ASSERT(found, "CorvaneApplication::requireBootUpInterface - no boot-up interface was set");
}

// The hooks capture nothing and look up the instance and the layers each time they run, so they
// stay usable when layers are swapped or the application is gone. A missing layer or camera gives
// a null camera.
void CorvaneApplication::installGraphicsHostHooks()
{
    GraphicsHostHooks hooks;
    hooks.deviceFacts = [] {
        GraphicsDeviceFacts facts;
        facts.score = Device::memoryMegabytes();
        facts.tier = Device::performanceTier();
        facts.tablet = Device::isTablet();
        facts.limitedGpu = TextureData::isLimitedGpu();
        facts.deferredRowTier = Device::classTable[Device::DEFERRED_TIER_ROW].first;
        facts.highResolutionRowTier = Device::classTable[Device::HIGH_RESOLUTION_TIER_ROW].first;
        return facts;
    };
    hooks.applyBootUpSettings = [] {
        if (ApplicationBootUpInterface* bootUp = bootUpInterface())
            bootUp->applyGraphicsSettings();
    };
    hooks.detachLayers = [] {
        if (CorvaneApplication* application = instance())
            application->detachLayersFromRenderPasses();
    };
    hooks.attachLayers = [] {
        if (CorvaneApplication* application = instance())
            application->attachLayersToRenderPasses();
    };
    hooks.mainLightSplits = &SceneLights::mainLightSplits;
    hooks.worldLayerCamera = []() -> RenderCamera* {
        Camera* camera = worldLayer_ != nullptr ? worldLayer_->getCamera() : nullptr;
        return camera != nullptr ? &camera->renderCamera() : nullptr;
    };
    hooks.screenLayerCamera = []() -> RenderCamera* {
        Camera* camera = screenLayer_ != nullptr ? screenLayer_->getCamera() : nullptr;
        return camera != nullptr ? &camera->renderCamera() : nullptr;
    };
    setGraphicsHostHooks(std::move(hooks));
    // The passes read the scene's lights through the display layer's hooks.
    SceneLights::install();
}

// --- screens --------------------------------------------------------------------------------

bool CorvaneApplication::isScreenChangeBusy()
{
    if (topLayer_ != nullptr && topLayer_->transitioning)
        return true;
    // An open main window counts as busy just like a running transition, so setState is refused
    // while it is open and dispatchInputEvent keeps touches from the screen and world layers.
    if (topLayer_ != nullptr && topLayer_->getMainWindow() != nullptr && topLayer_->getMainWindow()->isOpen())
        return true;
    if (screenLayer_ != nullptr && screenLayer_->transitioning)
        return true;
    return worldLayer_ != nullptr && worldLayer_->transitioning;
}

// Returns true when the request is accepted, not when the screen is shown. A true result from
// transitionOut means that the layer is still animating, and its input stays blocked until its
// finish event arrives. If no layer animates, the change begins at once; otherwise
// onLayerTransitionFinished begins it after the last one. With only the screen layer animating,
// the call returns true while state still holds the old screen.
bool CorvaneApplication::setState(int16_t newState)
{
    // A change already requested and not yet shown keeps its id: a second request would
    // replace it and show the screen twice.
    if (isScreenChangeBusy() || screenChangeInProgress)
        return false;
    screenChangeInProgress = true;
    pendingScreen = newState;
    if (topLayer_ != nullptr)
        topLayer_->hideAllMessages(-1.0f);
    else
        setTopLayer(new TopLayer());
    if (topLayer_ != nullptr)
        topLayer_->transitioning = topLayer_->transitionOut();
    if (topLayer_ != nullptr)
        topLayer_->inputBlocked = topLayer_->transitioning;
    if (screenLayer_ != nullptr)
        screenLayer_->transitioning = screenLayer_->transitionOut();
    if (screenLayer_ != nullptr)
        screenLayer_->inputBlocked = screenLayer_->transitioning;
    if (worldLayer_ != nullptr)
        worldLayer_->transitioning = worldLayer_->transitionOut();
    if (worldLayer_ != nullptr)
        worldLayer_->inputBlocked = worldLayer_->transitioning;
    if (!isScreenChangeBusy()) {
        screenEvents().removeAllProperties();
        screenEvents().removeAllEventListeners();
        beginScreenChange();
    }
    return true;
}

// Runs once nothing is in transition. Without clearBetweenScreens the next screen is shown at once
// and the old layers stay until something replaces them. With it the screen and world layers are
// dropped first and the next screen follows two frames later: at a frame time of 0.016 s, after
// 0.032 s. During that wait screenChangeInProgress is still true and keeps setState from accepting
// another request.
void CorvaneApplication::beginScreenChange()
{
    previousScreen = state;
    if (!clearBetweenScreens) {
        showPendingScreen();
        return;
    }
    state = NO_SCREEN;
    setScreenLayers(nullptr, nullptr);
    callLater(Functor(this, &CorvaneApplication::showPendingScreen), 2.0f * frameTime());
}

void CorvaneApplication::showPendingScreen()
{
    // Cleared before the layers and onScreenShown run, so that code they call is not refused by
    // this flag in setState. pendingScreen is emptied as well, so the finish events of the
    // in-transitions do not begin another change.
    screenChangeInProgress = false;
    state = static_cast<int16_t>(pendingScreen);
    pendingScreen = NO_SCREEN;
    screenTime = 0.0f;
    appendLog("CorvaneApplication::showPendingScreen - showing screen %d", static_cast<int>(state));
    if (topLayer_ == nullptr)
        setTopLayer(new TopLayer());
    if (topLayer_ != nullptr && !isMainWindowOpen())
        topLayer_->transitioning = topLayer_->transitionIn();
    if (screenLayer_ != nullptr)
        screenLayer_->transitioning = screenLayer_->transitionIn();
    if (worldLayer_ != nullptr)
        worldLayer_->transitioning = worldLayer_->transitionIn();
    if (!isScreenChangeBusy())
        onScreenShown();
    switch (state) {
    case -95:
        inGameScreen = false;
        screenCounter = 1;
        break;
    case BATTLE_SCREEN:
        inGameScreen = true;
        screenCounter = 0;
        break;
    case OPTIONS_SCREEN:
        onOptionsScreenShown();
        getGameNetwork().authenticateLocalPlayer(OPTIONS_SCREEN_LOG_IN_TIMEOUT);
        break;
    default:
        break;
    }
}

// Receives the layers' events and acts on type 0, whose data is the layer that has finished. Once
// no layer is left in transition, the pending change begins. With the top and world layers both
// animating, the top layer's event leaves the world layer busy, and the world layer's event starts
// the change. After an in-transition pendingScreen is NO_SCREEN, so nothing further begins.
void CorvaneApplication::onLayerTransitionFinished(Event* event)
{
    if (!isScreenChangeBusy() || event == nullptr)
        return;
    if (event->type == 0) {
        if (topLayer_ != nullptr && event->data == static_cast<void*>(topLayer_)) {
            topLayer_->transitioning = false;
            topLayer_->inputBlocked = false;
        }
        if (screenLayer_ != nullptr && event->data == static_cast<void*>(screenLayer_)) {
            screenLayer_->transitioning = false;
            screenLayer_->inputBlocked = false;
        }
        if (worldLayer_ != nullptr && event->data == static_cast<void*>(worldLayer_)) {
            worldLayer_->transitioning = false;
            worldLayer_->inputBlocked = false;
        }
    }
    if (!isScreenChangeBusy() && pendingScreen != NO_SCREEN) {
        screenEvents().removeAllProperties();
        screenEvents().removeAllEventListeners();
        beginScreenChange();
    }
}

void CorvaneApplication::goToPreviousScreen()
{
    setState(static_cast<int16_t>(previousScreen));
}

void CorvaneApplication::listenTo(Layer* layer)
{
    layer->addAnyEventListener(Functor(this, &CorvaneApplication::onLayerTransitionFinished));
}

// Replaces the layer in one slot; a null layer just empties it. An old layer with destroyOnReplace
// off is left alive for whoever else holds it. The listener is added before buildContent, so an
// event raised while building already reaches the application.
void CorvaneApplication::installLayer(Layer*& slot, Layer* layer)
{
    beginLayerChange();
    if (slot != nullptr && slot->destroyOnReplace)
        slot->destroy(true);
    slot = layer;
    if (layer != nullptr) {
        listenTo(layer);
        layer->buildContent();
    }
    endLayerChange();
}

void CorvaneApplication::setTopLayer(TopLayer* layer)
{
    Layer* slot = topLayer_;
    installLayer(slot, layer);
    topLayer_ = layer;
}

void CorvaneApplication::setScreenLayer(Layer* layer)
{
    installLayer(screenLayer_, layer);
}

void CorvaneApplication::setWorldLayer(Layer* layer)
{
    installLayer(worldLayer_, layer);
}

// Replaces both layers in one go. The queues leave the render passes first, so none belongs to a
// layer that is then destroyed. Each new layer listens to the other before either builds its
// content, so what one raises while building reaches the other. Either argument may be null; with
// both null, as in beginScreenChange, the old layers are only removed.
void CorvaneApplication::setScreenLayers(Layer* screen, Layer* world)
{
    beginLayerChange();
    if (screenLayer_ != nullptr && screenLayer_->destroyOnReplace)
        screenLayer_->destroy(true);
    if (worldLayer_ != nullptr && worldLayer_->destroyOnReplace)
        worldLayer_->destroy(true);
    screenLayer_ = screen;
    worldLayer_ = world;
    if (screen != nullptr && world != nullptr) {
        screen->addAnyEventListener(Functor(static_cast<DisplayObject*>(world), &DisplayObject::onEvent));
        world->addAnyEventListener(Functor(static_cast<DisplayObject*>(screen), &DisplayObject::onEvent));
    }
    if (screen != nullptr) {
        listenTo(screen);
        screen->buildContent();
    }
    if (world != nullptr) {
        listenTo(world);
        world->buildContent();
    }
    endLayerChange();
}

// The hooks read the static layer pointers and the instance when they are called, so they need no
// renewal when a layer changes. Those that go through the mouse or the top layer give false, null
// or a zero position while it does not exist.
void CorvaneApplication::installWindowHooks()
{
    layer2DHooks().screenLayer = []() -> DisplayObject* { return screenLayer_; };
    layer2DHooks().deviceModel = [] { return Device::deviceClass(); };
    WindowHooks& hooks = windowHooks();
    hooks.pointerHidden = [] {
        const Mouse* mouse = Mouse::instance();
        return mouse != nullptr && mouse->cursorHidden;
    };
    hooks.pointerSprite = []() -> DisplayObject* { return topLayer_ != nullptr ? topLayer_->pointerSprite : nullptr; };
    hooks.applicationTopWindow = []() -> Window* {
        CorvaneApplication* application = instance();
        return application != nullptr ? application->getTopWindow() : nullptr;
    };
    hooks.globalDispatcher = [] { return &globalDispatcher(); };
    TopLayerHooks& top = topLayerHooks();
    top.pingTime = [] { return getGameNetwork().getPingTime(); };
    top.isInOnlineMatch = [] { return getGameNetwork().isInOnlineMatch(); };
    top.serviceName = [] { return getGameNetwork().getServiceName(); };
    // Without an orientation controller (a desktop window) the screen cannot be turned, so
    // every orientation is one the application takes.
    top.prefersLandscape = [] {
        const CorvaneApplication* application = instance();
        return OrientationController::instance() == nullptr
            || (application != nullptr && application->prefersLandscape());
    };
    top.prefersPortrait = [] {
        const CorvaneApplication* application = instance();
        return OrientationController::instance() == nullptr
            || (application != nullptr && application->prefersPortrait());
    };
    top.toggleOrientation = [] {
        if (CorvaneApplication* application = instance(); application != nullptr)
            application->toggleOrientation();
    };
    top.cursorEnabled = [] {
        const Mouse* mouse = Mouse::instance();
        return mouse != nullptr && mouse->cursorEnabled;
    };
    layoutEditHooks().topLayer = []() -> DisplayObject* { return topLayer_; };
    ScrollPaneHooks& panes = scrollPaneHooks();
    panes.isApplicationLayer = [](const DisplayObject* node) {
        return node != nullptr && (node == topLayer_ || node == screenLayer_ || node == worldLayer_);
    };
    panes.pointerPosition = [] {
        const Mouse* mouse = Mouse::instance();
        return mouse != nullptr ? std::array<float, 2> { mouse->x, mouse->y } : std::array<float, 2> { 0.0f, 0.0f };
    };
}

void CorvaneApplication::setMainWindow(Window* window)
{
    KM_ASSERT(topLayer_ != nullptr, "CorvaneApplication::setMainWindow - no top layer");
    topLayer_->setMainWindow(window);
}

// A window of the top layer wins over one of the screen layer, which is asked only if it is a
// Layer2D. The result is also null when the hosted window found is not a Window.
Window* CorvaneApplication::getTopWindow()
{
    HostedWindow* window = topLayer_ != nullptr ? topLayer_->getTopWindow() : nullptr;
    if (window == nullptr && screenLayer_ != nullptr) {
        if (auto* screen2D = dynamic_cast<Layer2D*>(screenLayer_); screen2D != nullptr)
            window = screen2D->getTopWindow();
    }
    return dynamic_cast<Window*>(window);
}

bool CorvaneApplication::isAnyWindowOpen(bool withPending)
{
    if (topLayer_ != nullptr && topLayer_->isAnyWindowOpen(withPending))
        return true;
    const auto* screen2D = dynamic_cast<Layer2D*>(screenLayer_);
    return screen2D != nullptr && screen2D->isAnyWindowOpen(withPending);
}

bool CorvaneApplication::isMainWindowOpen()
{
    return topLayer_ != nullptr && topLayer_->getMainWindow() != nullptr && topLayer_->getMainWindow()->isOpen();
}

void CorvaneApplication::onPause()
{
    // Listeners run before the flag is set, so isPaused still answers false to them.
    GlobalEvents::dispatch(GlobalEvent::paused);
    paused = true;
}

void CorvaneApplication::onResume()
{
    // Listeners still see isPaused true and getSecondsSinceResume counting from the previous
    // reset; the clock and the flag change after them.
    GlobalEvents::dispatch(GlobalEvent::resumed);
    resumeClock().reset();
    paused = false;
}

// --- static operations ---------------------------------------------------------------------------

void CorvaneApplication::deleteLater(Object* object)
{
    if (object != nullptr)
        object->destroy(true);
}

void CorvaneApplication::runDeferredDeletions()
{
    Object::runPendingDeletions();
}

int CorvaneApplication::getPendingScreen()
{
    return instance() != nullptr ? instance()->pendingScreen : NO_SCREEN;
}

bool CorvaneApplication::isPaused()
{
    return instance() != nullptr && instance()->paused;
}

void CorvaneApplication::showStickyMessage(const std::string& text, int value, float seconds)
{
    if (topLayer_ != nullptr)
        topLayer_->showStickyMessage(text, value, -1, seconds);
}

void CorvaneApplication::setAlertStringId(const std::string& alertName, std::int32_t stringId)
{
    KM_ASSERT(topLayer_ != nullptr, "CorvaneApplication::setAlertStringId - no top layer");
    topLayer_->setAlertStringId(alertName, stringId);
}

void CorvaneApplication::setAlertText(const std::string& alertName, const std::string& text)
{
    KM_ASSERT(topLayer_ != nullptr, "CorvaneApplication::setAlertText - no top layer");
    topLayer_->setAlertText(alertName, text);
}

void CorvaneApplication::closeAlert(const std::string& alertName)
{
    if (topLayer_ != nullptr)
        topLayer_->closeAlert(alertName);
}

bool CorvaneApplication::isAlertOpen(const std::string& alertName)
{
    return topLayer_ != nullptr && topLayer_->isAlertOpen(alertName);
}

void CorvaneApplication::showNamedAlert(const std::string& alertName, int level)
{
    KM_ASSERT(topLayer_ != nullptr, "CorvaneApplication::showNamedAlert - no top layer");
    topLayer_->showNamedAlert(alertName, level);
}

void CorvaneApplication::showAlert(const std::string& text, int level)
{
    KM_ASSERT(topLayer_ != nullptr, "CorvaneApplication::showAlert - no top layer");
    topLayer_->showAlert(text, level);
}

Window* CorvaneApplication::showNamedAlertWithListener(const std::string& alertName, const Functor& listener, int level)
{
    KM_ASSERT(topLayer_ != nullptr, "CorvaneApplication::showNamedAlertWithListener - no top layer");
    // The copy keeps the listener valid for the whole call, even if the call destroys the object
    // that the reference belongs to.
    const Functor copy = listener;
    return dynamic_cast<Window*>(topLayer_->showNamedAlertWithListener(alertName, copy, level));
}

Window* CorvaneApplication::showAlertWithListener(const std::string& text, const Functor& listener, int level)
{
    KM_ASSERT(topLayer_ != nullptr, "CorvaneApplication::showAlertWithListener - no top layer");
    const Functor copy = listener;
    return dynamic_cast<Window*>(topLayer_->showAlertWithListener(text, copy, level));
}

void CorvaneApplication::share(const std::string& link, const std::string& subject, const std::string& text)
{
    const std::string linkCopy = link;
    const std::string subjectCopy = subject;
    const std::string textCopy = text;
    if (OSPlugin* plugin = OSPlugin::instance(); plugin != nullptr)
        plugin->share(linkCopy, subjectCopy, textCopy);
}

float CorvaneApplication::getSecondsSinceResume()
{
    return resumeClock().getElapsedSeconds();
}

// --- frame phases ------------------------------------------------------------------------------

void CorvaneApplication::step()
{
    update();
}

// The step is counted before anything else, so the listeners and layers of this update see the new
// frame number and time. While the main window is open, the update event and the screen and world
// layers stand still, but the three phases, the top layer, the deferred deletions and the game
// time go on.
void CorvaneApplication::update()
{
    const float period = frameTime();
    countUpdateStep(period);
    screenTime += period;
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseTwo);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseThree);
    if (topLayer_ != nullptr)
        topLayer_->update();
    // Asked after the top layer's update, so a main window that opens or closes there counts from
    // this same step on.
    if (!isMainWindowOpen()) {
        GlobalEvents::dispatch(GlobalEvent::updateEvent);
        if (screenLayer_ != nullptr)
            screenLayer_->update();
        if (worldLayer_ != nullptr)
            worldLayer_->update();
    }
    runDeferredDeletions();
    GlobalEvents::dispatch(GlobalEvent::afterDeferredDeletions);
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    GlobalEvents::dispatch(GlobalEvent::afterLayersUpdated);
    // Comes last, because an accepted request can replace layers at once, which must not happen
    // while the calls above are still using them.
    chainScreens();
}

// Leads screens -99, -98 and -97 to -96, and that one to -95, where the chain stops. It is asked
// at every update, and setState refuses while a change is running, so a refused request simply
// repeats: from -99 the first free update asks for -96, and once state is -96 the next free one
// asks for -95.
void CorvaneApplication::chainScreens()
{
    switch (state) {
    case -99:
    case -98:
    case -97:
        setState(-96);
        break;
    case -96:
        setState(-95);
        break;
    default:
        break;
    }
}

void CorvaneApplication::onUpdatesDone()
{
    GlobalEvents::dispatch(GlobalEvent::animationFrameBegin);
}

// Invalidation lists and render textures are handled before any layer is drawn. The layers follow
// in the order world, screen, top, each adding its camera, if it has one, to the camera list. With
// the main window open only the top layer is drawn.
void CorvaneApplication::render()
{
    if (IGraphics* graphics = getGraphics())
        graphics->update(frameTime());
    Object3D::processInvalidationLists();
    RenderTextureData::prepareAllForRender();
    auto draw = [](Layer* layer) {
        if (layer == nullptr)
            return;
        layer->renderLayer();
        if (Camera* camera = layer->getCamera(); camera != nullptr)
            camera->addToCameraList();
    };
    if (!isMainWindowOpen()) {
        draw(worldLayer_);
        draw(screenLayer_);
    }
    draw(topLayer_);
}

void CorvaneApplication::present()
{
    if (IGraphics* graphics = getGraphics(); graphics != nullptr) {
        graphics->finalRender();
        graphics->flushReleases();
    }
}

void CorvaneApplication::endFrame()
{
    clearAllRenderQueues();
    if (worldLayer_ != nullptr)
        worldLayer_->releaseRenderQueues();
    if (screenLayer_ != nullptr)
        screenLayer_->releaseRenderQueues();
    if (topLayer_ != nullptr)
        topLayer_->releaseRenderQueues();
    // render adds the cameras anew each frame; without this the list would still hold those of the
    // frame before.
    Camera::clearCameraList();
    if (IGraphics* graphics = getGraphics())
        graphics->endFrame();
    GlobalEvents::dispatch(GlobalEvent::animationFrameEnd);
}

void CorvaneApplication::attachLayersToRenderPasses()
{
    // The layers' queues go to the graphics object's main render pass, the lighting pass.
    RenderPass* pass = getGraphics() != nullptr ? getGraphics()->mainRenderPass() : nullptr;
    if (worldLayer_ != nullptr)
        worldLayer_->submitRenderQueues(pass);
    if (screenLayer_ != nullptr)
        screenLayer_->submitRenderQueues(pass);
    if (topLayer_ != nullptr)
        topLayer_->submitRenderQueues(pass);
}

void CorvaneApplication::detachLayersFromRenderPasses()
{
    if (worldLayer_ != nullptr)
        worldLayer_->removeRenderQueuesFromPasses();
    if (screenLayer_ != nullptr)
        screenLayer_->removeRenderQueuesFromPasses();
    if (topLayer_ != nullptr)
        topLayer_->removeRenderQueuesFromPasses();
}

void CorvaneApplication::beginLayerChange()
{
    detachLayersFromRenderPasses();
}

void CorvaneApplication::endLayerChange()
{
    attachLayersToRenderPasses();
}

// --- input -------------------------------------------------------------------------------------

Mutex& CorvaneApplication::inputLock()
{
    // newInputEvent takes this lock while appendInputRecords already holds it, so it has to let
    // the same thread enter twice.
    static Mutex lock;
    return lock;
}

std::atomic<bool>& CorvaneApplication::backRequested()
{
    static std::atomic<bool> flag { false };
    return flag;
}

// Every recogniser sees the whole frame before the first onTrackingUpdate. Both loops also run
// with a count of 0, so tracking goes on in frames without touches.
void CorvaneApplication::feedGestures(const InputEvent* records, int count)
{
    const TouchFrame frame(records, count);
    for (const std::unique_ptr<GestureListener>& listener : gestureListeners())
        listener->onTouchFrame(frame);
    for (const std::unique_ptr<GestureListener>& listener : gestureListeners())
        listener->onTrackingUpdate();
}

std::vector<std::unique_ptr<GestureListener>>& CorvaneApplication::gestureListeners()
{
    static std::vector<std::unique_ptr<GestureListener>> listeners;
    return listeners;
}

// Reserves the next record of the write buffer, or returns null when all INPUT_BUFFER_SIZE are
// taken. The swap resets only the count, so the record still holds what an earlier frame left in
// it and the caller has to fill in every field.
InputEvent* CorvaneApplication::newInputEvent()
{
    std::lock_guard<Mutex> hold(inputLock());
    InputBuffers& buffers = inputBuffers();
    if (buffers.count >= INPUT_BUFFER_SIZE)
        return nullptr;
    InputEvent* record = buffers.write + buffers.count;
    ++buffers.count;
    return record;
}

void CorvaneApplication::setPortraitOrientation()
{
    if (OrientationController* controller = OrientationController::instance(); controller != nullptr)
        controller->setPreferredOrientations(OrientationController::PORTRAIT);
}

void CorvaneApplication::setLandscapeOrientation()
{
    if (OrientationController* controller = OrientationController::instance(); controller != nullptr)
        controller->setPreferredOrientations(OrientationController::LANDSCAPE);
}

// A preference that holds both orientations counts as portrait here, so the toggle goes to
// landscape. Without a controller prefersPortrait is false and setPortraitOrientation changes
// nothing.
void CorvaneApplication::toggleOrientation()
{
    if (prefersPortrait())
        setLandscapeOrientation();
    else
        setPortraitOrientation();
}

bool CorvaneApplication::prefersPortrait() const
{
    const OrientationController* controller = OrientationController::instance();
    return controller != nullptr && (controller->getPreferredOrientations() & OrientationController::PORTRAIT) != 0;
}

bool CorvaneApplication::prefersLandscape() const
{
    const OrientationController* controller = OrientationController::instance();
    return controller != nullptr && (controller->getPreferredOrientations() & OrientationController::LANDSCAPE) != 0;
}

bool CorvaneApplication::isPortrait() const
{
    const OrientationController* controller = OrientationController::instance();
    return controller != nullptr && (controller->getOrientation() & OrientationController::PORTRAIT) != 0;
}

bool CorvaneApplication::isLandscape() const
{
    const OrientationController* controller = OrientationController::instance();
    return controller != nullptr && (controller->getOrientation() & OrientationController::LANDSCAPE) != 0;
}

// Returns how many records were taken. The lock is held over reserving and filling alike, so
// processInput cannot swap the buffers in between and read a half-written record. With two places
// left and five records given, the first two are stored, newInputEvent gives null for the third
// and the result is 2.
int CorvaneApplication::appendInputRecords(const InputEvent* records, int count)
{
    std::lock_guard<Mutex> hold(inputLock());
    for (int i = 0; i < count; ++i) {
        InputEvent* record = newInputEvent();
        if (record == nullptr)
            return i;
        *record = records[i];
    }
    return count;
}

void CorvaneApplication::resetInputForTests()
{
    std::lock_guard<Mutex> hold(inputLock());
    InputBuffers& buffers = inputBuffers();
    buffers.write = buffers.first.data();
    buffers.count = 0;
    backRequested() = false;
    gestureListeners().clear();
}

// Handles the mouse queue first, then the buffered records in order of arrival, then recognised
// gestures, then a back request. The buffers are swapped under the lock and the records handled
// after its release, so other threads can keep appending. Records that a handler posts itself,
// such as the synthetic touches of focus navigation, land in the other buffer and wait for the
// next call.
void CorvaneApplication::processInput()
{
    Mouse::instance()->dispatchQueued();
    InputEvent* readBuffer = nullptr;
    int readCount = 0;
    bool back = false;
    {
        OSPlugin* plugin = OSPlugin::instance();
        // The lock order is the plugin's pending moves first, then input; code that takes both
        // must keep it, or two threads can block each other. Both are held together so that the
        // moves are cleared in one step with the swap.
        std::unique_lock<Mutex> movesHold;
        if (plugin != nullptr)
            movesHold = std::unique_lock<Mutex>(plugin->pendingMovesLock);
        std::lock_guard<Mutex> hold(inputLock());
        InputBuffers& buffers = inputBuffers();
        readBuffer = buffers.write;
        readCount = buffers.count;
        buffers.write = buffers.other(readBuffer);
        buffers.count = 0;
        back = backRequested().exchange(false);
        if (plugin != nullptr)
            plugin->pendingMoves.clear();
    }
    for (int i = 0; i < readCount; ++i)
        dispatchInputEvent(readBuffer + i);
    // Fed after the dispatch, so the layers see the raw touches before the gesture made of them.
    feedGestures(readBuffer, readCount);
    for (const std::unique_ptr<GestureListener>& listener : gestureListeners()) {
        if (!listener->recognised)
            continue;
        // A fresh touch record of the current time, count and positions 0.
        InputEvent gesture;
        gesture.kind = InputEvent::TOUCH;
        // A gesture takes the same path as a touch, with its type in the phase field and its index
        // in the finger field.
        gesture.phase = static_cast<std::uint16_t>(listener->eventType);
        gesture.index = static_cast<std::int16_t>(listener->eventIndex);
        dispatchInputEvent(&gesture);
        listener->resetSteps();
    }
    if (back) {
        // If a listener stops the event's propagation, the plugin is told true, meaning that the
        // request was taken; otherwise it is told false.
        Event event(GlobalEvent::backRequest, nullptr);
        GlobalEvents::dispatchEvent(&event);
        if (OSPlugin* plugin = OSPlugin::instance(); plugin != nullptr)
            plugin->onBackRequestResult(!event.propagating);
    }
}

// Offers the record to one taker after another and returns false as soon as one has taken it. For
// the top and screen layers, false from captureTouch or handleTouch means taken, and handleTouch
// is asked only if captureTouch let the record through. The world layer, last in line, is asked
// through handleTouch alone. A layer whose input is blocked is passed over and does not count as a
// taker.
bool CorvaneApplication::dispatchInputEvent(InputEvent* record)
{
    if (record == nullptr)
        return true;
    // The buttons hear of a touch's start before any layer and of its end after all of them,
    // whether or not the record was taken.
    if (record->kind == InputEvent::TOUCH && record->phase == InputEvent::TOUCH_BEGAN)
        notifyButtonsTouchBegan(record->index);
    bool result = true;
    if (textFieldsConsumeInput(record)) {
        result = false;
    } else if (focusManagersConsumeInput(record)) {
        result = false;
    } else if (topLayer_ != nullptr && !topLayer_->inputBlocked
        && (!topLayer_->captureTouch(record) || !topLayer_->handleTouch(record))) {
        result = false;
    } else if (isMainWindowOpen() || isScreenChangeBusy()) {
        // The chain ends here with the record untaken: what the top layer left must not reach the
        // layers behind an open main window or during a transition.
        result = true;
    } else if (screenLayer_ != nullptr && !screenLayer_->inputBlocked
        && (!screenLayer_->captureTouch(record) || !screenLayer_->handleTouch(record))) {
        result = false;
    } else if (worldLayer_ != nullptr && !worldLayer_->inputBlocked) {
        result = worldLayer_->handleTouch(record);
    }
    if (isTouchEnd(*record))
        notifyButtonsTouchEnded(record->index);
    return result;
}

// The result means the same as for touches, but the top layer gets the event even in a transition,
// and the other two are skipped by their transitioning flag, not by inputBlocked.
bool CorvaneApplication::dispatchMouseEvent(MouseEvent* event)
{
    if (topLayer_ != nullptr && !topLayer_->dispatchInputToChildren(event))
        return false;
    if (screenLayer_ != nullptr && !screenLayer_->transitioning && !screenLayer_->dispatchInputToChildren(event))
        return false;
    if (worldLayer_ != nullptr && !worldLayer_->transitioning && !worldLayer_->dispatchInputToChildren(event))
        return false;
    return true;
}

// Never returns. The write buffer is emptied about 30 times a second, so code that still adds
// records does not find it full for long; the records are dropped without being dispatched.
void CorvaneApplication::halt(bool abort)
{
    KM_ASSERT(!abort, "CorvaneApplication::halt - halted with abort");
    for (;;) {
        {
            std::lock_guard<Mutex> hold(inputLock());
            InputBuffers& buffers = inputBuffers();
            buffers.write = buffers.other(buffers.write);
            buffers.count = 0;
        }
        sleepSeconds(haltSleepSeconds);
    }
}
