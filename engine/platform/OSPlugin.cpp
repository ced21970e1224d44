#include "engine/platform/OSPlugin.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/ApplicationBootUpInterface.h"
#include "engine/platform/BasicGesture.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/OrientationController.h"

namespace {

std::atomic<OSPlugin*> currentPlugin { nullptr };

// Seconds between the polls of the boot and the quit waits.
constexpr float bootPollSeconds = 0.01667f;
constexpr float viewPollSeconds = 0.033f;
constexpr float inactiveRenderSleepSeconds = 0.1f;
constexpr float quitPollSeconds = 0.016666f;

// The render thread's wake-up value for a quit while it waits for a frame.
constexpr int quitWake = -1;
// The game thread's wake-up values: interrupts wait to be handled; the render thread has
// presented the last frame, so the next one may be recorded.
constexpr int interruptsWake = 1;
constexpr int frameDoneWake = 2;
// How often shut-down checks whether the game thread has left its loop.
constexpr float gameStopPollSeconds = 0.001f;

// Autorelease scope slots of the two worker threads.
constexpr int gameThreadSlot = 2;
constexpr int renderThreadSlot = 3;

// The game-thread job of a notification. It looks the application up when it runs instead
// of binding it on the posting thread: a bound callback would link the application's weak
// references from the main thread while the game thread uses them.
void deliverNotification()
{
    if (OSPlugin* plugin = OSPlugin::instance(); plugin != nullptr) {
        if (CorvaneApplication* app = plugin->application(); app != nullptr)
            app->onNotificationReceived();
    }
}

} // namespace

namespace {

struct ThreadValues {
    std::atomic<int> lifecycleState { LIFECYCLE_BACKGROUND };
    std::atomic<bool> quitRequested { false };
    std::atomic<bool> applicationDestroyed { false };
    std::atomic<bool> firstStepRunning { false };
    std::atomic<bool> waitForVSync { false };
};

ThreadValues& threadValues()
{
    static ThreadValues values;
    return values;
}

} // namespace

int lifecycleState()
{
    return threadValues().lifecycleState.load();
}

void setLifecycleState(int state)
{
    threadValues().lifecycleState.store(state);
}

bool quitRequested()
{
    return threadValues().quitRequested.load();
}

void setQuitRequested(bool requested)
{
    threadValues().quitRequested.store(requested);
}

bool applicationDestroyed()
{
    return threadValues().applicationDestroyed.load();
}

void setApplicationDestroyed(bool destroyed)
{
    threadValues().applicationDestroyed.store(destroyed);
}

bool firstStepRunning()
{
    return threadValues().firstStepRunning.load();
}

void setFirstStepRunning(bool running)
{
    threadValues().firstStepRunning.store(running);
}

bool waitForVSync()
{
    return threadValues().waitForVSync.load();
}

void setWaitForVSync(bool wait)
{
    threadValues().waitForVSync.store(wait);
}

SignalQueue& vsyncSignal()
{
    static SignalQueue queue;
    return queue;
}

void signalVSync()
{
    vsyncSignal().push(0);
}

void resetThreadStateForTests()
{
    setLifecycleState(LIFECYCLE_BACKGROUND);
    setQuitRequested(false);
    setApplicationDestroyed(false);
    setFirstStepRunning(false);
    setWaitForVSync(false);
    vsyncSignal().clear();
}

OSPlugin::OSPlugin()
{
    appendLog("threading: osplugin constructor, setting pm::osDriver");
    currentPlugin = this;
}

OSPlugin::~OSPlugin()
{
    OSPlugin* self = this;
    currentPlugin.compare_exchange_strong(self, nullptr);
    destroyApplication();
}

OSPlugin* OSPlugin::instance()
{
    return currentPlugin.load();
}

void OSPlugin::setApplication(std::unique_ptr<CorvaneApplication> application)
{
    ownedApplication_ = std::move(application);
    application_ = ownedApplication_.get();
}

void OSPlugin::destroyApplication()
{
    application_ = nullptr;
    ownedApplication_.reset();
}

// --- lifecycle --------------------------------------------------------------------------------

void OSPlugin::onWillResignActive()
{
    interrupt(WILL_RESIGN_ACTIVE);
}

void OSPlugin::onDidBecomeActive()
{
    registerMainThread();
    frameTimer.restart();
    interrupt(DID_BECOME_ACTIVE);
}

void OSPlugin::pause()
{
    interrupt(PAUSE);
}

void OSPlugin::resume()
{
    interrupt(RESUME);
}

void OSPlugin::quit()
{
    setQuitRequested(true);
    // A render thread waiting for the display or for a frame wakes and sees the flag.
    vsyncSignal().push(0);
    frameReady.push(quitWake);
    while (!applicationDestroyed())
        sleepSeconds(quitPollSeconds);
}

void OSPlugin::onNotificationReceived()
{
    if (application() != nullptr)
        addThreadJob(GAME_THREAD_JOBS, Functor(&deliverNotification));
}

void OSPlugin::onVSync()
{
    const VSyncPacer::Tick tick = vsyncPacer_.onRefresh(frameRate());
    if (tick.postVSync)
        signalVSync();
    if (tick.runMainThread)
        onMainThread();
}

void OSPlugin::interrupt(int type)
{
    interruptAll(&type, 1);
}

void OSPlugin::logInterrupt(const std::string& line)
{
    appendLog("%s", line.c_str());
}

void OSPlugin::interruptAll(const int* types, int count)
{
    if (count <= 0 || types == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        logInterrupt("OSPlugin: interrupt: " + std::to_string(types[i]));
    if (!handleInterruptsInPlace) {
        logInterrupt("OSPlugin: not handling interrupts in place and on main thread, so add to pending and return");
        std::lock_guard<Mutex> hold(pendingInterruptsLock);
        pendingInterrupts.insert(pendingInterrupts.end(), types, types + count);
        return;
    }
    bool synced = false;
    {
        std::unique_lock<std::mutex> hold(syncLock_);
        synced = gameThreadRunning_ && !isGameThread();
        if (synced)
            ++committedPosters_;
    }
    if (synced) {
        logInterrupt(std::string("OSPlugin: need to synchronize with game thread, so this thread (this is main? ")
            + (isMainThread() ? "1" : "0") + ") is going to wait for game thread");
        logInterrupt("threading: mainthread onInterrupt, syncing with game thread. waiting...");
        if (wakeGameForInterrupts && booted)
            gameWake.push(interruptsWake);
        interruptRequest.waitAndPop(false);
        {
            std::lock_guard<std::mutex> hold(syncLock_);
            --committedPosters_;
        }
        logInterrupt("threading: mainthread onInterrupt, synced with game thread. handling interrupts");
        logInterrupt("OSPlugin: synced with game thread now, continue with interrupt handling");
    }
    for (int i = 0; i < count; ++i)
        handleInterrupt(types[i]);
    if (synced) {
        logInterrupt("threading: mainthread onInterrupt, done handling interrupts. signal the game thread to proceed");
        interruptsDone.push(0);
    }
}

void OSPlugin::processInterrupts()
{
    if (handleInterruptsInPlace) {
        // A poster counts from the moment it decided to wait, not from when it reaches its
        // wait: it wakes this thread before it waits, and a safe point that passed it by
        // would leave it waiting while this thread waits for a render thread that sleeps.
        // The signal posted here stays pending until the poster takes it.
        if (!posterCommitted())
            return;
        logInterrupt("threading: game thread let interrupts run. signal the main thread to process them.");
        interruptRequest.push(0);
        logInterrupt("threading: game thread waiting for interrupts to finish running...");
        interruptsDone.waitAndPop(false);
        logInterrupt("threading: game thread done letting interrupts run. resuming");
        return;
    }
    std::vector<int> copy;
    {
        std::lock_guard<Mutex> hold(pendingInterruptsLock);
        copy.swap(pendingInterrupts);
    }
    for (int type : copy)
        handleInterrupt(type);
}

bool OSPlugin::posterCommitted()
{
    std::lock_guard<std::mutex> hold(syncLock_);
    return committedPosters_ > 0;
}

void OSPlugin::handleInterrupt(int type)
{
    if (quitRequested() || type < 0 || type > 3)
        return;
    logInterrupt("OSPlugin: handling interrupt: type: " + std::to_string(type) + ", this thread is main: "
        + (isMainThread() ? "1" : "0") + ", this thread is game: " + (isGameThread() ? "1" : "0"));
    CorvaneApplication* app = application();
    switch (type) {
    case PAUSE:
        if (paused)
            return;
        pauseFresh = true;
        paused = true;
        beginBackgroundTask();
        if (app != nullptr) {
            app->onPause();
            app->onAfterPause();
            GlobalEvents::dispatch(GlobalEvent::afterDeferredDeletions);
        }
        break;
    case RESUME:
        if (!paused)
            return;
        paused = false;
        if (app != nullptr)
            app->onResume();
        break;
    case WILL_RESIGN_ACTIVE:
        if (app != nullptr)
            app->onWillResignActive();
        break;
    case DID_BECOME_ACTIVE:
        if (app != nullptr)
            app->onDidBecomeActive();
        break;
    default:
        break;
    }
}

void OSPlugin::onMainThread()
{
    GlobalEvents::dispatch(GlobalEvents::MAIN_THREAD_TICK);
    runThreadJobs(MAIN_THREAD_JOBS);
    runThreadJobs(BACKGROUND_JOBS);
}

void OSPlugin::setupPaths()
{
    GlobalEvents::dispatch(GlobalEvent::pathsAboutToBeSet);
    setupResourcePath();
    setupDocumentsPath();
}

void OSPlugin::setupMainThread()
{
    registerMainThread();
    const float initial = initialFrameRate();
    const int rate = initial > 0.0f ? static_cast<int>(initial) : 30;
    setFrameRate(rate);
    if (CorvaneApplication::gestureListeners().empty())
        installDefaultGestures();
}

void OSPlugin::onBackRequestResult(bool handled)
{
    (void)handled;
}

// --- the game thread ----------------------------------------------------------------------------

void OSPlugin::startGameThread()
{
    if (OSPlugin* plugin = instance(); plugin != nullptr)
        plugin->runGameThread();
}

void OSPlugin::startRenderThread()
{
    if (OSPlugin* plugin = instance(); plugin != nullptr)
        plugin->runRenderThread();
}

void OSPlugin::pausedTick()
{
    onPausedTick();
    CorvaneApplication* app = application();
    if (pauseFresh && (app == nullptr || !app->keepsRunningWhilePaused()))
        pauseFresh = false;
    GlobalEvents::dispatch(GlobalEvent::afterDeferredDeletions);
    sleepSeconds(frameTime());
}

void OSPlugin::waitForRenderThread()
{
    for (;;) {
        while (gameWake.contains(interruptsWake)) {
            gameWake.remove(interruptsWake);
            processInterrupts();
        }
        if (gameWake.contains(frameDoneWake)) {
            gameWake.remove(frameDoneWake);
            frameInFlight_ = false;
            processInterrupts();
            return;
        }
        // Every frame handed over has ended (a paused tick or the run's last frame recorded
        // none since): nothing to wait for. A frame still in flight, also one handed over just
        // before a paused tick, is waited for: its end advances the animations, which must
        // not run beside a step.
        if (!frameInFlight_) {
            processInterrupts();
            return;
        }
        if (gameStop)
            return;
        const int value = gameWake.waitAndPop(false);
        gameWake.remove(value);
        processInterrupts();
        if (value == frameDoneWake) {
            frameInFlight_ = false;
            return;
        }
        if (gameStop)
            return;
    }
}

void OSPlugin::runStep()
{
    runThreadJobs(GAME_THREAD_JOBS);
    beforeStep();
    applyPendingScreenSize();
    if (OrientationController* orientation = OrientationController::instance(); orientation != nullptr)
        orientation->processQueuedOrientations();
    if (CorvaneApplication* app = application(); app != nullptr)
        app->step();
}

void OSPlugin::runGameThread()
{
    registerGameThread();
    {
        std::lock_guard<std::mutex> hold(syncLock_);
        gameThreadRunning_ = true;
    }
    onGameThreadStart();
    while (!booted && !gameStop) {
        sleepSeconds(bootPollSeconds);
        processInterrupts();
    }
    // The graphics context is current only under the graphics lock (its outermost holder
    // makes it current), so the thread does not claim it here.
    createAutoreleasePool(gameThreadSlot);
    while (!gameStop) {
        drainAutoreleasePool(gameThreadSlot);
        createAutoreleasePool(gameThreadSlot);
        onGameThreadLoop();
        runThreadJobs(GAME_THREAD_JOBS);
        processInterrupts();
        if (lifecycleState() != LIFECYCLE_ACTIVE) {
            pausedTick();
            continue;
        }
        waitForRenderThread();
        if (gameStop)
            break;
        if (lifecycleState() != LIFECYCLE_ACTIVE) {
            pausedTick();
            continue;
        }
        if (!mayBeginGameFrame()) {
            // The run's last frame is under way: no step past it, so what the run computes does
            // not depend on how soon the stop comes.
            sleepSeconds(frameTime());
            processInterrupts();
            continue;
        }
        frameTimer.advance();
        beforeGameFrame();
        CorvaneApplication* app = application();
        if (app != nullptr)
            app->processInput();
        runStep();
        processInterrupts();
        if (lifecycleState() != LIFECYCLE_ACTIVE) {
            pausedTick();
            continue;
        }
        frameTimer.catchUp(
            [this] {
                GraphicsLock lock;
                if (CorvaneApplication* current = application(); current != nullptr) {
                    current->onUpdatesDone();
                    current->endFrame();
                }
            },
            [this] { runStep(); });
        app = application();
        if (app != nullptr) {
            app->onUpdatesDone();
            app->render();
        }
        frameInFlight_ = true;
        frameReady.push(0);
    }
    drainAutoreleasePool(gameThreadSlot);
    std::lock_guard<std::mutex> hold(syncLock_);
    gameThreadRunning_ = false;
    // A thread that committed to waiting for this one is released, also one that has not
    // reached its wait yet (the pending signal ends that wait at once); it handles nothing
    // once the engine quits.
    if (committedPosters_ > 0)
        interruptRequest.push(0);
}

// --- the render thread --------------------------------------------------------------------------

void OSPlugin::runRenderThread()
{
    registerRenderThread();
    while (!isViewReady() && !quitRequested())
        sleepSeconds(viewPollSeconds);
    if (!quitRequested()) {
        // The boot holds the graphics lock, which makes the context current here.
        GraphicsLock lock;
        GlobalEvents::dispatch(GlobalEvent::bootPlatformPlugins);
        GlobalEvents::dispatch(GlobalEvent::bootServiceDefaults);
        GlobalEvents::dispatch(GlobalEvent::bootStaticTables);
        if (CorvaneApplication::bootUpInterface() != nullptr) {
            CorvaneApplication::bootUpInterface()->setupSettings();
            setApplication(CorvaneApplication::bootUpInterface()->createApplication());
        }
        if (CorvaneApplication* app = application(); app != nullptr)
            app->setState(CorvaneApplication::FIRST_SCREEN);
        frameTimer.restart();
        setFirstStepRunning(true);
        beforeStep();
        applyPendingScreenSize();
        if (OrientationController* orientation = OrientationController::instance(); orientation != nullptr)
            orientation->processQueuedOrientations();
        if (CorvaneApplication* app = application(); app != nullptr)
            app->step();
        setFirstStepRunning(false);
        if (CorvaneApplication* app = application(); app != nullptr) {
            app->onUpdatesDone();
            app->render();
        }
        frameReady.push(0);
    }
    booted = true;
    createAutoreleasePool(renderThreadSlot);
    while (!quitRequested()) {
        drainAutoreleasePool(renderThreadSlot);
        createAutoreleasePool(renderThreadSlot);
        if (lifecycleState() != LIFECYCLE_ACTIVE) {
            sleepSeconds(inactiveRenderSleepSeconds);
            continue;
        }
        frameReady.waitAndPop(false);
        if (quitRequested())
            break;
        {
            GraphicsLock lock;
            if (CorvaneApplication* app = application(); app != nullptr) {
                app->present();
                app->endFrame();
            }
        }
        if (!quitRequested())
            gameWake.push(frameDoneWake);
        GraphicsLock lock;
        if (lifecycleState() == LIFECYCLE_ACTIVE)
            present();
    }
    drainAutoreleasePool(renderThreadSlot);
    gameStop = true;
    gameWake.push(frameDoneWake);
    // The game thread is told to stop; it must be out of its step before the application
    // goes, so wait for it to leave its loop.
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(syncLock_);
            if (!gameThreadRunning_)
                break;
        }
        // A game thread parked for interrupts stays parked until their poster has handled
        // them: releasing it early would delete the application under the handlers.
        gameWake.push(frameDoneWake);
        sleepSeconds(gameStopPollSeconds);
    }
    if (CorvaneApplication* app = application(); app != nullptr)
        app->onExit();
    {
        GraphicsLock lock;
        destroyApplication();
    }
    GlobalEvents::dispatch(GlobalEvent::applicationGone);
    setApplicationDestroyed(true);
}
