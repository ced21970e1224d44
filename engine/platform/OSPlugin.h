// OSPlugin: the engine's platform layer: the game and render threads, the fixed-step frame
// relay between them, the display's refresh ticks and the lifecycle interrupts.
#pragma once

// Design notes (engine threads)
// - Three threads. The main thread (the platform's user-interface thread) receives the
//   display's refresh ticks (`onVSync`) and the lifecycle notices. The render thread boots
//   the engine (the boot steps GlobalEvent::bootPlatformPlugins, bootServiceDefaults, bootStaticTables, the boot-up
//   interface's settings and application, the first screen and step), then executes and presents each recorded frame.
//   The game thread runs fixed update steps and records the frame's draw calls.
// - The relay: the game thread records frame N (`frameReady` 0) while the render thread
//   presents frame N-1; the render thread's 2 in `gameWake` lets the game thread record the
//   next one. Neither runs ahead by more than one frame. Pacing is the fixed step of
//   FramePacer plus its catch-up rule; the display throttles only the render thread, whose
//   screen framebuffer waits for `vsyncSignal` while `waitForVSync` is set.
// - Interrupts (0 pause, 1 resume, 2 will resign active, 3 did become active) are handled
//   while the game thread is parked at a safe point (`processInterrupts`: the top of its
//   loop, after each wait, after each step), so the application's lifecycle hooks never run
//   during a step. In place (the default) the posting thread runs the handlers; queued, the
//   game thread runs them.
// - Quitting: `quit` sets `quitRequested`, wakes the render thread's waits and returns once
//   the render thread has stopped the game thread and destroyed the application.
// - A lifecycle state other than LIFECYCLE_ACTIVE suspends the relay: the game thread runs the
//   paused tick once per frame period, the render thread sleeps 0.1 s at a time.

#include "engine/core/Mutex.h"
#include "engine/core/ReferenceObject.h"
#include "engine/core/SignalQueue.h"
#include "engine/platform/FramePacer.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CorvaneApplication;
class InputEvent;

// --- Process-wide values of the threads ------------------------------------------------------

// The application's lifecycle states. Background also covers not yet active and terminating.
inline constexpr int LIFECYCLE_ACTIVE = 0;
inline constexpr int LIFECYCLE_INACTIVE = 1;
inline constexpr int LIFECYCLE_BACKGROUND = 2;

// Each value is an atomic behind these accessors (any thread); resetThreadStateForTests puts
// them back to their load values.
// One of the lifecycle states, background at load. Written by the application delegate,
// polled by both worker threads.
int lifecycleState();
void setLifecycleState(int state);
bool quitRequested();
void setQuitRequested(bool requested);
// Set by the render thread once it has deleted the application.
bool applicationDestroyed();
void setApplicationDestroyed(bool destroyed);
// True while the render thread runs the boot step.
bool firstStepRunning();
void setFirstStepRunning(bool running);
// Drawing to the screen waits for `vsyncSignal`.
bool waitForVSync();
void setWaitForVSync(bool wait);

// Value 0 posted on each paced display refresh; the screen framebuffer waits on it.
SignalQueue& vsyncSignal();
void signalVSync();

// Back to the load values (background, no quit, nothing destroyed, no pacing), signal drained.
void resetThreadStateForTests();

class OSPlugin : public ReferenceObject {
public:
    enum Interrupt : int { PAUSE = 0, RESUME = 1, WILL_RESIGN_ACTIVE = 2, DID_BECOME_ACTIVE = 3 };

    OSPlugin();
    ~OSPlugin() override;
    OSPlugin(const OSPlugin&) = delete;
    OSPlugin& operator=(const OSPlugin&) = delete;

    // The platform layer of the process, or null.
    static OSPlugin* instance();

    // --- lifecycle and interrupts (main thread in practice) -------------------------------
    virtual void onWillResignActive();
    // Records the caller as the main thread, restarts the frame clock, posts interrupt 3.
    virtual void onDidBecomeActive();
    virtual void pause();
    virtual void resume();
    // Sets `quitRequested`, wakes the render thread, returns once the application is gone.
    virtual void quit();
    // Queues the application's notification hook for the game thread.
    virtual void onNotificationReceived();
    // Once per display refresh: the posting rule of VSyncPacer.
    virtual void onVSync();
    virtual void interrupt(int type);
    virtual void interruptAll(const int* types, int count);
    // GlobalEvent::mainThreadTick, then the main-thread jobs and the background jobs.
    virtual void onMainThread();
    // GlobalEvent::pathsAboutToBeSet, then the resource and documents paths.
    virtual void setupPaths();
    // Registers the main thread and sets the frame rate (30 until the game chooses).
    virtual void setupMainThread();
    virtual void onBackRequestResult(bool handled);

    // --- platform operations ---------------------------------------------------------------
    virtual void createAutoreleasePool(int threadSlot) = 0;
    virtual void drainAutoreleasePool(int threadSlot) = 0;
    virtual void setupDocumentsPath() = 0;
    virtual void setupResourcePath() = 0;
    // True once a view and a graphics back-end exist.
    virtual bool isViewReady() = 0;
    virtual void onPausedTick() = 0;
    // Shows the finished frame (render thread, under the graphics lock).
    virtual void present() = 0;
    virtual bool providesDisplayTexture() = 0;
    virtual void makeContextCurrent() = 0;
    virtual void beginBackgroundTask() = 0;
    virtual void share(const std::string& link, const std::string& subject, const std::string& text) = 0;

    // --- hooks ------------------------------------------------------------------------------
    virtual void beforeStep() { }
    virtual void beforeGameFrame() { }
    // Whether the game thread may begin another frame (game thread). A run with a frame limit
    // begins none past its last frame.
    virtual bool mayBeginGameFrame() { return true; }
    virtual void onGameThreadStart() { }
    virtual void onGameThreadLoop() { }
    virtual void setFullscreen(bool fullscreen) { (void)fullscreen; }
    // One line to the platform log; nothing in the base.
    virtual void log(const std::string& line) { (void)line; }

    // --- the thread bodies --------------------------------------------------------------------
    void runGameThread();
    void runRenderThread();
    // Call the bodies on the platform layer of the process.
    static void startGameThread();
    static void startRenderThread();

    // Game thread, at its safe points.
    void processInterrupts();
    void handleInterrupt(int type);

    // The application object while it exists (render thread creates and deletes it).
    CorvaneApplication* application() const { return application_.load(); }

    // --- fields -----------------------------------------------------------------------------
    // The touch-move record of each finger in the current frame; emptied when the input
    // buffers swap, under this lock taken before the application's input lock.
    std::map<std::int32_t, InputEvent*> pendingMoves;
    Mutex pendingMovesLock;
    FramePacer frameTimer;
    SignalQueue frameReady;
    SignalQueue gameWake;
    SignalQueue interruptsDone;
    SignalQueue interruptRequest;
    std::vector<int> pendingInterrupts;
    Mutex pendingInterruptsLock;
    std::atomic<bool> handleInterruptsInPlace { true };
    // Set: a posting thread wakes the game thread (its interrupts wake-up value) once the
    // engine is booted.
    std::atomic<bool> wakeGameForInterrupts { false };
    std::atomic<bool> booted { false };
    std::atomic<bool> gameStop { false };
    std::atomic<bool> vsyncDiscard { false };
    std::atomic<bool> pauseFresh { false };
    std::atomic<bool> paused { false };

protected:
    // Installs the application object (tests and the render thread's boot).
    void setApplication(std::unique_ptr<CorvaneApplication> application);
    void destroyApplication();
    // Writes one line of the interrupt hand-over to the log.
    virtual void logInterrupt(const std::string& line);

private:
    void pausedTick();
    // Whether a posting thread has decided to wait for this thread's next safe point.
    bool posterCommitted();
    // The game thread's wait for the end of the frame it handed over last, handling
    // interrupts meanwhile; at once when that frame has ended.
    void waitForRenderThread();
    void runStep();

    // Whether the last frame handed to the render thread (the boot's first) has yet to end.
    // Game thread.
    bool frameInFlight_ = true;
    std::unique_ptr<CorvaneApplication> ownedApplication_;
    std::atomic<CorvaneApplication*> application_ { nullptr };
    VSyncPacer vsyncPacer_;
    // Guards the hand-over between a posting thread that waits for the game thread and the
    // game thread leaving its loop, so that no poster waits for a thread that has ended.
    std::mutex syncLock_;
    bool gameThreadRunning_ = false;
    // Posting threads that decided to wait for the game thread (under `syncLock_`); the game
    // thread leaving its loop releases them even when they have not reached their wait yet.
    int committedPosters_ = 0;
};
